/*
 * Runs a time edit for one slot's start time and trades it with callers as HHMMSS integers through
 * StampCodec. Program writes go through setTimeStamp, which defers to mUserChange while the user
 * edits and otherwise widens the limits to fit the time before showing it. Stepping goes through
 * StampCodec::stepTime. Every change of the shown time is re-emitted as TimeStampChanged with day
 * and slot, and a commit emits MouseUpEvent when mUserChange hands over the stamp.
 */
#include "timeslottimeedit.h"

#include "commitfilter.h"
#include "stampcodec.h"

#include <QLineEdit>

TimeSlotTimeEdit::TimeSlotTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    setWrapping(false);
    setAccelerated(true);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    mUserChange.watchTyping(lineEdit());
    connect(this, &QDateTimeEdit::timeChanged, this, &TimeSlotTimeEdit::reemitTimeChanged);
    // Seeds the stamp limits from the edit's default range, so the MinTimeStamp and MaxTimeStamp
    // properties read the real range before any setter runs.
    mMinTimeStamp = StampCodec::stampFromTime(minimumTime());
    mMaxTimeStamp = StampCodec::stampFromTime(maximumTime());
    mUserChange.programWrote(StampCodec::stampFromTime(QTimeEdit::time()));
}

void TimeSlotTimeEdit::setTimeStamp(int v)
{
    if (mUserChange.userIsChanging(hasFocus(), mTimeStamp)) {
        mUserChange.programWroteBehind(mCloneState ? mCloneValue : v);
        return;
    }
    mTimeStamp = v;
    const QTime time = StampCodec::timeFromStamp(mCloneState ? mCloneValue : v);
    if (time.isValid()) {
        // Left to the range, a time outside it would turn into the range's other end, and the
        // next commit would send that to the device.
        if (time < minimumTime())
            setMinTimeStamp(StampCodec::stampFromTime(time));
        if (time > maximumTime())
            setMaxTimeStamp(StampCodec::stampFromTime(time));
        setTime(time);
    }
    mUserChange.programWrote(StampCodec::stampFromTime(QTimeEdit::time()));
    // Emitted here too because setTime emits timeChanged only when the time differs, so listeners
    // hear every program write; the clone value is reported while the day copies another.
    emit TimeStampChanged(mCloneState ? mCloneValue : mTimeStamp, mDay, mTimeSlot);
}

void TimeSlotTimeEdit::setMaxTimeStamp(int v)
{
    mMaxTimeStamp = v;
    setMaximumTime(StampCodec::timeFromStamp(v));
}

void TimeSlotTimeEdit::setMinTimeStamp(int v)
{
    mMinTimeStamp = v;
    setMinimumTime(StampCodec::timeFromStamp(v));
}

void TimeSlotTimeEdit::stepBy(int steps)
{
    StampCodec::stepTime(this, steps);
    mUserChange.stepped();
}

bool TimeSlotTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QTimeEdit::eventFilter(watched, event);
    if (CommitFilter::commitOf(this, event, mDebug, "TimeSlotTimeEdit::Mouse release event",
                               "TimeSlotTimeEdit::lost focus event")
                != CommitFilter::Commit::None
        && mUserChange.handOver(mTimeStamp))
        emit MouseUpEvent(mTimeStamp, mDay, mTimeSlot);
    return false;
}

void TimeSlotTimeEdit::reemitTimeChanged(QTime time)
{
    mTimeStamp = StampCodec::stampFromTime(time);
    emit TimeStampChanged(mTimeStamp, mDay, mTimeSlot);
}
