/*
 * Shows a level as a number on an LCD and colours it with a style sheet. Each limit or switch
 * setter stores its value and reruns setLevel with the stored level, so colour and text follow the
 * latest settings.
 */
#include "cspllcdnumber.h"

namespace {
const QString StyleLevel = QStringLiteral("color:lime;");
const QString StyleAboveMax = QStringLiteral("color:red;");
const QString StyleInactive = QStringLiteral("color:black;");
} // namespace

cSplLcdNumber::cSplLcdNumber(QWidget *parent)
    : QLCDNumber(parent)
{
    setStyleSheet(StyleLevel);
}

void cSplLcdNumber::setLevel(int value)
{
    mLevel = value;
    // While inactive, the level is still stored, and it reappears with the next level or limit
    // change after reactivation.
    if (!mActive) {
        setStyleSheet(StyleInactive);
        display(0);
        return;
    }
    // Example: with the default limit 188 enabled, a level of 188 turns red and 187 stays lime.
    setStyleSheet(mMaxLevelEnabled && value >= mMaxLevel ? StyleAboveMax : StyleLevel);
    if (value >= LowestLevel)
        display(value);
    else
        display(QStringLiteral("--"));
}

void cSplLcdNumber::setMaxLevel(int value)
{
    mMaxLevel = value;
    setLevel(mLevel);
}

void cSplLcdNumber::setMaxLevelEnabled(bool value)
{
    mMaxLevelEnabled = value;
    setLevel(mLevel);
}

void cSplLcdNumber::setMaxLevelCurrentIndex(int value)
{
    // A combo index: item 0 turns the limit check off, and any later item turns it on.
    mMaxLevelEnabled = value > 0;
    setLevel(mLevel);
}

void cSplLcdNumber::setInactive(bool inactive)
{
    mActive = !inactive;
    setStyleSheet(inactive ? StyleInactive : StyleLevel);
    display(0);
}
