/*
 * A decimal spin box whose value leaves only at a commit, and only as a user edit. valueChanged
 * keeps mLastValue current. stepBy and typing mark the user's changes, and setValue marks the
 * program's writes. eventFilter watches both the box and its text field and passes mLastValue to
 * UserChange at each release or focus loss.
 */
#include "st_doublespinbox.h"

#include "commitfilter.h"

#include <QLineEdit>

st_doublespinbox::st_doublespinbox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    mUserChange.watchTyping(lineEdit());
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &st_doublespinbox::reemitValueChanged);
    // The initial value counts as the program's, so a commit with no change emits nothing.
    mUserChange.programWrote(value());
}

void st_doublespinbox::setValue(double value)
{
    // While the focused field shows a user value not yet sent, the program's value is only
    // recorded, clamped as the box would show it. The field keeps the user's value.
    if (mUserChange.userIsChanging(hasFocus(), mLastValue)) {
        mUserChange.programWroteBehind(qBound(minimum(), value, maximum()));
        return;
    }
    QDoubleSpinBox::setValue(value);
    // Records the value read back after the box's clamp and rounding, not the value passed in.
    mUserChange.programWrote(this->value());
}

void st_doublespinbox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    // Arrows, keys and the wheel come through here, and this marks the change as the user's.
    mUserChange.stepped();
}

bool st_doublespinbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QDoubleSpinBox::eventFilter(watched, event);
    if (CommitFilter::commitOf(this, event, mDebug, "ST_SpinBox::Mouse release event",
                               "ST_SpinBox::lost focus event")
                != CommitFilter::Commit::None
        && mUserChange.handOver(mLastValue))
        emit MouseUpEvent(mLastValue);
    return false;
}

void st_doublespinbox::reemitValueChanged(double NewValue)
{
    mLastValue = NewValue;
}
