#pragma once

#include <QCheckBox>

// Enabled or yearly flag of one bypass row: every check-state change is reported with the row.
class cBypassCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)

public:
    explicit cBypassCheckBox(QWidget *parent = nullptr);

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }

signals:
    void stateChangedBypass(int state, int index);

private slots:
    void reemitStateChanged(int value);

private:
    int mIndex = -1;
};
