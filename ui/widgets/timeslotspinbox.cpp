/*
 * Runs a spin box limited to -30..0 for one day's time slot. Program writes go through
 * setReduction, user edits through stepping and typing, and each change of the shown value is
 * re-emitted as ReductionChanged with the day and slot. A commit found by CommitFilter emits
 * MouseUpEvent only once mUserChange agrees to hand over the reduction.
 */
#include "timeslotspinbox.h"

#include "commitfilter.h"

#include <QLineEdit>

TimeSlotSpinBox::TimeSlotSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setSingleStep(1);
    setMinimum(-30);
    setMaximum(0);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    mUserChange.watchTyping(lineEdit());
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TimeSlotSpinBox::reemitValueChanged);
    // Registers the starting value with mUserChange as a program write, the same call setReduction
    // makes after showing a value.
    mUserChange.programWrote(value());
}

void TimeSlotSpinBox::setReduction(int v)
{
    if (mUserChange.userIsChanging(hasFocus(), mReduction)) {
        // While the user is editing, the value only goes to mUserChange, clamped to the range, and
        // neither mReduction nor the shown value changes.
        mUserChange.programWroteBehind(qBound(minimum(), mCloneState ? mCloneValue : v, maximum()));
        return;
    }
    mReduction = v;
    setValue(mCloneState ? mCloneValue : v);
    // What it shows: a reduction it cannot show stays the slot's until the user changes it.
    mUserChange.programWrote(value());
}

void TimeSlotSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    mUserChange.stepped();
}

bool TimeSlotSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QSpinBox::eventFilter(watched, event);
    if (CommitFilter::commitOf(this, event, mDebug, "TimeSlotSpinBox::Mouse release event",
                               "TimeSlotSpinBox::lost focus event")
                != CommitFilter::Commit::None
        && mUserChange.handOver(mReduction))
        emit MouseUpEvent(mReduction, mDay, mTimeSlot);
    return false;
}

void TimeSlotSpinBox::reemitValueChanged(int NewValue)
{
    // Any change of the shown value, including one made by setValue in setReduction, overwrites
    // mReduction.
    mReduction = NewValue;
    emit ReductionChanged(NewValue, mDay, mTimeSlot);
}
