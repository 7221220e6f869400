// Limiter settings, mic gain, limiter status, cpu, LED mask and the live levels.
#include "ckmv7_settings.h"

#include <QDebug>

void cKMV7_Settings::setMode(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMaximumLevelA(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMaximumLevelAenabled(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMaximumLevelC(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMaximumLevelCenabled(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setInputThreshold(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setOutputAttenuation(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMaxReduction(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMicCorrection(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMicSensitivity(double value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setSanctionEnable(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setTimeUntilSanction(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setSanctionTime(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setSanctionTamperEnable(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setSanctionExpiryEnable(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setExpiryDate(QDate value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setMicGain(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::UpdateLimiterStatus(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateLimiterCpu(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateLimiterSettings(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateLimiterMicGain(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateDisplayLedMask(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateAduaLeq(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateAdauRead(QString payload)
{
    Q_UNUSED(payload)
}

double cKMV7_Settings::ConvertFixedToFloat(uint aWhole, uint aValue)
{
    Q_UNUSED(aWhole)
    Q_UNUSED(aValue)
    return 0.0;
}

double cKMV7_Settings::decompose_number(uint32_t aBitSize, uint32_t aValue)
{
    Q_UNUSED(aBitSize)
    Q_UNUSED(aValue)
    return 0.0;
}
