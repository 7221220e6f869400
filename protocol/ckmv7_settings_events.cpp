// Event log, event status and history samples.
#include "ckmv7_settings.h"

#include <QDebug>

void cKMV7_Settings::UpdateSampleData(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateEventsDates(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateEvents(QString payload)
{
    Q_UNUSED(payload)
}

void cKMV7_Settings::UpdateEventStatus(QString payload)
{
    Q_UNUSED(payload)
}
