// Time-slot table and bypass calendar.
#include "ckmv7_settings.h"

#include "replyshape.h"

#include <QDebug>

namespace {

// The default slots, the same for every day: start time (HHMMSS) and reduction in dB.
constexpr int DefaultSlots[cKMV7_Settings::TimeSlotsPerDay][2] = {
        {70000, 0},
        {190000, 5},
        {230000, 10},
};
// A copy selector holding this value keeps the day's own slots; RestoreDefaultTimeSlots writes it
// into every day.
constexpr int NoCopyDay = -1;

int slotIndex(int day, int timeslot)
{
    // Each day takes 2 × TimeSlotsPerDay entries, as pairs of start time then reduction, with the
    // reduction at the next index. If TimeSlotsPerDay were 3, day 1 slot 2 would be entry 10 and
    // its reduction entry 11.
    return 2 * cKMV7_Settings::TimeSlotsPerDay * day + 2 * timeslot;
}

int copyIndex(int day)
{
    // The copy selectors come after every day's pairs, one entry per day, in day order.
    return cKMV7_Settings::TimeSlotDays * 2 * cKMV7_Settings::TimeSlotsPerDay + day;
}

// A day or slot the table does not have (a widget without its position) must not land on
// another day's entry.
bool validSlot(int day, int timeslot)
{
    // Without this check, an out-of-range slot could compute an index that is still inside the
    // table and overwrite another day's entry or a copy selector.
    return day >= 0 && day < cKMV7_Settings::TimeSlotDays && timeslot >= 0
            && timeslot < cKMV7_Settings::TimeSlotsPerDay;
}

// The row the page adds when the row after the last one is enabled.
constexpr int NewBypassDate = 20210101;
constexpr int NewBypassStartTime = 80000;
constexpr int NewBypassEndTime = 120000;

// The keys of a bypass row that the page shows and writes.
const QStringList BypassRowKeys = {
        QStringLiteral("st"), QStringLiteral("et"), QStringLiteral("name"), QStringLiteral("en"),
        QStringLiteral("ye"), QStringLiteral("sd"), QStringLiteral("ed")};

// The entries the page shows and writes are plain values; those beyond are the device's own.
bool plainTimeSlotEntries(const QVariantList &table)
{
    // Only the first TimeSlotTableLength entries are checked, so the caller checks the list's
    // length first. Entries beyond them are not looked at.
    for (int i = 0; i < cKMV7_Settings::TimeSlotTableLength; ++i) {
        if (!ReplyShape::isPlainValue(table.at(i)))
            return false;
    }
    return true;
}

Qt::CheckState checkState(const QVariant &flag)
{
    // Any positive number is checked. Zero, negatives and values that do not convert to a number
    // are unchecked.
    return flag.toInt() > 0 ? Qt::Checked : Qt::Unchecked;
}

void logOutOfBound(const char *setter, int index)
{
    qDebug().noquote() << QStringLiteral("cKMV7_Settings::%1 -> index out of bound: %2")
                                  .arg(QLatin1String(setter))
                                  .arg(index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Time-slot table

void cKMV7_Settings::emitTimeSlotTable()
{
    // For each day, sends every slot's start time and reduction, then the day's copy selector.
    const QVariantList &table = mTimeSlots.working;
    for (int day = 0; day < TimeSlotDays; ++day) {
        for (int slot = 0; slot < TimeSlotsPerDay; ++slot) {
            const int index = slotIndex(day, slot);
            emit TimeSlotTimeStampChanged(table.at(index).toInt(), day, slot);
            emit TimeSlotReductionChanged(table.at(index + 1).toInt(), day, slot);
        }
        emit TimeSlotCopyChanged(table.at(copyIndex(day)).toInt(), day);
    }
}

void cKMV7_Settings::setTimeSlotEntry(const char *setter, bool positionValid, int index, int value)
{
    // Writes are logged and dropped when the position is invalid or the index lies outside the
    // working table. This also covers the empty table before the device has reported one.
    if (!positionValid || index < 0 || index >= mTimeSlots.working.size()) {
        logOutOfBound(setter, index);
        return;
    }
    mTimeSlots.working[index] = value;
}

void cKMV7_Settings::setTimeSlotTimeStamp(int value, int day, int timeslot)
{
    setTimeSlotEntry("setTimeSlotTimeStamp", validSlot(day, timeslot), slotIndex(day, timeslot),
                     value);
}

void cKMV7_Settings::setTimeSlotCorrection(int value, int day, int timeslot)
{
    // The reduction is the entry right after the slot's start time.
    setTimeSlotEntry("setTimeSlotCorrection", validSlot(day, timeslot),
                     slotIndex(day, timeslot) + 1, value);
}

void cKMV7_Settings::setTimeSlotCopy(int value, int day)
{
    // Slot 0 is passed only so that validSlot checks the day.
    setTimeSlotEntry("setTimeSlotCopy", validSlot(day, 0), copyIndex(day), value);
}

void cKMV7_Settings::RestoreDefaultTimeSlots()
{
    // Before the device has reported its table there is nothing to restore into; a table made
    // up here would be sent along with the next write of another group.
    if (mTimeSlots.working.size() < TimeSlotTableLength) {
        qDebug().noquote()
                << QStringLiteral("cKMV7_Settings::RestoreDefaultTimeSlots -> the time-slot table "
                                  "holds %1 entries, not %2; defaults not written")
                           .arg(mTimeSlots.working.size())
                           .arg(TimeSlotTableLength);
        return;
    }
    for (int day = 0; day < TimeSlotDays; ++day) {
        for (int slot = 0; slot < TimeSlotsPerDay; ++slot) {
            // Every day gets the same default pairs, taken row by row from DefaultSlots.
            mTimeSlots.working[slotIndex(day, slot)] = DefaultSlots[slot][0];
            mTimeSlots.working[slotIndex(day, slot) + 1] = DefaultSlots[slot][1];
        }
        mTimeSlots.working[copyIndex(day)] = NoCopyDay;
    }
    // Only the working table and the page change here.
    emitTimeSlotTable();
}

void cKMV7_Settings::timeSlotChoices(const QVariantList &table, QStringList &outside)
{
    for (int day = 0; day < TimeSlotDays; ++day) {
        // The size test stops early on a short table, so no entry past its end is read. Each start
        // time is wrapped in a one-key map, so stampChoices can check it under a "day N slot M"
        // prefix.
        for (int slot = 0; slot < TimeSlotsPerDay && slotIndex(day, slot) < table.size(); ++slot)
            stampChoices(QVariantMap {{QStringLiteral("start"), table.at(slotIndex(day, slot))}},
                         {"start"}, false, tr("day %1 slot %2 ").arg(day + 1).arg(slot + 1),
                         outside);
    }
    // Each day's selector offers its own slots (-1) or one of the other days.
    for (int day = 0; day < TimeSlotDays && copyIndex(day) < table.size(); ++day) {
        const QVariant copy = table.at(copyIndex(day));
        bool whole = false;
        const int from = copy.toInt(&whole);
        // The selector must hold a whole number from -1 to TimeSlotDays - 1. Anything else, such
        // as -2 or TimeSlotDays itself, is reported with that range.
        if (!whole || from < NoCopyDay || from >= TimeSlotDays)
            outside << notOffered(tr("copy of day %1").arg(day + 1), copy,
                                  QStringLiteral("%1 - %2").arg(NoCopyDay).arg(TimeSlotDays - 1));
    }
}

void cKMV7_Settings::UpdateTimeSlotsSlots(QString payload)
{
    QVariant value;
    if (!decodeKeepingGroup(payload, QMetaType::QVariantList, value)) {
        qDebug() << "cKMV7_Settings::UpdateTimeSlotsSlots -> json array error";
        return;
    }
    const QVariantList table = value.toList();
    // A longer table is accepted; entries past TimeSlotTableLength are left unchecked.
    if (table.size() < TimeSlotTableLength) {
        qDebug().noquote()
                << QStringLiteral(
                           "cKMV7_Settings::UpdateTimeSlotsSlots -> incomplete data received: %1")
                           .arg(table.size());
        return;
    }
    if (!plainTimeSlotEntries(table)) {
        qDebug() << "cKMV7_Settings::UpdateTimeSlotsSlots -> json array error";
        return;
    }
    // The page signals go out between takeReply and acceptReply. The group is marked reported only
    // after the reply is accepted.
    const UserChanges changes = takeReply(mTimeSlots, TimeSlotsGroup, table);
    emitTimeSlotTable();
    acceptReply(mTimeSlots, table, changes);
    markReported(TimeSlotsGroup);
    ++mAcceptedReplies[CachedTimeSlots];
}

// ---------------------------------------------------------------------------------------------
// Bypass calendar

void cKMV7_Settings::bypassChoices(const QVariantList &rows, QStringList &outside)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const QString prefix = tr("row %1 ").arg(i + 1);
        flagChoices(row, {"en", "ye"}, prefix, outside);
        stampChoices(row, {"st", "et"}, false, prefix, outside);
        stampChoices(row, {"sd", "ed"}, true, prefix, outside);
    }
}

void cKMV7_Settings::UpdateTimeSlotsBypass(QString payload)
{
    QVariant value;
    // The loop below runs even when decoding failed; once usable is false it stays false.
    bool usable = decodeKeepingGroup(payload, QMetaType::QVariantList, value);
    const QVariantList rows = value.toList();
    for (const QVariant &row : rows) {
        // A single row that is not an object, or whose shown keys hold non-plain values, rejects
        // the whole calendar.
        usable = usable && row.userType() == QMetaType::QVariantMap
                && ReplyShape::plainValuesAt(row.toMap(), BypassRowKeys);
    }
    if (!usable) {
        qDebug() << "cKMV7_Settings::UpdateTimeSlotsBypass -> json array error";
        return;
    }

    // An empty list is a calendar without rows; accepting it lets the page add the first one.
    const UserChanges changes = takeReply(mBypass, BypassRowsGroup, rows);
    // Signals are sent for each row of mBypass.working after takeReply, with the row index as the
    // second argument. Missing keys read as 0, or as an empty name.
    const QVariantList &shown = mBypass.working;
    for (int i = 0; i < shown.size(); ++i) {
        const QVariantMap row = shown.at(i).toMap();
        emit TimeBypassStartTime(row.value(QStringLiteral("st")).toInt(), i);
        emit TimeBypassEndTime(row.value(QStringLiteral("et")).toInt(), i);
        emit TimeBypassName(row.value(QStringLiteral("name")).toString(), i);
        emit TimeBypassEnabled(checkState(row.value(QStringLiteral("en"))), i);
        emit TimeBypassYearly(checkState(row.value(QStringLiteral("ye"))), i);
        emit TimeBypassDateStart(row.value(QStringLiteral("sd")).toInt(), i);
        emit TimeBypassDateEnd(row.value(QStringLiteral("ed")).toInt(), i);
    }
    acceptReply(mBypass, rows, changes);
    markReported(BypassRowsGroup);
    ++mAcceptedReplies[CachedBypassRows];
    // The row count goes out last, after the reply is accepted.
    emit TimeBypassRowCount(mBypass.working.size());
}

void cKMV7_Settings::setBypassKey(const char *setter, int index, const QString &key,
                                  const QVariant &value)
{
    // An index past the last row is logged and ignored; only setBypassEnabled can add a row.
    if (index < 0 || index >= mBypass.working.size()) {
        logOutOfBound(setter, index);
        return;
    }
    // The row map is copied out, changed and stored back, since it cannot be edited inside the
    // list's QVariant.
    QVariantMap row = mBypass.working.at(index).toMap();
    row.insert(key, value);
    mBypass.working[index] = row;
}

void cKMV7_Settings::setBypassEnabled(int value, int index)
{
    const int rows = mBypass.working.size();
    // Only an index equal to the row count adds a row. The new row is always enabled, gets the
    // translated name from newBypassRowName, takes fixed dates and times, and has yearly off.
    if (index == rows) {
        // Enabling the row after the last one adds it, enabled whatever the value.
        mBypass.working.append(QVariantMap {
                {QStringLiteral("en"), 1},
                {QStringLiteral("name"), newBypassRowName()},
                {QStringLiteral("sd"), NewBypassDate},
                {QStringLiteral("st"), NewBypassStartTime},
                {QStringLiteral("ed"), NewBypassDate},
                {QStringLiteral("et"), NewBypassEndTime},
                {QStringLiteral("ye"), 0},
        });
        return;
    }
    setBypassKey("setBypassEnabled", index, QStringLiteral("en"), value != 0 ? 1 : 0);
}

QString cKMV7_Settings::newBypassRowName()
{
    return tr("new");
}

void cKMV7_Settings::setBypassName(QString name, int index)
{
    setBypassKey("setBypassName", index, QStringLiteral("name"), name);
}

void cKMV7_Settings::setBypassYearly(int value, int index)
{
    // Any non-zero value is stored as 1.
    setBypassKey("setBypassYearly", index, QStringLiteral("ye"), value != 0 ? 1 : 0);
}

void cKMV7_Settings::setBypassStartDate(int value, int index)
{
    setBypassKey("setBypassStartDate", index, QStringLiteral("sd"), value);
}

void cKMV7_Settings::setBypassStartTime(int value, int index)
{
    setBypassKey("setBypassStartTime", index, QStringLiteral("st"), value);
}

void cKMV7_Settings::setBypassEndDate(int value, int index)
{
    setBypassKey("setBypassEndDate", index, QStringLiteral("ed"), value);
}

void cKMV7_Settings::setBypassEndTime(int value, int index)
{
    setBypassKey("setBypassEndTime", index, QStringLiteral("et"), value);
}
