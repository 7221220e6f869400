// Display groups: LCD corners, the two Leq objects and the external display.
#include "ckmv7_settings.h"

#include "jsoncodec.h"
#include "replyshape.h"

#include <QDebug>

using JsonCodec::JsonDeepCopy;

namespace {

// LCD corners, in the order of the model's four codes.
enum Corner { TopLeft, TopRight, BottomLeft, BottomRight, CornerCount };

// The device's corner codes run to 16; 7 to 9 are unused, so the page's selector skips them.
constexpr uint HighestCornerCode = 16;
// Codes up to 9 are sent as the index itself; above that, the code and the page's index differ by
// CornerCodeGap, starting at index 7.
constexpr uint LastDirectCornerCode = 9;
constexpr int CornerCodeGap = 3;
constexpr int FirstShiftedCornerIndex = 7;

int cornerIndex(uint code)
{
    // Codes above 9 close the three-code gap: code 10 becomes index 7, and code 16 becomes index
    // 13.
    return code > LastDirectCornerCode ? int(code) - CornerCodeGap : int(code);
}

quint8 cornerCode(int index)
{
    // Indices 0 to 6 are sent as they are; from index 7 on, three is added, so index 7 sends code
    // 10 and index 13 sends code 16.
    return index < FirstShiftedCornerIndex ? quint8(index & 7)
                                           : quint8((index + CornerCodeGap) & 31);
}

// The keys of each Leq object in the device's JSON; LeqKeys groups all four for the shape check in
// UpdateDisplaySettings.
const QString MaxKey = QStringLiteral("max");
const QString FilterKey = QStringLiteral("filter");
const QString TimeUnitKey = QStringLiteral("timeunit");
const QString TimeSpanKey = QStringLiteral("timespan");

const QStringList LeqKeys = {MaxKey, FilterKey, TimeUnitKey, TimeSpanKey};

// "a" gives index 0 and "c" gives 1; any other text, including the empty text of a missing key,
// gives 2.
int filterIndex(const QString &filter)
{
    if (filter == QLatin1String("a"))
        return 0;
    if (filter == QLatin1String("c"))
        return 1;
    return 2;
}

// This is the reverse of filterIndex for indices 1 and 2; every other index, such as 0 or -1,
// sends "a".
QString filterText(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("c");
    case 2:
        return QStringLiteral("f");
    default:
        return QStringLiteral("a");
    }
}

// Seconds or minutes; anything but seconds shows as minutes.
int timeUnitIndex(const QString &unit)
{
    // A missing key reads as an empty text and so shows as minutes.
    return unit == QLatin1String("s") ? 0 : 1;
}

QString timeUnitText(int index)
{
    // Index 0 or any negative index sends "s"; any positive index sends "m".
    return index > 0 ? QStringLiteral("m") : QStringLiteral("s");
}

// The external display's keys and the texts of their selector entries, by index.
const QString TypeKey = QStringLiteral("type");
const QString LargeKey = QStringLiteral("large");
const QString BarKey = QStringLiteral("bar");
const QString LeftKey = QStringLiteral("small_left");
const QString RightKey = QStringLiteral("small_right");

// The type key and the bar key each have their own list; the large, small left and small right
// keys share the four readings. The lists are function statics, so the returned references outlive
// the call.
const QStringList &externalTexts(const QString &key)
{
    static const QStringList Types = {QStringLiteral("Disabled"), QStringLiteral("KMV-R20"),
                                      QStringLiteral("KMV-R30"), QStringLiteral("KMV-X9")};
    static const QStringList Values = {QStringLiteral("dB(A)"), QStringLiteral("dB(C)"),
                                       QStringLiteral("Leq1"), QStringLiteral("Leq2")};
    static const QStringList Bars = {QStringLiteral("Fast VU"), QStringLiteral("Slow VU"),
                                     QStringLiteral("Reduction"), QStringLiteral("Leq1"),
                                     QStringLiteral("Leq2")};
    if (key == TypeKey)
        return Types;
    if (key == BarKey)
        return Bars;
    return Values;
}

