/*
 * Keeps the model of the device's settings groups and turns device lines into signals and
 * write-backs. ProcessReceivedMsg splits each line on "&&", sends group=key=payload parts to the
 * group parsers and any other text to handleConsoleLine; ProcessRestoredMsg feeds settings-file
 * lines the same way, with mRestoring set. Each group has a working copy that the pages edit, a
 * device copy of what the device is taken to hold, the reply as the page took it, and leaf lists
 * of loaded and written values; takeReply and acceptReply merge a reply with the user's edits. The
 * process timer finds groups that are armed, reported and changed and starts the save timer, and
 * SaveTimerExpired encodes those groups and sends them. ResetReceivedFlags starts a new device
 * session: nothing is written until the device has reported a group again.
 */
#include "ckmv7_settings.h"

#include "deviceprotocol.h"
#include "jsoncodec.h"

#include <QDebug>
#include <QMetaType>
#include <QTime>
#include <QTimer>

#include <type_traits>

using JsonCodec::JsonDecode;
using JsonCodec::JsonDeepCopy;
using JsonCodec::JsonEncode;

namespace {

// The groups as value trees; the LCD corners as a list of their four codes.
using LcdCodes = std::array<quint8, 4>;

// The asTree overloads turn each kind of group value into the QVariant tree that GroupTree
// compares and edits; fromTree turns a tree back.
QVariant asTree(const QVariantMap &map)
{
    return map;
}

QVariant asTree(const QVariantList &list)
{
    return list;
}

QVariant asTree(const LcdCodes &codes)
{
    return QVariantList {codes[0], codes[1], codes[2], codes[3]};
}

void fromTree(const QVariant &tree, QVariantMap &map)
{
    map = tree.toMap();
}

void fromTree(const QVariant &tree, QVariantList &list)
{
    list = tree.toList();
}

// A missing corner reads as 0, and a value above 255 keeps only its low byte: the list [1, 300]
// gives the codes {1, 44, 0, 0}.
void fromTree(const QVariant &tree, LcdCodes &codes)
{
    const QVariantList list = tree.toList();
    for (int corner = 0; corner < int(codes.size()); ++corner)
        codes[corner] = quint8(list.value(corner).toUInt());
}

} // namespace

cKMV7_Settings::cKMV7_Settings(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();

    mProcessTimer = new QTimer(this);
    mProcessTimer->setObjectName(QStringLiteral("processTimer"));
    connect(mProcessTimer, &QTimer::timeout, this, &cKMV7_Settings::ProcessTimerExpired);
    // The process timer runs from construction on, whether a device is connected or not.
    mProcessTimer->start(ProcessInterval);

    mSaveTimer = new QTimer(this);
    mSaveTimer->setObjectName(QStringLiteral("saveTimer"));
    // A coarse timer may fire up to 5 % early; the write goes out 2 s after the last edit, not
    // sooner.
    mSaveTimer->setTimerType(Qt::PreciseTimer);
    // The timer is not single-shot: SaveTimerExpired stops it first, and each startSave restarts
    // the count, so the write follows the last change the checks saw.
    connect(mSaveTimer, &QTimer::timeout, this, &cKMV7_Settings::SaveTimerExpired);
}

cKMV7_Settings::~cKMV7_Settings()
{
    // Deleting a child QObject removes it from its parent, so QObject's own cleanup does not
    // delete these timers a second time.
    delete mProcessTimer;
    delete mSaveTimer;
}

void cKMV7_Settings::registerMetaTypes()
{
    qRegisterMetaType<typeTimeZone>("typeTimeZone");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
}

QString cKMV7_Settings::cachedItem(CachedItem item) const
{
    // An item out of range gives an empty string rather than an out-of-range read.
    if (item < 0 || item >= CachedItemCount)
        return QString();
    return mCachedItems[item];
}

int cKMV7_Settings::acceptedReplies(CachedItem item) const
{
    if (item < 0 || item >= CachedItemCount)
        return 0;
    return mAcceptedReplies[item];
}

bool cKMV7_Settings::anySettingsGroupIn(const QStringList &lines)
{
    // A model of its own, with every prompt declined, so the check changes nothing in the live
    // model and asks the user nothing.
    cKMV7_Settings trial;
    trial.setPromptHook([](const PromptRequest &) { return false; });
    for (const QString &line : lines) {
        // The lines go in as restored lines, so they mark no group as reported; the check stops at
        // the first line that a cached group's parser accepted.
        trial.ProcessRestoredMsg(line);
        for (int item = 0; item < CachedItemCount; ++item) {
            if (trial.mAcceptedReplies[item] > 0)
                return true;
        }
    }
    return false;
}

QString cKMV7_Settings::notOffered(const QString &key, const QVariant &value,
                                   const QString &choices)
{
    // Strings are quoted and other values shown as JSON: key "mode", value 3 and choices "0, 1"
    // give "mode: 3 is not one of 0, 1".
    const QString shown = value.userType() == QMetaType::QString
            ? QLatin1Char('"') + value.toString() + QLatin1Char('"')
            : QString::fromUtf8(JsonEncode(value));
    return tr("%1: %2 is not one of %3").arg(key, shown, choices);
}

