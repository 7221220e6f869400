#pragma once

#include "typetimezone.h"

#include <QObject>

// Read-only access to the fixed list of time zones the device can be given. The records are
// constant data shared by every cTimeZones object; the object itself holds nothing.
class cTimeZones : public QObject
{
    Q_OBJECT

public:
    static constexpr int ZoneCount = 139;

    explicit cTimeZones(QObject *parent = nullptr);

    // The record at index 0..ZoneCount-1; any other index gives record 0, the default zone. The
    // index is unsigned, so a negative int passed in counts as too large.
    const typeTimeZone *zoneAt(unsigned int index) const;
    int zoneCount() const;
};