bool readableExternal(const QVariantMap &external)
{
    // Passed to decodeObject by UpdateDisplayExternal as its check of a reply's shape, over all
    // five keys.
    return ReplyShape::plainValuesAt(external, {TypeKey, LargeKey, BarKey, LeftKey, RightKey});
}

// Unknown texts show as the first entry.
int externalIndex(const QVariantMap &external, const QString &key)
{
    // For example, bar "Slow VU" gives 1, while a bar text not in the list gets -1 from indexOf,
    // which qMax raises to 0.
    return qMax(0, externalTexts(key).indexOf(external.value(key).toString()));
}

void setExternal(QVariantMap &external, const QString &key, int index)
{
    const QStringList &texts = externalTexts(key);
    // QStringList::value falls back to the first entry for an index outside the list, so a bar
    // index of 5 or -1 stores "Fast VU".
    external.insert(key, texts.value(index, texts.first()));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LCD corners

void cKMV7_Settings::setLcdTopLeft(int value)
{
    // The page's selector index is turned into the device code before it is stored in the working
    // copy; these setters send nothing.
    mLcd.working[TopLeft] = cornerCode(value);
}

void cKMV7_Settings::setLcdTopRight(int value)
{
    mLcd.working[TopRight] = cornerCode(value);
}

void cKMV7_Settings::setLcdBottomLeft(int value)
{
    mLcd.working[BottomLeft] = cornerCode(value);
}

void cKMV7_Settings::setLcdBottomRight(int value)
{
    mLcd.working[BottomRight] = cornerCode(value);
}

void cKMV7_Settings::UpdateDisplayAll(QString payload)
{
    // The reply is one hexadecimal word, with or without "0x" and newlines, holding the four
    // corner codes, one per byte.
    payload.remove(QStringLiteral("0x"));
    payload.remove(QLatin1Char('\n'));
    bool ok = false;
    const uint word = payload.toUInt(&ok, 16);
    // A word with non-hex characters, or one wider than 32 bits, fails here and leaves the corner
    // state and the reply counters untouched.
    if (!ok) {
        qDebug() << "cKMV7_Settings::UpdateDisplayAll-> conversion to uint failed";
        return;
    }

    std::array<quint8, CornerCount> reply;
    // Byte n holds corner n, starting from the lowest byte, so the word 0x100A0201 gives top left
    // 1, top right 2, bottom left 10 and bottom right 16.
    for (int corner = 0; corner < CornerCount; ++corner)
        reply[corner] = quint8(word >> (8 * corner));
    // takeReply runs before any signal, and its UserChanges go to acceptReply only after all four
    // signals are out, so the page is shown what takeReply left in the working copy.
    const UserChanges changes = takeReply(mLcd, DisplayAllGroup, reply);

    // A table walked by range: GCC's sanitizer miscompiles indexing an array of member pointers.
    using CornerSignal = void (cKMV7_Settings::*)(int);
    static const struct
    {
        Corner corner;
        CornerSignal signal;
    } Corners[] = {
            {TopLeft, &cKMV7_Settings::LcdTopLeftChanged},
            {TopRight, &cKMV7_Settings::LcdTopRightChanged},
            {BottomLeft, &cKMV7_Settings::LcdBottomLeftChanged},
            {BottomRight, &cKMV7_Settings::LcdBottomRightChanged},
    };
    for (const auto &corner : Corners) {
        // Codes the page has no entry for are left as the page shows them.
        const uint code = mLcd.working[corner.corner];
        // With this check, code 10 emits index 7, while code 17 emits nothing for that corner.
        if (code <= HighestCornerCode)
            emit(this->*corner.signal)(cornerIndex(code));
    }
    acceptReply(mLcd, reply, changes);
    // Marking the group reported and counting the reply come last, so a payload refused above
    // changes neither.
    markReported(DisplayAllGroup);
    ++mAcceptedReplies[CachedDisplayAll];
}

// Each corner whose byte exceeds 16 adds one line naming the corner, its code and the offered
// range "0 - 16". A word that does not parse adds nothing.
void cKMV7_Settings::cornerChoices(const QString &word, QStringList &outside)
{
    QString digits = word;
    digits.remove(QStringLiteral("0x"));
    digits.remove(QLatin1Char('\n'));
    bool ok = false;
    const uint codes = digits.toUInt(&ok, 16);
    if (!ok)
        return;
    static const char *const Names[CornerCount] = {"top left", "top right", "bottom left",
                                                   "bottom right"};
    for (int corner = 0; corner < CornerCount; ++corner) {
        const uint code = (codes >> (8 * corner)) & 0xff;
        if (code > HighestCornerCode)
            outside << notOffered(QLatin1String(Names[corner]), code,
                                  QStringLiteral("0 - %1").arg(HighestCornerCode));
    }
}

// ---------------------------------------------------------------------------------------------
// Leq1 and Leq2

void cKMV7_Settings::setLeq1MaxLevel(int value)
{
    // Max level and time span are stored as the page's numbers; only filter and time unit go
    // through the text mappings.
    mLeq1.working.insert(MaxKey, value);
}

void cKMV7_Settings::setLeq2MaxLevel(int value)
{
    mLeq2.working.insert(MaxKey, value);
}

void cKMV7_Settings::setLeq1Filter(int value)
{
    mLeq1.working.insert(FilterKey, filterText(value));
}

void cKMV7_Settings::setLeq2Filter(int value)
{
    mLeq2.working.insert(FilterKey, filterText(value));
}

void cKMV7_Settings::setLeq1TimeUnit(int value)
{
    mLeq1.working.insert(TimeUnitKey, timeUnitText(value));
}

void cKMV7_Settings::setLeq2TimeUnit(int value)
{
    mLeq2.working.insert(TimeUnitKey, timeUnitText(value));
}

void cKMV7_Settings::setLeq1TimeSpan(int value)
{
    mLeq1.working.insert(TimeSpanKey, value);
}

void cKMV7_Settings::setLeq2TimeSpan(int value)
{
    mLeq2.working.insert(TimeSpanKey, value);
}

void cKMV7_Settings::UpdateDisplaySettings(QString payload)
{
    QVariant value;
    bool usable = decodeKeepingGroup(payload, QMetaType::QVariantList, value);
    // Leq1 and Leq2, both objects; further elements are ignored. The write-back sends the pair,
    // so a half the device did not report would go out as what the page started with.
    const QVariantList objects = value.toList().mid(0, 2);
    // A payload that is not a list, or a list of only one object, fails here, because mid(0, 2) of
    // it has fewer than two entries.
    usable = usable && objects.size() == 2;
    for (const QVariant &object : objects) {
        // Each of the two must be an object whose four Leq keys pass plainValuesAt, so one bad
        // object refuses the pair.
        usable = usable && object.userType() == QMetaType::QVariantMap
                && ReplyShape::plainValuesAt(object.toMap(), LeqKeys);
    }
    if (!usable) {
        // The working copies stay: an unsaved edit of the page survives a bad reply.
        qDebug() << "cKMV7_Settings::UpdateDisplaySettings -> json array error";
        return;
    }
    const QVariantMap replyLeq1 = JsonDeepCopy(objects.at(0)).toMap();
    const QVariantMap replyLeq2 = JsonDeepCopy(objects.at(1)).toMap();
    // Both objects go through takeReply before any signal, and both acceptReply calls wait until
    // all eight signals are out.
    const UserChanges changesLeq1 = takeReply(mLeq1, DisplaySettingsGroup, replyLeq1);
    const UserChanges changesLeq2 = takeReply(mLeq2, DisplaySettingsGroup, replyLeq2);

    using LeqSignal = void (cKMV7_Settings::*)(int);
    // This emits one object's four values from the working copy: the numbers as they are, and the
    // texts as selector indices.
    auto emitLeq = [this](const QVariantMap &leq, LeqSignal max, LeqSignal filter, LeqSignal unit,
                          LeqSignal span) {
        emit(this->*max)(leq.value(MaxKey).toInt());
        emit(this->*filter)(filterIndex(leq.value(FilterKey).toString()));
        emit(this->*unit)(timeUnitIndex(leq.value(TimeUnitKey).toString()));
        emit(this->*span)(leq.value(TimeSpanKey).toInt());
    };
    emitLeq(mLeq1.working, &cKMV7_Settings::Leq1MaxLevelChanged, &cKMV7_Settings::Leq1FilterChanged,
            &cKMV7_Settings::Leq1TimeUnitChanged, &cKMV7_Settings::Leq1TimeSpanChanged);
    emitLeq(mLeq2.working, &cKMV7_Settings::Leq2MaxLevelChanged, &cKMV7_Settings::Leq2FilterChanged,
            &cKMV7_Settings::Leq2TimeUnitChanged, &cKMV7_Settings::Leq2TimeSpanChanged);

    acceptReply(mLeq1, replyLeq1, changesLeq1);
    acceptReply(mLeq2, replyLeq2, changesLeq2);
    // Set only after a full pair was taken; a refused reply returns before reaching it.
    mDisplaySettingsArmed = true;
    markReported(DisplaySettingsGroup);
    ++mAcceptedReplies[CachedDisplaySettings];
}

void cKMV7_Settings::leqChoices(const QVariantList &pair, QStringList &outside)
{
    static const QStringList Filters = {QStringLiteral("a"), QStringLiteral("c"),
                                        QStringLiteral("f")};
    static const QStringList Units = {QStringLiteral("s"), QStringLiteral("m")};
    // At most the first two objects are checked. For example, a Leq1 filter "z" adds the key "Leq1
    // filter" with the value "z" and the offer "a, c, f". An absent key adds nothing.
    for (int i = 0; i < qMin(2, pair.size()); ++i) {
        const QVariantMap leq = pair.at(i).toMap();
        const QString which = QStringLiteral("Leq%1 ").arg(i + 1);
        for (const auto &key :
             {std::make_pair(FilterKey, &Filters), std::make_pair(TimeUnitKey, &Units)}) {
            const auto it = leq.constFind(key.first);
            if (it != leq.cend() && !key.second->contains(it->toString()))
                outside << notOffered(which + key.first, *it,
                                      key.second->join(QStringLiteral(", ")));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// External display

void cKMV7_Settings::setType(int value)
{
    // Each external setter stores the text of the selected entry, through setExternal, into the
    // working copy.
    setExternal(mExternal.working, TypeKey, value);
}

void cKMV7_Settings::setLarge(int value)
{
    setExternal(mExternal.working, LargeKey, value);
}

void cKMV7_Settings::setBar(int value)
{
    setExternal(mExternal.working, BarKey, value);
}

void cKMV7_Settings::setLeft(int value)
{
    setExternal(mExternal.working, LeftKey, value);
}

void cKMV7_Settings::setRight(int value)
{
    setExternal(mExternal.working, RightKey, value);
}

void cKMV7_Settings::externalChoices(const QVariantMap &external, QStringList &outside)
{
    for (const QString &key : {TypeKey, LargeKey, BarKey, LeftKey, RightKey}) {
        const auto it = external.constFind(key);
        const QStringList &texts = externalTexts(key);
        // Same test as leqChoices, over all five keys, each against its own list from
        // externalTexts.
        if (it != external.cend() && !texts.contains(it->toString()))
            outside << notOffered(key, *it, texts.join(QStringLiteral(", ")));
    }
}

void cKMV7_Settings::UpdateDisplayExternal(QString payload)
{
    QVariantMap reply;
    // A refused reply returns before takeReply, so the working copy, the reported state and the
    // counter stay as they were.
    if (!decodeObject(payload, "UpdateDisplayExternal -> json error", readableExternal, reply))
        return;
    const UserChanges changes = takeReply(mExternal, ExternalDisplayGroup, reply);
    // The indices are read from the working copy after takeReply, so a text outside a list shows
    // as entry 0.
    emit TypeChanged(externalIndex(mExternal.working, TypeKey));
    emit LargeChanged(externalIndex(mExternal.working, LargeKey));
    emit BarChanged(externalIndex(mExternal.working, BarKey));
    emit LeftChanged(externalIndex(mExternal.working, LeftKey));
    emit RightChanged(externalIndex(mExternal.working, RightKey));
    acceptReply(mExternal, reply, changes);
    markReported(ExternalDisplayGroup);
    ++mAcceptedReplies[CachedExternalDisplay];
}
