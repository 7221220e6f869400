// Clock, time zone, network, system device and owner groups.
#include "ckmv7_settings.h"

#include <QDebug>

void cKMV7_Settings::setUseDst(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setTimeZone(typeTimeZone value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setDhcp(int value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setIpAddress(QString value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setGatewayAddress(QString value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::setSubnet(QString value)
{
    Q_UNUSED(value)
}

void cKMV7_Settings::UpdateUsrSetup(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::SendNewUsrSetup()
{
}

void cKMV7_Settings::UpdateTimeLocal(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateCfgTimeZone(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateAdminOwner(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateSystem(QString payload)
{
    Q_UNUSED(payload)
}
