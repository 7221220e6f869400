/*
 * Keeps a date stamp in step with the shown date and reports it with the row index on every date
 * change and on each commit that the event filter detects.
 */
#include "cbypassdateedit.h"

#include "commitfilter.h"
#include "stampcodec.h"

#include <QLineEdit>

cBypassDateEdit::cBypassDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    // Takes the stamp limits from the edit's default date range, so the getters match the edit
    // before any setter runs.
    mMaxDateStamp = StampCodec::stampFromDate(maximumDate());
    mMinDateStamp = StampCodec::stampFromDate(minimumDate());
    setWrapping(false);
    setAccelerated(true);
    // Watches both the edit and its inner line edit, because clicks and focus changes can reach
    // either one.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateChanged, this, &cBypassDateEdit::reemitDateChanged);
}

void cBypassDateEdit::setDateStamp(int v)
{
    mDateStamp = v;
    setDate(StampCodec::dateFromStamp(v));
    // Emits even when setDate left the date unchanged and so sent no dateChanged.
    emit DateStampChanged(mDateStamp, mIndex);
}

void cBypassDateEdit::setMaxDateStamp(int v)
{
    mMaxDateStamp = v;
    setMaximumDate(StampCodec::dateFromStamp(v));
}

void cBypassDateEdit::setMinDateStamp(int v)
{
    mMinDateStamp = v;
    setMinimumDate(StampCodec::dateFromStamp(v));
}

void cBypassDateEdit::stepBy(int steps)
{
    StampCodec::stepTime(this, steps);
}

bool cBypassDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QDateEdit::eventFilter(watched, event);
    // A commit reports the current stamp whether or not the date changed, and the event is never
    // consumed.
    if (CommitFilter::commitOf(this, event, mDebug, "TimeSlotTimeEdit::Mouse release event",
                               "TimeSlotTimeEdit::lost focus event")
        != CommitFilter::Commit::None)
        emit MouseUpEvent(mDateStamp, mIndex);
    return false;
}

void cBypassDateEdit::reemitDateChanged(QDate date)
{
    mDateStamp = StampCodec::stampFromDate(date);
    emit DateStampChanged(mDateStamp, mIndex);
}
