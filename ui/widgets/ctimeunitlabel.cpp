/*
 * Labels an equivalent level's span as seconds or minutes, chosen by a unit number.
 */
#include "ctimeunitlabel.h"

cTimeUnitLabel::cTimeUnitLabel(QWidget *parent)
    : QLabel(parent)
{
    setText(tr("sec"));
}

void cTimeUnitLabel::setUnitType(int value)
{
    // Example: 2 or more is stored as 0 and shows "sec"; 1 shows "min".
    mUnitType = value > 1 ? 0 : value;
    setText(mUnitType == 0 ? tr("sec") : QStringLiteral("min"));
}
