#include "st_doublespinbox.h"

#include "commitfilter.h"

#include <QLineEdit>

st_doublespinbox::st_doublespinbox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &st_doublespinbox::reemitValueChanged);
}

bool st_doublespinbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != lineEdit())
        return QDoubleSpinBox::eventFilter(watched, event);
    if (CommitFilter::commitOf(this, event, mDebug, "ST_SpinBox::Mouse release event",
                               "ST_SpinBox::lost focus event")
        != CommitFilter::Commit::None)
        emit MouseUpEvent(mLastValue);
    return false;
}

void st_doublespinbox::reemitValueChanged(double NewValue)
{
    mLastValue = NewValue;
}
