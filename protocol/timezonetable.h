#pragma once

#include "typetimezone.h"

// The generated time-zone records (timezonetable.cpp, written by tools/tzgen). Internal to
// cTimeZones: everything else reads the table through cTimeZones::zoneAt.
namespace TimeZoneTable {
constexpr int Count = 139;
extern const typeTimeZone zones[Count];
} // namespace TimeZoneTable
