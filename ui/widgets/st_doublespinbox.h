#pragma once

#include "commitfilter.h"

#include <QDoubleSpinBox>

// Decimal field that hands its value over only when the user commits it (mouse release, focus
// loss), like st_spinbox.
class st_doublespinbox : public QDoubleSpinBox
{
    Q_OBJECT
    // The value written as a property is the program's too.
    Q_PROPERTY(double value READ value WRITE setValue USER true)

public:
    explicit st_doublespinbox(QWidget *parent = nullptr);

    void stepBy(int steps) override;

public slots:
    // The program's write of the value, as the settings model's signal makes it by name.
    void setValue(double value);

signals:
    void MouseUpEvent(double NewValue);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitValueChanged(double NewValue);

private:
    CommitFilter::UserChange mUserChange;
    double mLastValue = 0.0;
    const bool mDebug = false;
};
