// Time-slot table and bypass calendar.
#include "ckmv7_settings.h"

#include <QDebug>

void cKMV7_Settings::setTimeSlotCorrection(int value, int day, int timeslot)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
    Q_UNUSED(timeslot)
}

void cKMV7_Settings::setTimeSlotTimeStamp(int value, int day, int timeslot)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
    Q_UNUSED(timeslot)
}

void cKMV7_Settings::setTimeSlotCopy(int value, int day)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
}

void cKMV7_Settings::RestoreDefaultTimeSlots()
{
}

void cKMV7_Settings::setBypassName(QString name, int index)
{
    Q_UNUSED(name)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassEnabled(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassYearly(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassStartDate(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassStartTime(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassEndDate(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::setBypassEndTime(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void cKMV7_Settings::UpdateTimeSlotsSlots(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateTimeSlotsBypass(QString payload)
{
    Q_UNUSED(payload)
}