void cKMV7_Settings::flagChoices(const QVariantMap &object,
                                 std::initializer_list<const char *> keys, const QString &prefix,
                                 QStringList &outside)
{
    for (const char *key : keys) {
        const auto it = object.constFind(QLatin1String(key));
        if (it == object.cend())
            continue;
        bool whole = false;
        const int value = it->toInt(&whole);
        // A missing key is passed over; any value that is not a whole number, or is a whole number
        // other than 0 and 1, is listed.
        if (!whole || (value != 0 && value != 1))
            outside << notOffered(prefix + QLatin1String(key), *it, QStringLiteral("0, 1"));
    }
}

void cKMV7_Settings::stampChoices(const QVariantMap &object, std::initializer_list<const char *> keys,
                                  bool dates, const QString &prefix, QStringList &outside)
{
    for (const char *key : keys) {
        const auto it = object.constFind(QLatin1String(key));
        if (it == object.cend())
            continue;
        bool whole = false;
        const int stamp = it->toInt(&whole);
        // The number is split into pairs of digits, yyyymmdd for dates and hhmmss for times:
        // 235960 gives QTime(23, 59, 60), which is invalid, so it is listed.
        const bool valid = whole
                && (dates ? QDate(stamp / 10000, (stamp / 100) % 100, stamp % 100).isValid()
                          : QTime(stamp / 10000, (stamp / 100) % 100, stamp % 100).isValid());
        if (valid)
            continue;
        const QString name = prefix + QLatin1String(key);
        const QString shown = QString::fromUtf8(JsonEncode(*it));
        outside << (dates ? tr("%1: %2 is no date").arg(name, shown)
                          : tr("%1: %2 is no time of day").arg(name, shown));
    }
}

QStringList cKMV7_Settings::valuesNoPageOffers(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('='));
    // Only a single part of exactly group=key=payload is checked; a line with "&&" or with '='
    // inside the payload gives an empty list.
    if (fields.size() != 3 || line.contains(QLatin1String("&&")))
        return {};
    // The group and key as the dispatch names them, for example "limiter=*&settings".
    const QString item = fields.at(0) + QLatin1Char('=') + fields.at(1);
    QVariant value;
    QStringList outside;
    if (item == QLatin1String("display=*&all")) {
        cornerChoices(fields.at(2), outside);
    } else if (decodeKeepingGroup(fields.at(2), QMetaType::QVariantMap, value)) {
        if (item == QLatin1String("limiter=*&settings"))
            limiterChoices(value.toMap(), outside);
        else if (item == QLatin1String("display=*&external"))
            externalChoices(value.toMap(), outside);
        else if (item == QLatin1String("cfg=*&timezone"))
            timeZoneChoices(value.toMap(), outside);
    } else if (decodeKeepingGroup(fields.at(2), QMetaType::QVariantList, value)) {
        if (item == QLatin1String("display=*&settings"))
            leqChoices(value.toList(), outside);
        else if (item == QLatin1String("timeslots=*&slots"))
            timeSlotChoices(value.toList(), outside);
        else if (item == QLatin1String("timeslots=*&_bypass"))
            bypassChoices(value.toList(), outside);
    }
    // Empty when every value that was checked is one the pages offer.
    return outside;
}

void cKMV7_Settings::setPromptHook(PromptHook hook)
{
    mPromptHook = std::move(hook);
}

void cKMV7_Settings::setComputerClock(ComputerClock clock)
{
    mComputerClock = std::move(clock);
}

QDateTime cKMV7_Settings::computerTime() const
{
    // The clock hook replaces the computer's clock wherever this class reads it.
    return mComputerClock ? mComputerClock() : QDateTime::currentDateTime();
}

bool cKMV7_Settings::prompt(const PromptRequest &request)
{
    if (mPromptHook)
        return mPromptHook(request);
    qWarning() << "cKMV7_Settings::prompt -> no prompt hook installed, not asking:"
               << request.title;
    // With no hook, only an Information notice counts as accepted; a question is declined, so a
    // run with no window never agrees to anything.
    return request.kind == PromptRequest::Information;
}

void cKMV7_Settings::sendConsoleCommand(const QString &command)
{
    emit TransmitMsg(command);
}

void cKMV7_Settings::ResetReceivedFlags()
{
    if (mSaveTimer->isActive())
        qDebug() << "cKMV7_Settings::ResetReceivedFlags -> a new device session: the changes not "
                    "yet written are dropped";
    // Pending writes are stopped, so nothing edited for the previous session reaches the new
    // device.
    mSaveTimer->stop();
    // Every group counts as unreported until the device reports it again, and ProcessTimerExpired
    // and SaveTimerExpired write none of them before that.
    mReported.fill(false);
    // A backup must not write what another unit, or this one before it restarted, reported.
    for (QString &item : mCachedItems)
        item.clear();

    // Each group's working copy goes back to its device copy, and the reply, loaded and written
    // leaves are cleared.
    dropUserChanges(mLimiter);
    dropUserChanges(mLeq1);
    dropUserChanges(mLeq2);
    dropUserChanges(mLcd);
    dropUserChanges(mExternal);
    dropUserChanges(mTimeSlots);
    dropUserChanges(mBypass);
    dropUserChanges(mTimeZone);
    dropUserChanges(mSystem);

    // Every group is disarmed; only a new reply or settings file line arms a group again.
    mLimiter.armed = false;
    mDisplaySettingsArmed = false;
    mExternal.armed = false;
    mCpu.armed = false;
    mTimeSlots.armed = false;
    mTimeZone.armed = false;
    mBypass.armed = false;
    mSystem.armed = false;
    mMicGain.armed = false;
    mLcd.armed = false;
    mOwnIdentity.clear();

    mNetworkModified = false;
    // Tells the listeners that no TCP change is pending any more.
    emit TcpChanged(false);
}

