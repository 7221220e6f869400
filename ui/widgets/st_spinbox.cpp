/*
 * An integer spin box that commits like st_doublespinbox and also commits a value cut down by a
 * lower upper limit. setMaxLimit starts a zero-delay timer when the new limit falls below the
 * shown value. A program write or any later value change clears mClampPending in the meantime;
 * otherwise commitClampedValue emits the clamped value.
 */
#include "st_spinbox.h"

#include "commitfilter.h"

#include <QLineEdit>
#include <QTimer>

st_spinbox::st_spinbox(QWidget *parent)
    : QSpinBox(parent)
{
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    mUserChange.watchTyping(lineEdit());
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &st_spinbox::reemitValueChanged);
    mMaxLimit = maximum();
    mUserChange.programWrote(value());
}

void st_spinbox::setMaxLimit(int v)
{
    mMaxLimit = v;
    // Checked before setMaximum, which already lowers the value. Example: with value 90 and a new
    // limit of 60, the box drops to 60 and a commit of 60 is scheduled.
    const bool clamps = v < value();
    setMaximum(mMaxLimit);
    if (clamps) {
        // Set after setMaximum: its own clamp runs through reemitValueChanged too.
        mClampPending = true;
        QTimer::singleShot(0, this, &st_spinbox::commitClampedValue);
    }
}

void st_spinbox::setValue(int value)
{
    // As in st_doublespinbox, a write that crosses the user's typing is only recorded.
    if (mUserChange.userIsChanging(hasFocus(), mLastValue)) {
        mUserChange.programWroteBehind(qBound(minimum(), value, maximum()));
        // A program write cancels the pending clamp commit, even one held behind the user's
        // typing.
        mClampPending = false;
        return;
    }
    mClampPending = false;
    QSpinBox::setValue(value);
    mUserChange.programWrote(this->value());
}

void st_spinbox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    mUserChange.stepped();
}

bool st_spinbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QSpinBox::eventFilter(watched, event);
    if (CommitFilter::commitOf(this, event, mDebug, "ST_SpinBox::Mouse release event",
                               "ST_SpinBox::lost focus event")
                != CommitFilter::Commit::None
        && mUserChange.handOver(mLastValue))
        emit MouseUpEvent(mLastValue);
    return false;
}

void st_spinbox::reemitValueChanged(int NewValue)
{
    mLastValue = NewValue;
    // Any value change after the clamp cancels its commit, including one made by the user.
    mClampPending = false;
}

void st_spinbox::commitClampedValue()
{
    if (!mClampPending)
        return;
    mClampPending = false;
    // Recorded as handed over, so a later commit of the same value emits nothing more.
    mUserChange.handedOver(mLastValue);
    emit MouseUpEvent(mLastValue);
}
