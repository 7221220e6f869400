/*
 * Mirrors the shown time as a stamp and reports it with the row index. A UserChange tracker
 * decides whether a program write may replace the time and whether a commit is passed on.
 */
#include "cbypasstimeedit.h"

#include "commitfilter.h"
#include "stampcodec.h"

#include <QLineEdit>

cBypassTimeEdit::cBypassTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    mMaxTimeStamp = StampCodec::stampFromTime(maximumTime());
    mMinTimeStamp = StampCodec::stampFromTime(minimumTime());
    setWrapping(false);
    setAccelerated(true);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // Typing in the inner line edit is watched, so the tracker knows when the user edits.
    mUserChange.watchTyping(lineEdit());
    connect(this, &QDateTimeEdit::timeChanged, this, &cBypassTimeEdit::reemitTimeChanged);
    // The starting time counts as a program value, so a commit without a user change is not handed
    // over.
    mUserChange.programWrote(StampCodec::stampFromTime(QTimeEdit::time()));
}

void cBypassTimeEdit::setTimeStamp(int v)
{
    // While the user is changing the time, a program value is only remembered behind the edit
    // instead of replacing what is being typed.
    if (mUserChange.userIsChanging(hasFocus(), mTimeStamp)) {
        mUserChange.programWroteBehind(v);
        return;
    }
    mTimeStamp = v;
    setTime(StampCodec::timeFromStamp(v));
    // Records the time as read back from the edit, which is not necessarily v.
    mUserChange.programWrote(StampCodec::stampFromTime(QTimeEdit::time()));
    emit TimeStampChanged(mTimeStamp, mIndex);
}

void cBypassTimeEdit::setMaxTimeStamp(int v)
{
    mMaxTimeStamp = v;
    setMaximumTime(StampCodec::timeFromStamp(v));
}

void cBypassTimeEdit::setMinTimeStamp(int v)
{
    mMinTimeStamp = v;
    setMinimumTime(StampCodec::timeFromStamp(v));
}

void cBypassTimeEdit::stepBy(int steps)
{
    StampCodec::stepTime(this, steps);
    // Steps from the arrow keys or the wheel count as a user change.
    mUserChange.stepped();
}

bool cBypassTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QTimeEdit::eventFilter(watched, event);
    // A release or focus loss emits only when handOver accepts the current stamp.
    if (CommitFilter::commitOf(this, event, mDebug, "TimeSlotTimeEdit::Mouse release event",
                               "TimeSlotTimeEdit::lost focus event")
                != CommitFilter::Commit::None
        && mUserChange.handOver(mTimeStamp))
        emit MouseUpEvent(mTimeStamp, mIndex);
    return false;
}

void cBypassTimeEdit::reemitTimeChanged(QTime time)
{
    mTimeStamp = StampCodec::stampFromTime(time);
    emit TimeStampChanged(mTimeStamp, mIndex);
}
