/*
 * Builds known settings for the settings-page tests and stores them in a cSimDevice. The time slot
 * table is computed from day and slot, so every entry differs, while the other values are fixed
 * strings.
 */
#include "pagestate.h"

#include "csimdevice.h"

#include <QStringList>

namespace PageState {

int slotTime(int day, int slot)
{
    static const int Starts[] = {60000, 180000, 220000};
    // slot must be 0 to 2. For example, day 1, slot 2 gives 220000 + 500 = 220500.
    return Starts[slot] + 500 * day;
}

int slotReduction(int day, int slot)
{
    // For example, day 1, slot 2 gives 21.
    return 10 * slot + day;
}

int copyOf(int day)
{
    // Day 2 copies day 5 and day 6 copies day 1; -1 means no copy.
    return day == 2 ? 5 : day == 6 ? 1 : -1;
}

QString timeSlotTable(const QMap<int, int> &changes)
{
    // 7 days × 3 slots × 2 values make 42 entries, then 7 copy entries follow, 49 in all.
    QList<int> entries;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 3; ++slot)
            entries << slotTime(day, slot) << slotReduction(day, slot);
    }
    for (int day = 0; day < 7; ++day)
        entries << copyOf(day);
    // Keys are entry indices: day d, slot s has its time at (3d + s) * 2 and its reduction one
    // after that.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        entries[it.key()] = it.value();
    QStringList texts;
    for (int entry : entries)
        texts << QString::number(entry);
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool apply(cSimDevice &device)
{
    // The && chain stops at the first value the device refuses and then returns false.
    return device.setStoredValue(QStringLiteral("limiter=*&settings"),
                                 QLatin1String(LimiterSettings))
            && device.setStoredValue(QStringLiteral("display=*&all"), QLatin1String(LcdCorners))
            && device.setStoredValue(QStringLiteral("display=*&settings"),
                                     QLatin1String(LeqSettings))
            && device.setStoredValue(QStringLiteral("display=*&external"),
                                     QLatin1String(ExternalDisplay))
            && device.setStoredValue(QStringLiteral("timeslots=*&slots"), timeSlotTable())
            && device.setStoredValue(QStringLiteral("timeslots=*&_bypass"),
                                     QLatin1String(BypassRows))
            && device.setStoredValue(QStringLiteral("cfg=*&timezone"), QLatin1String(TimeZone))
            && device.setStoredValue(QStringLiteral("admin=*&owner"), QLatin1String(Owner));
}

} // namespace PageState