unsigned cKMV7_Settings::unconfirmedGroups() const
{
    // An edit counts only where the device has reported the group: before that, its page is held,
    // and what the working copy holds is what the widgets started with.
    const auto changed = [this](SettingsGroup id, const auto &group) {
        // A group counts while it holds loaded values not yet sent or written leaves the device
        // has not yet confirmed, or, once reported, while its working copy differs from its device
        // copy.
        return group.loaded || !group.written.isEmpty()
                || (isReported(id)
                    && !GroupTree::sameValue(asTree(group.working), asTree(group.device)));
    };
    // The two Leq halves share the display settings bit; mic gain, network and owner are not
    // counted.
    const std::pair<SettingsGroup, bool> groups[] = {
            {LimiterSettingsGroup, changed(LimiterSettingsGroup, mLimiter)},
            {DisplayAllGroup, changed(DisplayAllGroup, mLcd)},
            {DisplaySettingsGroup,
             changed(DisplaySettingsGroup, mLeq1) || changed(DisplaySettingsGroup, mLeq2)},
            {ExternalDisplayGroup, changed(ExternalDisplayGroup, mExternal)},
            {TimeSlotsGroup, changed(TimeSlotsGroup, mTimeSlots)},
            {BypassRowsGroup, changed(BypassRowsGroup, mBypass)},
            {TimeZoneGroup, changed(TimeZoneGroup, mTimeZone)},
            {SystemDeviceGroup, changed(SystemDeviceGroup, mSystem)},
    };
    unsigned bits = 0;
    for (const auto &group : groups) {
        // Bit n is set for the group whose enum value is n.
        if (group.second)
            bits |= 1u << group.first;
    }
    return bits;
}

bool cKMV7_Settings::isReported(SettingsGroup group) const
{
    // A value out of range counts as not reported.
    return group >= 0 && group < SettingsGroupCount && mReported[group];
}

void cKMV7_Settings::markReported(SettingsGroup group)
{
    // A settings file never marks a group reported, and GroupReported goes out only the first time
    // in each session.
    if (mRestoring || mReported[group])
        return;
    mReported[group] = true;
    emit GroupReported(group);
}

const char *cKMV7_Settings::groupName(SettingsGroup group)
{
    // The names are marked for translation but returned untranslated; a caller translates them in
    // this class's context.
    switch (group) {
    case LimiterSettingsGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "limiter settings");
    case MicGainGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "mic gain");
    case DisplayAllGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "display all");
    case DisplaySettingsGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "display settings");
    case ExternalDisplayGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "external display");
    case NetworkGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "network");
    case TimeSlotsGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "time slots");
    case BypassRowsGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "bypass rows");
    case TimeZoneGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "time zone");
    case OwnerGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "owner");
    case SystemDeviceGroup:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "system device");
    case SettingsGroupCount:
        break;
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Helpers shared by the group parsers

