#pragma once

#include <QMetaType>
#include <QtGlobal>

// One time zone as the device knows it. Plain constant data: the table's records point at string
// literals with static storage, so a record can be copied freely into signal arguments.
struct typeTimeZone
{
    static constexpr int MaxRules = 16;

    const char *std_name;     // Windows zone key, the device's "std_name"
    const char *display_name; // "(UTC+01:00) Amsterdam, ..."
    qint32 has_dst;           // 1 exactly when rules[0] is set
    qint32 deviation;         // minus the UTC offset, in minutes
    const char *rules[MaxRules]; // ascending by year, ended by the first null entry
};

Q_DECLARE_METATYPE(typeTimeZone)
