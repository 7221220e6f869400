// Display groups: LCD corners, the two Leq objects and the external display.
#include "ckmv7_settings.h"

#include <QDebug>

void cKMV7_Settings::setLcdTopLeft(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLcdTopRight(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLcdBottomLeft(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLcdBottomRight(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq1MaxLevel(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq2MaxLevel(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq1Filter(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq2Filter(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq1TimeUnit(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq2TimeUnit(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq1TimeSpan(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeq2TimeSpan(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setType(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLarge(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setBar(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setLeft(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setRight(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::UpdateDisplayAll(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateDisplayExternal(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateDisplaySettings(QString payload)
{
    Q_UNUSED(payload)
}
