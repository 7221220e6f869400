#pragma once

#include "commitfilter.h"

#include <QSpinBox>

// Integer field that hands its value to the settings model only when the user commits it: on a
// mouse release over the box or its text field, and when either loses the focus, once the user
// has changed it.
class st_spinbox : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int MaxLimit READ maxLimit WRITE setMaxLimit)
    // The value written as a property is the program's too.
    Q_PROPERTY(int value READ value WRITE setValue USER true)

public:
    explicit st_spinbox(QWidget *parent = nullptr);

    int maxLimit() const { return mMaxLimit; }
    // Makes v the upper limit. When that pulls the shown value down, the clamped value is
    // committed, unless the program writes the field in the same pass of the event loop.
    void setMaxLimit(int v);

    void stepBy(int steps) override;

public slots:
    // The program's write of the value, as the settings model's signals make it by name: it
    // settles a clamp the limit caused, also when the value it writes is beyond the limit and so
    // leaves the shown value as it was.
    void setValue(int value);

signals:
    void MouseUpEvent(int NewValue);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitValueChanged(int NewValue);

private:
    void commitClampedValue();

    CommitFilter::UserChange mUserChange;
    int mLastValue = 0;
    const bool mDebug = false;
    int mMaxLimit = 0;
    // A device reply or a restored file sets the unit and then the span it belongs to; a clamp
    // caused by the unit must not overwrite that span, so it waits for the span to arrive.
    bool mClampPending = false;
};
