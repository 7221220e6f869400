#pragma once

#include "commitfilter.h"

#include <QTimeEdit>

// Start time of one time slot of one day, as HHMMSS. Commits (mouse release, focus loss) report
// the time with the day and slot; every change of the shown time is announced by
// TimeStampChanged, which keeps the neighbouring slots' limits in step.
class TimeSlotTimeEdit : public QTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int TimeSlot READ timeSlot WRITE setTimeSlot)
    Q_PROPERTY(int TimeStamp READ timeStamp WRITE setTimeStamp)
    Q_PROPERTY(int MaxTimeStamp READ maxTimeStamp WRITE setMaxTimeStamp)
    Q_PROPERTY(int MinTimeStamp READ minTimeStamp WRITE setMinTimeStamp)

public:
    explicit TimeSlotTimeEdit(QWidget *parent = nullptr);

    int day() const { return mDay; }
    void setDay(int day) { mDay = day; }
    int timeSlot() const { return mTimeSlot; }
    void setTimeSlot(int timeslot) { mTimeSlot = timeslot; }
    int timeStamp() const { return mTimeStamp; }
    // A program write (device reply, restore, copy): the time is shown exactly, the limits
    // widened to it where needed; the neighbour rule narrows them again.
    void setTimeStamp(int v);
    int maxTimeStamp() const { return mMaxTimeStamp; }
    void setMaxTimeStamp(int v);
    int minTimeStamp() const { return mMinTimeStamp; }
    void setMinTimeStamp(int v);

    void stepBy(int steps) override;

    // Written by the time-slot page when the day starts or stops copying another day.
    int mCloneValue = 0;
    bool mCloneState = false;

signals:
    void TimeStampChanged(int timestamp, int day, int timeslot);
    void MouseUpEvent(int timestamp, int day, int timeslot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitTimeChanged(QTime time);

private:
    CommitFilter::UserChange mUserChange;
    int mDay = 0;
    int mTimeSlot = 0;
    int mTimeStamp = 0;
    int mMaxTimeStamp = 0;
    int mMinTimeStamp = 0;
    const bool mDebug = false;
};
