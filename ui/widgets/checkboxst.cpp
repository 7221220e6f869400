/*
 * Forwards each check-state change of the box, together with the curve number stored in mIndex, as
 * one signal.
 */
#include "checkboxst.h"

checkBoxST::checkBoxST(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, &checkBoxST::GraphVisibleStateChanged);
}

void checkBoxST::GraphVisibleStateChanged(int checkstate)
{
    emit GraphVisibleChanged(checkstate, mIndex);
}
