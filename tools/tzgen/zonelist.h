#pragma once

#include <QVector>

// What the generator knows beyond the IANA data: the zone keys in table order, the IANA zone each
// key describes, the place names of its display name, and the records that are fixed by hand.

struct ZoneSource
{
    const char *key; // Windows zone key, the device's "std_name"
    const char *ianaId; // null: QTimeZone::windowsIdToDefaultIanaId(key)
    const char *places; // display name after "(UTC+hh:mm) "; null for a fixed record
};

// A record taken over as it stands, whatever the IANA data says (the device and stored settings
// know these exact texts).
struct FixedRecord
{
    const char *key;
    const char *displayName;
    int hasDst;
    int deviation;
    QVector<const char *> rules;
};

// A zone whose first rule is fixed; its later rules are still derived.
struct FixedFirstRule
{
    const char *key;
    const char *rule;
};

namespace ZoneList {
const QVector<ZoneSource> &sources();
const QVector<FixedRecord> &fixedRecords();
const QVector<FixedFirstRule> &fixedFirstRules();
} // namespace ZoneList