namespace {

QString withoutLineFeeds(QString text)
{
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

bool cKMV7_Settings::decodeKeepingGroup(const QString &payload, int kind, QVariant &value)
{
    bool ok = false;
    // Line feeds are removed first, so a payload broken over lines still decodes.
    value = JsonDecode(withoutLineFeeds(payload), ok);
    // A reply of the wrong kind is no more usable than one that does not decode.
    return ok && value.userType() == kind;
}

bool cKMV7_Settings::decodeObject(const QString &payload, const char *failureText,
                                  bool (*readable)(const QVariantMap &), QVariantMap &object)
{
    QVariant value;
    // The readable check is optional; when given, an object that fails it is refused like one that
    // does not decode.
    if (decodeKeepingGroup(payload, QMetaType::QVariantMap, value)
        && (!readable || readable(value.toMap()))) {
        object = value.toMap();
        return true;
    }
    qDebug().noquote() << "cKMV7_Settings::" + QLatin1String(failureText);
    return false;
}

void cKMV7_Settings::keepReportedKeys(QVariantMap &working, const QVariantMap &reported)
{
    // Working keys the reply does not hold are removed, and nested objects and lists are pruned
    // the same way; keys the reply adds are not put in here. Working {a:1, b:2} with reply {a:5}
    // gives {a:1}.
    for (auto it = working.begin(); it != working.end();) {
        const auto held = reported.constFind(it.key());
        if (held == reported.cend()) {
            it = working.erase(it);
            continue;
        }
        if (it->userType() == QMetaType::QVariantMap
            && held->userType() == QMetaType::QVariantMap) {
            QVariantMap nested = it->toMap();
            keepReportedKeys(nested, held->toMap());
            *it = nested;
        } else if (it->userType() == QMetaType::QVariantList
                   && held->userType() == QMetaType::QVariantList) {
            QVariantList nested = it->toList();
            keepReportedKeys(nested, held->toList());
            *it = nested;
        }
        ++it;
    }
}

void cKMV7_Settings::keepReportedKeys(QVariantList &working, const QVariantList &reported)
{
    // Only the elements both lists have are pruned, and only where both are objects; the list
    // length is not changed.
    const int common = qMin(working.size(), reported.size());
    for (int i = 0; i < common; ++i) {
        if (working.at(i).userType() != QMetaType::QVariantMap
            || reported.at(i).userType() != QMetaType::QVariantMap)
            continue;
        QVariantMap element = working.at(i).toMap();
        keepReportedKeys(element, reported.at(i).toMap());
        working[i] = element;
    }
}

template<typename T>
cKMV7_Settings::UserChanges cKMV7_Settings::takeReply(Group<T> &group, SettingsGroup id,
                                                      const T &reply)
{
    UserChanges changes;
    // User changes are collected only outside a restore and once the group has been reported:
    // edits are working against device, loaded values are device against the last reply.
    if (!mRestoring && isReported(id)) {
        changes.edits = GroupTree::changedLeaves(asTree(group.working), asTree(group.device));
        if (group.loaded)
            changes.loaded = GroupTree::changedLeaves(asTree(group.device), asTree(group.reported));
    }
    // The reply becomes the new working base; loaded values go on first and edits after them, so
    // an edit wins over a loaded value on the same leaf.
    QVariant working = asTree(reply);
    for (const GroupTree::Leaves *leaves : {&changes.loaded, &changes.edits}) {
        for (const GroupTree::Leaf &leaf : *leaves) {
            // A change whose path the reply no longer has cannot be laid and is dropped, with only
            // a log line.
            if (!GroupTree::lay(working, leaf))
                qDebug().noquote() << QStringLiteral("cKMV7_Settings::takeReply -> the %1 group "
                                                     "has no %2 any more; the change is dropped")
                                              .arg(QLatin1String(groupName(id)),
                                                   QVariant(leaf.path).toStringList().join('/'));
        }
    }
    fromTree(working, group.working);
    return changes;
}

template<typename T>
void cKMV7_Settings::acceptReply(Group<T> &group, const T &reply, const UserChanges &changes)
{
    // The LCD codes are a fixed array with no keys to prune.
    if constexpr (!std::is_same_v<T, LcdCodes>)
        keepReportedKeys(group.working, reply);
    // A settings file line becomes the device copy as well; loaded is set when it differs from the
    // last device reply, and the group is armed.
    if (mRestoring) {
        group.device = group.working;
        group.loaded =
                !GroupTree::changedLeaves(asTree(group.device), asTree(group.reported)).isEmpty();
        group.armed = true;
        return;
    }
    // The reply as the page took it: the working copy without the user's changes.
    QVariant base = asTree(group.working);
    for (const GroupTree::Leaves *leaves : {&changes.loaded, &changes.edits}) {
        for (const GroupTree::Leaf &leaf : *leaves)
            GroupTree::takeFrom(base, leaf.path, asTree(reply));
    }
    fromTree(base, group.reported);
    // Loaded values stay in the device copy, so that they go out only with the next edit.
    QVariant device = base;
    // The device copy keeps the loaded values the reply does not hold, so working and device agree
    // on them and they do not start a write by themselves.
    for (const GroupTree::Leaf &leaf : changes.loaded) {
        if (!GroupTree::holds(base, leaf))
            GroupTree::lay(device, leaf);
    }
    fromTree(device, group.device);
    // Loaded stays set while the device copy holds values the reply does not.
    group.loaded = !GroupTree::changedLeaves(device, base).isEmpty();
    group.armed = true;

    GroupTree::Leaves stillWritten;
    // A written leaf counts as confirmed once the reply holds it; the rest stay in written, and
    // unconfirmedGroups still counts the group.
    for (const GroupTree::Leaf &leaf : qAsConst(group.written)) {
        if (!GroupTree::holds(base, leaf))
            stillWritten << leaf;
    }
    group.written = stillWritten;
}

template<typename T>
void cKMV7_Settings::markWritten(Group<T> &group)
{
    // Written holds every leaf where the working copy differs from the last reply; the loaded
    // values went out with the write, so loaded is cleared.
    group.written = GroupTree::changedLeaves(asTree(group.working), asTree(group.reported));
    group.loaded = false;
}

template<typename T>
void cKMV7_Settings::dropUserChanges(Group<T> &group)
{
    // The working copy falls back to the device copy; the reply and the leaf lists are cleared.
    group.working = group.device;
    group.reported = T {};
    group.loaded = false;
    group.written.clear();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void cKMV7_Settings::ProcessReceivedMsg(QString msg)
{
    // Works on its own copies throughout: a modal box below may re-enter this slot.
    msg.remove(QLatin1Char('\n'));
    // Empty parts are kept; they reach handleConsoleLine, match no text there and are only logged.
    const QStringList parts =
            msg.split(QStringLiteral("&&"), Qt::KeepEmptyParts, Qt::CaseSensitive);

    for (const QString &part : parts) {
        const QStringList fields = part.split(QLatin1Char('='), Qt::KeepEmptyParts);
        // Text that is not exactly group=key=payload, such as "AP_START ok", is console output.
        if (fields.size() != 3) {
            handleConsoleLine(part);
            continue;
        }

        const QString &group = fields.at(0);
        const QString &key = fields.at(1);
        const QString &payload = fields.at(2);
        // A group's item is kept for settings files only when its parser took it: a refused reply
        // or file line must not stand in a backup in place of what the group last held.
        auto parseCached = [this, &part, &payload](CachedItem item,
                                                   void (cKMV7_Settings::*parser)(QString)) {
            // A parser counts the replies it takes, so a count that did not change means the reply
            // was refused and the cached item keeps the line it held before.
            const int accepted = mAcceptedReplies[item];
            (this->*parser)(payload);
            if (mAcceptedReplies[item] != accepted)
                mCachedItems[item] = part;
        };

        if (group == QLatin1String("limiter")) {
            if (key == QLatin1String("*&status")) {
                UpdateLimiterStatus(payload);
            } else if (key == QLatin1String("*&cpu")) {
                UpdateLimiterCpu(payload);
            } else if (key == QLatin1String("*&settings")) {
                parseCached(CachedLimiterSettings, &cKMV7_Settings::UpdateLimiterSettings);
            } else if (key == QLatin1String("*&micgain")) {
                UpdateLimiterMicGain(payload);
            }
        } else if (group == QLatin1String("display")) {
            if (key == QLatin1String("*&ledmask")) {
                UpdateDisplayLedMask(payload);
            } else if (key == QLatin1String("*&all")) {
                parseCached(CachedDisplayAll, &cKMV7_Settings::UpdateDisplayAll);
            } else if (key == QLatin1String("*&settings")) {
                parseCached(CachedDisplaySettings, &cKMV7_Settings::UpdateDisplaySettings);
            } else if (key == QLatin1String("*&external")) {
                parseCached(CachedExternalDisplay, &cKMV7_Settings::UpdateDisplayExternal);
            }
        } else if (group == QLatin1String("usr")) {
            if (key == QLatin1String("*&setup")) {
                parseCached(CachedNetwork, &cKMV7_Settings::UpdateUsrSetup);
            }
        } else if (group == QLatin1String("time")) {
            if (key == QLatin1String("*&local")) {
                UpdateTimeLocal(payload);
            }
            // "*&gmt" is known and needs nothing.
        } else if (group == QLatin1String("adau")) {
            // The adau keys are checked one after another, not as an else-if chain; a key matches
            // at most one of them.
            if (key == QLatin1String("*&leq"))
                UpdateAduaLeq(payload);
            if (key == QLatin1String("*&read"))
                UpdateAdauRead(payload);
        } else if (group == QLatin1String("cfg")) {
            if (key == QLatin1String("*&timezone")) {
                parseCached(CachedTimeZone, &cKMV7_Settings::UpdateCfgTimeZone);
            }
        } else if (group == QLatin1String("timeslots")) {
            if (key == QLatin1String("*&slots")) {
                parseCached(CachedTimeSlots, &cKMV7_Settings::UpdateTimeSlotsSlots);
            }
            if (key == QLatin1String("*&_bypass")) {
                parseCached(CachedBypassRows, &cKMV7_Settings::UpdateTimeSlotsBypass);
            }
        } else if (group == QLatin1String("admin")) {
            if (key == QLatin1String("*&owner")) {
                parseCached(CachedOwner, &cKMV7_Settings::UpdateAdminOwner);
            }
        } else if (group == QLatin1String("logging")) {
            if (key == QLatin1String("*&limits"))
                qDebug() << "cKMV7_Settings::ProcessReceivedMsg ->" << key;
            if (key == QLatin1String("*&sample"))
                UpdateSampleData(payload);
        } else if (group == QLatin1String("system")) {
            if (key == QLatin1String("*&device")) {
                parseCached(CachedSystemDevice, &cKMV7_Settings::UpdateSystem);
            }
        } else if (group == QLatin1String("events")) {
            if (key == QLatin1String("*&dates"))
                UpdateEventsDates(payload);
            if (key.contains(QLatin1String("&events"))) {
                // A key such as "3&events" gives day 3 for UpdateEvents; a key whose first section
                // is not a number, such as "*&events", gives 0.
                mEventsDay = key.section(QLatin1Char('&'), 0, 0).toInt();
                UpdateEvents(payload);
                // The day is reset so that no other parser sees it.
                mEventsDay = 0;
            }
            if (key == QLatin1String("*&status"))
                UpdateEventStatus(payload);
        }
    }
}

void cKMV7_Settings::ProcessRestoredMsg(QString msg)
{
    // The previous value is kept, so a restored line that re-enters this slot does not end an
    // outer restore early.
    const bool wasRestoring = mRestoring;
    mRestoring = true;
    ProcessReceivedMsg(std::move(msg));
    mRestoring = wasRestoring;
}

void cKMV7_Settings::handleConsoleLine(const QString &part)
{
    // Only the text before the first '=' is searched.
    const QString text = part.section(QLatin1Char('='), 0, 0);
    auto has = [&text](const char *word) { return text.contains(QLatin1String(word)); };
    auto secondWord = [&text]() -> QString {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The revision is taken only from a line of six words or more; otherwise it is null and no
        // revision signal goes out.
        return words.size() >= 6 ? words.at(1) : QString();
    };

    // The order of the tests matters: a "kmv7_main" line with "Verbose 0" is matched before the
    // "running." lines, and "prg" is tested only after the update replies, whose texts are matched
    // first.
    if (has("kmv7_main") && has("Verbose 0")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> in application mode";
        emit InApplicationMode();
        const QString revision = secondWord();
        if (!revision.isNull())
            emit FirmwareRevisionApplication(revision);
    } else if (has("mainTask: kmv7_boot running.")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg ->" << text;
        emit DeviceStarted();
        emit InBootloaderMode();
    } else if (has("mainTask: kmv7_main running.")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg ->" << text;
        emit DeviceStarted();
        emit InApplicationMode();
    } else if (has("kmv7_boot") && has("Verbose")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> in bootloader mode";
        emit InBootloaderMode();
        const QString revision = secondWord();
        if (!revision.isNull())
            emit FirmwareRevisionBootloader(revision);
    } else if (has("HID now connected")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> HID now connected";
        // The reply to "ver" comes back as a Verbose line and gives the mode and the firmware
        // revision.
        sendConsoleCommand(QStringLiteral("ver\n"));
    } else if (has("fact done. Please reboot")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> factory settings restored, rebooting "
                    "now...";
        clearBypassRowWidgets();
        sendConsoleCommand(QStringLiteral("reboot\n"));
        emit FactoryDefaultsRestored();
    } else if (has("AP_START")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> AP_START received:" << text;
        // A refused start is told too: the updater would otherwise wait out the device's reboot.
        emit StartAppUpdateReply(has("ok"));
    } else if (has("AP_END")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> AP_END received:" << text;
        // A failed AP_END or BL_END sends no signal.
        if (has("ok"))
            emit EndAppUpdateReply(true);
    } else if (has("BL_START")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> BL_START received:" << text;
        emit StartBlUpdateReply(has("ok"));
    } else if (has("BL_END")) {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> BL_END received:" << text;
        if (has("ok"))
            emit EndBlUpdateReply(true);
    } else if (has("prg")) {
        emit FirmwareUpdateReply(text);
    } else if (has("flashclear ok")) {
        handleFlashClearAcknowledged();
    } else {
        qDebug() << "cKMV7_Settings::ProcessReceivedMsg -> logging received:" << text;
    }
}

// The device has restored its factory defaults: clear the bypass page's rows. The model's own rows
// stay until the device reports them again after its reboot.
void cKMV7_Settings::clearBypassRowWidgets()
{
    constexpr int BypassRowCount = 7;
    constexpr int ClearedDate = 20210101;
    // Seven rows get zero times, empty names, unchecked boxes and ClearedDate for both dates.
    for (int row = 0; row < BypassRowCount; ++row) {
        emit TimeBypassStartTime(0, row);
        emit TimeBypassEndTime(0, row);
        emit TimeBypassName(QString(), row);
        emit TimeBypassEnabled(Qt::Unchecked, row);
        emit TimeBypassYearly(Qt::Unchecked, row);
        emit TimeBypassDateStart(ClearedDate, row);
        emit TimeBypassDateEnd(ClearedDate, row);
    }
    // The device's calendar went with its settings. What the cleared widgets echoed into the
    // rows is no edit: nothing of the old calendar may be written back while the device
    // reboots, and the read-out after it brings the device's rows.
    mBypass.working.clear();
    mBypass.device.clear();
    // A row count of 0 tells the page the table is empty until the device reports its rows again.
    emit TimeBypassRowCount(0);
}

void cKMV7_Settings::handleFlashClearAcknowledged()
{
    PromptRequest request;
    request.kind = PromptRequest::Information;
    request.title = tr("Clear all memory");
    request.informativeText = tr("All memory is succesfull erased.");
    // The notice's result is ignored, and the reboot is sent whatever the user does with it.
    prompt(request);
    sendConsoleCommand(QStringLiteral("reboot\n"));
}

// ---------------------------------------------------------------------------------------------
// Write-back

bool cKMV7_Settings::FlushWriteBack()
{
    bool sent = false;
    // A temporary connection counts the lines transmitted during the flush, so the result is true
    // when any group or the mic gain went out.
    const QMetaObject::Connection counter =
            connect(this, &cKMV7_Settings::TransmitMsg, this, [&sent] { sent = true; });
    // The checks run now: any changed group starts the save timer, and the write then runs at once
    // instead of after the save delay.
    ProcessTimerExpired();
    if (mSaveTimer->isActive())
        SaveTimerExpired();
    disconnect(counter);
    return sent;
}

namespace {

// Whether the write-back of a group would tell the device something it does not hold.
template<typename Tree>
bool differs(const Tree &working, const Tree &device)
{
    // Both sides are compared as QVariant trees by GroupTree's rules.
    return !GroupTree::sameValue(QVariant(working), QVariant(device));
}

} // namespace

void cKMV7_Settings::ProcessTimerExpired()
{
    // Starting a save disarms the group, so it is not checked again until a reply, a settings file
    // line or a successful write arms it again.
    auto startSave = [this](bool &armed) {
        armed = false;
        mSaveTimer->start(SaveDelay);
    };
    // Armed: reported by the device or by a settings file since the last write; only what the
    // device itself has reported since the connection began may be written to it.
    auto ready = [this](bool armed, SettingsGroup group) { return armed && isReported(group); };

    // The LCD codes are compared as plain arrays.
    if (mLcd.working != mLcd.device && ready(mLcd.armed, DisplayAllGroup))
        startSave(mLcd.armed);

    if (ready(mLimiter.armed, LimiterSettingsGroup) && differs(mLimiter.working, mLimiter.device))
        startSave(mLimiter.armed);

    // The mic gain goes out at once as a console command, without the save delay; its device copy
    // is updated before sending.
    if (mMicGain.working != mMicGain.device && ready(mMicGain.armed, MicGainGroup)) {
        mMicGain.device = mMicGain.working;
        mMicGain.armed = false;
        sendConsoleCommand(QString::fromLatin1(MicGainCommand));
    }

    if (ready(mDisplaySettingsArmed, DisplaySettingsGroup)
        && (differs(mLeq1.working, mLeq1.device) || differs(mLeq2.working, mLeq2.device)))
        startSave(mDisplaySettingsArmed);

    if (ready(mExternal.armed, ExternalDisplayGroup)
        && differs(mExternal.working, mExternal.device))
        startSave(mExternal.armed);
    if (ready(mTimeSlots.armed, TimeSlotsGroup) && differs(mTimeSlots.working, mTimeSlots.device))
        startSave(mTimeSlots.armed);
    if (ready(mTimeZone.armed, TimeZoneGroup) && differs(mTimeZone.working, mTimeZone.device))
        startSave(mTimeZone.armed);
    if (ready(mBypass.armed, BypassRowsGroup) && differs(mBypass.working, mBypass.device))
        startSave(mBypass.armed);
    if (ready(mSystem.armed, SystemDeviceGroup) && differs(mSystem.working, mSystem.device))
        startSave(mSystem.armed);
}

namespace {

// The group's name in the log and in WriteBackFailed; the window shows it translated in this
// class's context.
const char *cachedItemName(cKMV7_Settings::CachedItem item)
{
    switch (item) {
    case cKMV7_Settings::CachedLimiterSettings:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "limiter settings");
    case cKMV7_Settings::CachedDisplaySettings:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "display settings");
    case cKMV7_Settings::CachedTimeSlots:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "time slots");
    case cKMV7_Settings::CachedBypassRows:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "bypass rows");
    case cKMV7_Settings::CachedOwner:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "owner");
    case cKMV7_Settings::CachedTimeZone:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "time zone");
    case cKMV7_Settings::CachedDisplayAll:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "display all");
    case cKMV7_Settings::CachedExternalDisplay:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "external display");
    case cKMV7_Settings::CachedSystemDevice:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "system device");
    case cKMV7_Settings::CachedNetwork:
        return QT_TRANSLATE_NOOP("cKMV7_Settings", "network");
    case cKMV7_Settings::CachedItemCount:
        break;
    }
    return "?";
}

} // namespace

