#pragma once

#include "commitfilter.h"

#include <QSpinBox>

// Reduction of one time slot of one day. Commits (mouse release, focus loss) report the value
// together with the day and slot; while the day copies another day it shows the copied value.
class TimeSlotSpinBox : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int TimeSlot READ timeSlot WRITE setTimeSlot)
    Q_PROPERTY(int Reduction READ reduction WRITE setReduction)

public:
    explicit TimeSlotSpinBox(QWidget *parent = nullptr);

    int day() const { return mDay; }
    void setDay(int day) { mDay = day; }
    int timeSlot() const { return mTimeSlot; }
    void setTimeSlot(int timeslot) { mTimeSlot = timeslot; }
    int reduction() const { return mReduction; }
    // Stores the slot's own reduction and shows it, or mCloneValue while the day copies another.
    void setReduction(int v);

    void stepBy(int steps) override;

    // Written by the time-slot page when the day starts or stops copying another day.
    int mCloneValue = 0;
    bool mCloneState = false;

signals:
    void ReductionChanged(int correction, int day, int timeslot);
    void MouseUpEvent(int correction, int day, int timeslot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitValueChanged(int NewValue);

private:
    CommitFilter::UserChange mUserChange;
    int mDay = 0;
    int mTimeSlot = 0;
    int mReduction = 0;
    const bool mDebug = false;
};
