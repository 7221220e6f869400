/*
 * Hands out time-zone records from the generated TimeZoneTable by index, after a compile-time
 * check that its count matches ZoneCount; out-of-range indices fall back to record 0.
 */
#include "ctimezones.h"

#include "timezonetable.h"

static_assert(TimeZoneTable::Count == cTimeZones::ZoneCount,
              "the generated table and cTimeZones disagree on the number of zones");

cTimeZones::cTimeZones(QObject *parent)
    : QObject(parent)
{ }

const typeTimeZone *cTimeZones::zoneAt(unsigned int index) const
{
    if (index >= static_cast<unsigned int>(ZoneCount))
        index = 0;
    return &TimeZoneTable::zones[index];
}

int cTimeZones::zoneCount() const
{
    return ZoneCount;
}