bool cKMV7_Settings::sendWriteBack(CachedItem item, const QByteArray &prefix,
                                   const QByteArray &json, const char *caller)
{
    // The untranslated name goes out in WriteBackFailed; the window translates it.
    const QString group = QString::fromLatin1(cachedItemName(item));
    // An empty encoding counts as a failure, as does the display settings line when either half
    // fails to encode.
    if (json.isEmpty()) {
        qWarning().nospace() << "cKMV7_Settings::" << caller << " -> cannot encode the " << group
                             << " group, not sent";
        emit WriteBackFailed(group, tr("The settings could not be encoded."));
        return false;
    }
    const QString line = QString::fromUtf8(prefix + json);
    // The limit is counted in QString characters of the whole line, prefix included.
    if (line.size() > DeviceProtocol::MaxMessageLength) {
        qWarning().nospace() << "cKMV7_Settings::" << caller << " -> the " << group << " group is "
                             << line.size()
                             << " characters long, more than a link can send; not sent";
        emit WriteBackFailed(group, tr("The settings are too long to be sent to the device."));
        return false;
    }
    emit TransmitMsg(line);
    return true;
}

void cKMV7_Settings::SaveTimerExpired()
{
    mSaveTimer->stop();

    // A group the device has not reported since the connection began is not written along with
    // the others: what it holds may be what the pages started with, or another unit's.
    if (mLcd.working != mLcd.device && isReported(DisplayAllGroup)) {
        // The word lists corners 3 to 0, two hex digits each: codes {0x01, 0x02, 0x0a, 0xff} give
        // "0xff0a0201".
        const QByteArray word = QByteArray("0x")
                + QByteArray::number(mLcd.working[3], 16).rightJustified(2, '0')
                + QByteArray::number(mLcd.working[2], 16).rightJustified(2, '0')
                + QByteArray::number(mLcd.working[1], 16).rightJustified(2, '0')
                + QByteArray::number(mLcd.working[0], 16).rightJustified(2, '0');
        // When the line is refused, the group's copies stay as they are and WriteBackFailed has
        // already been sent.
        if (sendWriteBack(CachedDisplayAll, "display=*&all=", word)) {
            markWritten(mLcd);
            mLcd.device = mLcd.working;
            mLcd.armed = true;
        }
    }

    // The groups held as JSON: written when their texts differ, and only then taken as the
    // device's new state. A group that went out stays armed: the model knows what the device
    // holds, and a lost or unusable answer must not keep the user's next edits from the device.
    auto writeMap = [this](Group<QVariantMap> &group, SettingsGroup id, CachedItem item,
                           const QByteArray &prefix) {
        // A group the device has not reported this session is never written, even when edited.
        if (!isReported(id))
            return;
        const QByteArray json = JsonEncode(group.working);
        // The groups are compared as encoded JSON texts; identical texts send nothing.
        if (json == JsonEncode(group.device))
            return;
        if (sendWriteBack(item, prefix, json)) {
            markWritten(group);
            group.device = JsonDeepCopy(group.working).toMap();
            group.armed = true;
        }
    };
    auto writeList = [this](Group<QVariantList> &group, SettingsGroup id, CachedItem item,
                            const QByteArray &prefix) {
        if (!isReported(id))
            return;
        const QByteArray json = JsonEncode(group.working);
        if (json == JsonEncode(group.device))
            return;
        if (sendWriteBack(item, prefix, json)) {
            markWritten(group);
            group.device = group.working;
            group.armed = true;
        }
    };

    writeMap(mLimiter, LimiterSettingsGroup, CachedLimiterSettings, "limiter=*&settings=");

    // Here the mic gain goes out only while it is still armed, and its device copy is left as it
    // is.
    if (mMicGain.working != mMicGain.device && mMicGain.armed && isReported(MicGainGroup)) {
        mMicGain.armed = false;
        sendConsoleCommand(QString::fromLatin1(MicGainCommand));
    }

    const QByteArray leq1 = JsonEncode(mLeq1.working);
    const QByteArray leq2 = JsonEncode(mLeq2.working);
    if (isReported(DisplaySettingsGroup)
        && (leq1 != JsonEncode(mLeq1.device) || leq2 != JsonEncode(mLeq2.device))) {
        // The display settings travel as one line, display=*&settings=[leq1,leq2]; when either
        // half cannot be encoded, the line is empty and refused.
        const QByteArray json = (leq1.isEmpty() || leq2.isEmpty())
                ? QByteArray()
                : QByteArray("[") + leq1 + ',' + leq2 + ']';
        if (sendWriteBack(CachedDisplaySettings, "display=*&settings=", json)) {
            // Both halves are marked written and taken as the device's state together, since they
            // went out in the same line.
            markWritten(mLeq1);
            markWritten(mLeq2);
            mLeq1.device = JsonDeepCopy(mLeq1.working).toMap();
            mLeq2.device = JsonDeepCopy(mLeq2.working).toMap();
            mDisplaySettingsArmed = true;
        }
    }

    // Each remaining group goes out in its own line, in this fixed order, after the limiter and
    // display settings.
    writeMap(mExternal, ExternalDisplayGroup, CachedExternalDisplay, "display=*&external=");
    writeList(mTimeSlots, TimeSlotsGroup, CachedTimeSlots, "timeslots=*&slots=");
    writeMap(mTimeZone, TimeZoneGroup, CachedTimeZone, "cfg=*&timezone=");
    writeList(mBypass, BypassRowsGroup, CachedBypassRows, "timeslots=*&_bypass=");
    writeMap(mSystem, SystemDeviceGroup, CachedSystemDevice, "system=*&device=");
}

// The parsers of the groups, in their own files, take their replies through these.
template cKMV7_Settings::UserChanges cKMV7_Settings::takeReply(Group<QVariantMap> &, SettingsGroup,
                                                               const QVariantMap &);
// Explicit instantiations for the three kinds of group value, so that parsers compiled elsewhere
// can call these templates.
template cKMV7_Settings::UserChanges cKMV7_Settings::takeReply(Group<QVariantList> &, SettingsGroup,
                                                               const QVariantList &);
template cKMV7_Settings::UserChanges cKMV7_Settings::takeReply(Group<LcdCodes> &, SettingsGroup,
                                                               const LcdCodes &);
template void cKMV7_Settings::acceptReply(Group<QVariantMap> &, const QVariantMap &,
                                          const UserChanges &);
template void cKMV7_Settings::acceptReply(Group<QVariantList> &, const QVariantList &,
                                          const UserChanges &);
template void cKMV7_Settings::acceptReply(Group<LcdCodes> &, const LcdCodes &, const UserChanges &);
