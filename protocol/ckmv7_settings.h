#pragma once

#include "grouptree.h"
#include "prompthook.h"
#include "typetimezone.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <initializer_list>

class QTimer;

// The model of the device's settings and live state. Every settings group is held twice: the
// working copy the pages edit and the device copy last reported by or written to the device. A
// 100 ms check notices edits of armed groups and 2 s later one set command per changed group goes
// out through TransmitMsg. Every line from a link or a settings file comes in through
// ProcessReceivedMsg.
//
// The implementation is spread over one source file per group of settings
// (ckmv7_settings_<group>.cpp); this file's own logic is in ckmv7_settings.cpp.
class cKMV7_Settings : public QObject
{
    Q_OBJECT

public:
    // Reply items whose last text is kept for settings files.
    enum CachedItem {
        CachedLimiterSettings,
        CachedDisplaySettings,
        CachedTimeSlots,
        CachedBypassRows,
        CachedOwner,
        CachedTimeZone,
        CachedDisplayAll,
        CachedExternalDisplay,
        CachedSystemDevice,
        CachedNetwork,
        CachedItemCount
    };

    // The settings groups the device is asked for when it is connected, in the order it is asked.
    // Until the device has reported a group since the connection began, nothing of that group is
    // written to it: what the pages hold of it may be a placeholder or another unit's.
    enum SettingsGroup {
        LimiterSettingsGroup,
        MicGainGroup,
        DisplayAllGroup,
        DisplaySettingsGroup,
        ExternalDisplayGroup,
        NetworkGroup,
        TimeSlotsGroup,
        BypassRowsGroup,
        TimeZoneGroup,
        OwnerGroup,
        SystemDeviceGroup,
        SettingsGroupCount
    };
    Q_ENUM(SettingsGroup)

    // Intervals of the two write-back timers, in milliseconds.
    static constexpr int ProcessInterval = 100;
    static constexpr int SaveDelay = 2000;

    // The only microphone gain the device is ever told.
    static constexpr const char *MicGainCommand = "limiter=*&micgain=-6";

    // Entries of the time-slot table: start time and reduction of three slots for each of seven
    // days, then the seven copy-from days. The device may send more; they are kept.
    static constexpr int TimeSlotDays = 7;
    static constexpr int TimeSlotsPerDay = 3;
    static constexpr int TimeSlotTableLength = TimeSlotDays * (2 * TimeSlotsPerDay + 1);

    // The device clock is set when its "gm_time" is more than this many seconds off.
    static constexpr qint64 ClockTolerance = 60;
    // Fields of the owner list, company to e-mail.
    static constexpr int OwnerFieldCount = 11;

    // One condition of the device's event word and the rows logged when its bit becomes set and,
    // where the device has one, when it becomes clear.
    struct EventBit
    {
        quint32 bit;
        const char *setText;
        const char *clearedText; // null: the clearing is not logged
    };
    static constexpr int EventBitCount = 14;
    // In the order in which the rows of one entry are emitted.
    static const std::array<EventBit, EventBitCount> EventBits;

    // A history sample is the level in dB plus this offset.
    static constexpr int SampleLevelOffset = 100;

    explicit cKMV7_Settings(QObject *parent = nullptr);
    ~cKMV7_Settings() override;

    // Called when a new device session begins (a new connection, the device restarted, ...):
    // nothing is written back until the device has reported a group again, changes still waiting
    // for the write-back are dropped, as they were made on what another device (or the same one
    // before) reported, and so are the cached reply items and the device's own identity.
    void ResetReceivedFlags();

    // The groups (bits 1 << SettingsGroup) with changes the device has not reported back: an
    // edit waiting for its write, a write the device has not reported back, or a settings file's
    // values not written yet. A new device session drops them.
    unsigned unconfirmedGroups() const;

    // Whether the device has reported the group since the session began. A settings file does
    // not count: it is not the device.
    bool isReported(SettingsGroup group) const;
    // The group's name, as the log and WriteBackFailed give it (translated in this class's
    // context).
    static const char *groupName(SettingsGroup group);

    // Runs a pending write-back now instead of 2 s later: when the program ends. True when
    // something was sent.
    bool FlushWriteBack();

    // The whole text of the last reply item or settings-file line of a group that its parser took
    // in this device session; empty until one was.
    QString cachedItem(CachedItem item) const;
    // How many replies of a group its parser has accepted, settings-file lines included.
    int acceptedReplies(CachedItem item) const;
    // Whether replaying these settings-file lines would set at least one settings group. They
    // are tried on a model of their own, so nothing of this one changes.
    static bool anySettingsGroupIn(const QStringList &lines);
    // The values of a settings-file line that no control of its page offers: a text or a code
    // that its selector does not hold, a flag other than 0 and 1, a time zone the table does not
    // know. Each as a sentence for the user; empty where the page offers them all, and for a line
    // that is not one settings item or does not decode (its parser tells that).
    static QStringList valuesNoPageOffers(const QString &line);

    // The working copy of the time-slot table.
    const QVariantList &timeSlots() const { return mTimeSlots.working; }
    // The name of a bypass row that the user has just added.
    static QString newBypassRowName();
    // The working copy of the bypass calendar, one map per row.
    const QVariantList &bypassRows() const { return mBypass.working; }

    // The working copy of the system device group; the service page writes into it.
    QVariantMap &systemDevice() { return mSystem.working; }

    // The lines of a settings file as they are to be replayed. A file is this unit's own only when
    // its system group names the serial number, not empty, that the device has reported since
    // the connection began. Any other file keeps the device's own serial numbers, factory
    // calibration and microphone sensitivity as far as the device has reported them and leaves
    // out the file's others, and the change is logged; everything else is the file's.
    QStringList withOwnIdentity(const QStringList &lines) const;
    // The serial number the device has reported in its system group since the session began;
    // empty before.
    QString ownSerialNumber() const;

    // The day (yyyymmdd) of the event reply whose rows EventsData is emitting; 0 when the reply
    // names no day.
    int eventsDay() const { return mEventsDay; }

    // Questions and notices for the user go through this hook. Without one, notices are taken as
    // read and questions as declined, and a warning is logged.
    void setPromptHook(PromptHook hook);

    // The computer's clock, read by the device clock check and for the time-zone rule in force.
    // Tests replace it; without one the system clock is read.
    using ComputerClock = std::function<QDateTime()>;
    void setComputerClock(ComputerClock clock);

    // Makes typeTimeZone and QList<int> known to queued and by-name connections.
    static void registerMetaTypes();

    // Whether the A and C maximum levels are enabled, as the device last reported; the main
    // window reads them when the limiter mode changes.
    bool mMaximumLevelAenabled = false;
    bool mMaximumLevelCenabled = false;

signals:
    // transport and console
    void TransmitMsg(QString msg);
    void InApplicationMode();
    void InBootloaderMode();
    // The device's start-up line, of its application or its bootloader: it has just restarted.
    // Comes before the mode signal of the same line.
    void DeviceStarted();
    // The device has restored its factory defaults and is told to reboot.
    void FactoryDefaultsRestored();
    void FirmwareRevisionApplication(QString value);
    void FirmwareRevisionBootloader(QString value);
    void StartAppUpdateReply(bool Value);
    void EndAppUpdateReply(bool Value);
    void StartBlUpdateReply(bool Value);
    void EndBlUpdateReply(bool Value);
    void FirmwareUpdateReply(QString msg);

    // A write-back line was not sent (too long for the links, not encodable, or the device has not
    // reported the group); the group stays different from its device copy.
    void WriteBackFailed(QString item, QString reason);
    // The device has reported the group for the first time since the last new connection.
    void GroupReported(cKMV7_Settings::SettingsGroup group);

    // limiter settings
    void ModeChanged(int index);
    void MaximumLevelAChanged(int value);
    void MaximumLevelAenabledChanged(bool value);
    void MaximumLevelCChanged(int value);
    void MaximumLevelCenabledChanged(bool value);
    void InputThresholdChanged(int value);
    void OutputAttenuationChanged(int value);
    void MaxReductionChanged(int value);
    void MicCorrectionChanged(int value);
    // The correction as the device holds it, in tenths of a dB, right after MicCorrectionChanged.
    void MicCorrectionTenthsChanged(int tenths);
    void MicSensitivityChanged(double value);
    void SanctionEnabledChanged(bool value);
    void TimeUntilSanctionChanged(int value);
    void SanctionTimeChanged(int value);
    void SanctionTamperEnabledChanged(int value);
    void SanctionExpiryEnabledChanged(bool value);
    void SanctionExpiryChanged(QDate value);
    void ModeChangedExitApplication();

    // mic gain
    void MicGainChanged(int index);

    // limiter status
    void ReductionChanged(QString value);
    void SanctionTypeChanged(QString value);
    void LedBypassIsOn(bool value);

    // cpu
    void FirmwareChanged(QString value);
    void SerialNumberChanged(QString value);

    // LED mask
    void LedAudioPresentIsOn(bool value);
    void LedAudioReductionIsOn(bool value);
    void LedOverloadIsOn(bool value);
    void LedSanctionIsOn(bool value);
    void LedTimeSlot1IsOn(bool value);
    void LedTimeSlot2IsOn(bool value);
    void LedTimeSlot3IsOn(bool value);
    void LedReduction1IsOn(bool value);
    void LedReduction2IsOn(bool value);
    void LedReduction3IsOn(bool value);
    void LedReduction4IsOn(bool value);
    void LedReduction5IsOn(bool value);

    // live levels
    void Leq1RealtimeValue(int value);
    void Leq2RealtimeValue(int value);
    void MicAweighted(int value);
    void MicCweighted(int value);
    void LineAweighted(int value);
    void LineFilterText(QString value);
    void MicAmV(double Value);
    void LineUnweighted(int value);
    void LineCweighted(int value);

    // display settings
    void Leq1MaxLevelChanged(int value);
    void Leq2MaxLevelChanged(int value);
    void Leq1FilterChanged(int value);
    void Leq2FilterChanged(int value);
    void Leq1TimeUnitChanged(int value);
    void Leq2TimeUnitChanged(int value);
    void Leq1TimeSpanChanged(int value);
    void Leq2TimeSpanChanged(int value);

    // display all (LCD corners)
    void LcdTopLeftChanged(int value);
    void LcdTopRightChanged(int value);
    void LcdBottomLeftChanged(int value);
    void LcdBottomRightChanged(int value);

    // external display
    void TypeChanged(int value);
    void LargeChanged(int value);
    void BarChanged(int value);
    void LeftChanged(int value);
    void RightChanged(int value);

    // time slots
    void TimeSlotTimeStampChanged(int value, int day, int timeslot);
    void TimeSlotReductionChanged(int value, int day, int timeslot);
    void TimeSlotCopyChanged(int value, int day);

    // bypass rows
    void TimeBypassStartTime(int value, int index);
    void TimeBypassEndTime(int value, int index);
    void TimeBypassName(QString value, int index);
    void TimeBypassEnabled(Qt::CheckState state, int index);
    void TimeBypassEnabled(bool value, int index);
    void TimeBypassYearly(Qt::CheckState state, int index);
    void TimeBypassDateStart(int value, int index);
    void TimeBypassDateEnd(int value, int index);
    // After the rows of an accepted bypass reply: how many rows the device holds; 0 when its
    // factory defaults have cleared them.
    void TimeBypassRowCount(int rows);

    // clock and time zone
    void TimeUpdate(QString value);
    void DateUpdate(QString value);
    void HasDstChanged(bool value);
    void UseDstChanged(bool value);
    void TimeZoneChanged(QString value);

    // network
    void IpChanged(QString value);
    void MacAddressChanged(QString value);
    void DhcpChanged(int value);
    void SubnetChanged(QString value);
    void GatewayChanged(QString value);
    void TcpChanged(bool value);

    // system device
    void SetSerialNumberChanged(QString value);
    void SetMicSerialNumberChanged(QString value);
    void SetFactoryCalibrationChanged(QString value);

    // owner
    void OwnerCompanyChanged(QString value);
    void OwnerLocationChanged(QString value);
    void OwnerContactChanged(QString value);
    void OwnerTitleChanged(QString value);
    void OwnerStreetChanged(QString value);
    void OwnerZipCodeChanged(QString value);
    void OwnerCityChanged(QString value);
    void OwnerCountryChanged(QString value);
    void OwnerPhoneChanged(QString value);
    void OwnerWebsiteChanged(QString value);
    void OwnerEmailChanged(QString value);

    // events and history
    void SampleData(QList<int> value);
    void EventsDatesData(QString datestamp, QVariant number);
    void EventsData(QString timestamp, QString description);
    // The device has answered the event query of `day` (yyyymmdd; 0 when the answer names no
    // day) with a list, after its rows: an empty list is a day without events.
    void EventsAnswered(int day);

private slots:
    // dispatch and write-back
    void ProcessReceivedMsg(QString msg);
    // A line of a settings file: dispatched like a reply, but it answers no request of this
    // program, so it neither sets the device clock nor reboots the device.
    void ProcessRestoredMsg(QString msg);
    void ProcessTimerExpired();
    void SaveTimerExpired();

    // limiter settings
    void setMode(int value);
    void setMaximumLevelA(int value);
    void setMaximumLevelAenabled(int value);
    void setMaximumLevelC(int value);
    void setMaximumLevelCenabled(int value);
    void setInputThreshold(int value);
    void setOutputAttenuation(int value);
    void setMaxReduction(int value);
    void setMicCorrection(int value);
    // The correction in tenths of a dB, as the device holds it: for a value given back.
    void setMicCorrectionTenths(int tenths);
    void setMicSensitivity(double value);
    void setSanctionEnable(int value);
    void setTimeUntilSanction(int value);
    void setSanctionTime(int value);
    void setSanctionTamperEnable(int value);
    void setSanctionExpiryEnable(int value);
    void setExpiryDate(QDate value);

    // mic gain
    void setMicGain(int value);

    // display
    void setLcdTopLeft(int value);
    void setLcdTopRight(int value);
    void setLcdBottomLeft(int value);
    void setLcdBottomRight(int value);
    void setLeq1MaxLevel(int value);
    void setLeq2MaxLevel(int value);
    void setLeq1Filter(int value);
    void setLeq2Filter(int value);
    void setLeq1TimeUnit(int value);
    void setLeq2TimeUnit(int value);
    void setLeq1TimeSpan(int value);
    void setLeq2TimeSpan(int value);
    void setType(int value);
    void setLarge(int value);
    void setBar(int value);
    void setLeft(int value);
    void setRight(int value);

    // time slots and bypass
    void setTimeSlotCorrection(int value, int day, int timeslot);
    void setTimeSlotTimeStamp(int value, int day, int timeslot);
    void setTimeSlotCopy(int value, int day);
    void RestoreDefaultTimeSlots();
    void setBypassName(QString name, int index);
    void setBypassEnabled(int value, int index);
    void setBypassYearly(int value, int index);
    void setBypassStartDate(int value, int index);
    void setBypassStartTime(int value, int index);
    void setBypassEndDate(int value, int index);
    void setBypassEndTime(int value, int index);

    // time zone and network
    void setUseDst(int value);
    void setTimeZone(typeTimeZone value);
    void setDhcp(int value);
    void setIpAddress(QString value);
    void setGatewayAddress(QString value);
    void setSubnet(QString value);
    void UpdateUsrSetup(QString payload);
    void SendNewUsrSetup();

    // reply parsers, called by ProcessReceivedMsg
    void UpdateLimiterStatus(QString payload);
    void UpdateLimiterCpu(QString payload);
    void UpdateLimiterSettings(QString payload);
    void UpdateLimiterMicGain(QString payload);
    void UpdateDisplayLedMask(QString payload);
    void UpdateDisplayAll(QString payload);
    void UpdateDisplayExternal(QString payload);
    void UpdateDisplaySettings(QString payload);
    void UpdateTimeSlotsSlots(QString payload);
    void UpdateTimeSlotsBypass(QString payload);
    void UpdateTimeLocal(QString payload);
    void UpdateCfgTimeZone(QString payload);
    void UpdateAduaLeq(QString payload);
    void UpdateAdauRead(QString payload);
    void UpdateAdminOwner(QString payload);
    void UpdateSampleData(QString payload);
    void UpdateSystem(QString payload);
    void UpdateEventsDates(QString payload);
    void UpdateEvents(QString payload);
    void UpdateEventStatus(QString payload);

    // number conversions of the audio read-back
    double ConvertFixedToFloat(uint aWhole, uint aValue);
    double decompose_number(uint32_t aBitSize, uint32_t aValue);

private:
    // Working copy, device copy and armed flag of one settings group. The flag is set when the
    // device has reported the group since the last new connection, and again when the group has
    // been written; only an armed group starts a write-back by itself.
    //
    // What the working copy holds beyond the device copy is the user's: the edits since the last
    // write or load. A settings file's values that have not been written since are the user's
    // too: the device copy holds them, so that the load sends nothing by itself, and `loaded`
    // says so. A reply of the device replaces neither.
    template<typename T>
    struct Group
    {
        T working {};
        T device {};
        bool armed = false;
        // What the device last reported in this session; empty before.
        T reported {};
        bool loaded = false;
        // What the writes since the device's last report told it that it has not reported back.
        GroupTree::Leaves written;
    };

    // The user's changes of a group that a reply must not replace.
    struct UserChanges
    {
        GroupTree::Leaves edits; // edits not written yet, written at the next save
        GroupTree::Leaves loaded; // a settings file's values not written yet
    };

    // ---- helpers shared by the group parsers, in ckmv7_settings.cpp ----
    // Decodes a payload (line feeds removed) that must be a JSON object and, when `readable` is
    // given, of the shape it accepts. On failure "cKMV7_Settings::" and `failureText` are logged
    // and false is returned; the group is not touched, so an edit survives an unreadable reply.
    static bool decodeObject(const QString &payload, const char *failureText,
                             bool (*readable)(const QVariantMap &), QVariantMap &object);
    // Decodes a payload (line feeds removed) that must be JSON of `kind` (QMetaType::QVariantMap
    // or QVariantList); false for text that does not decode or is of another kind. Nothing is
    // logged and no group is touched: for the parsers that keep their group as it is on a bad
    // reply.
    static bool decodeKeepingGroup(const QString &payload, int kind, QVariant &value);
    // First step of an accepted reply or settings-file line: the working copy becomes `reply`
    // with the user's changes laid on top, so that the page shows them and the next save writes
    // them. A settings file replaces the user's changes instead, as does the first report of a
    // session, whose group the user could not edit.
    template<typename T>
    UserChanges takeReply(Group<T> &group, SettingsGroup id, const T &reply);
    // Last step, after the group's signals: what the reply did not hold is dropped from the working
    // copy (a widget's echo of a key the device did not send is no edit of the user's); the device
    // copy becomes the reply as the page took it, with the loaded values kept; the group is armed.
    // A settings file's line becomes the device copy whole and is marked loaded.
    template<typename T>
    void acceptReply(Group<T> &group, const T &reply, const UserChanges &changes);
    // Drops from `working` every key that `reported` does not hold, in nested objects too, and in
    // the objects of a list element by element.
    static void keepReportedKeys(QVariantMap &working, const QVariantMap &reported);
    static void keepReportedKeys(QVariantList &working, const QVariantList &reported);
    // A write of the group goes out: what it tells the device is to be reported back.
    template<typename T>
    static void markWritten(Group<T> &group);
    // A new device session: the user's changes of the group are dropped.
    template<typename T>
    static void dropUserChanges(Group<T> &group);
    // A device reply (not a settings file) of the group has been accepted.
    void markReported(SettingsGroup group);

    // Emits the set command unless the links would refuse it; returns whether it went out.
    // `caller` names the method in the log.
    bool sendWriteBack(CachedItem item, const QByteArray &prefix, const QByteArray &json,
                       const char *caller = "SaveTimerExpired");
    void sendConsoleCommand(const QString &command);
    bool prompt(const PromptRequest &request);
    QDateTime computerTime() const;

    // Keeps the identity keys of the limiter or system group as the device reported them, in
    // ckmv7_settings_identity.cpp.
    void rememberOwnIdentity(CachedItem item, const QVariantMap &reported);

    void handleConsoleLine(const QString &part);
    void clearBypassRowWidgets();
    void handleFlashClearAcknowledged();

    // ---- helpers of single groups, in their files ----
    // The checks of valuesNoPageOffers, one per group that has choices.
    static void limiterChoices(const QVariantMap &limiter, QStringList &outside);
    static void leqChoices(const QVariantList &pair, QStringList &outside);
    static void cornerChoices(const QString &word, QStringList &outside);
    static void externalChoices(const QVariantMap &external, QStringList &outside);
    static void timeSlotChoices(const QVariantList &table, QStringList &outside);
    static void bypassChoices(const QVariantList &rows, QStringList &outside);
    static void timeZoneChoices(const QVariantMap &zone, QStringList &outside);
    // Adds notOffered() for each of `keys` that `object` holds as another value than 0 or 1, the
    // key named with `prefix` before it.
    static void flagChoices(const QVariantMap &object, std::initializer_list<const char *> keys,
                            const QString &prefix, QStringList &outside);
    // Adds a sentence for each of `keys` that `object` holds as no time of day (HHMMSS) or, with
    // `dates`, as no date (yyyymmdd), the key named with `prefix` before it.
    static void stampChoices(const QVariantMap &object, std::initializer_list<const char *> keys,
                             bool dates, const QString &prefix, QStringList &outside);
    // "key: value is not one of choices", for the user.
    static QString notOffered(const QString &key, const QVariant &value, const QString &choices);

    void emitTimeSlotTable();
    void setTimeSlotEntry(const char *setter, bool positionValid, int index, int value);
    void setBypassKey(const char *setter, int index, const QString &key, const QVariant &value);
    void setNetworkField(const QString &key, const QVariant &value);
    // Names of the address, mask and gateway fields that the device must not be sent.
    QStringList invalidNetworkFields() const;

    // The connected device's serial numbers, factory calibration and microphone sensitivity, by
    // key, as it reported them since the connection began.
    QVariantMap mOwnIdentity;

    QTimer *mProcessTimer = nullptr;
    QTimer *mSaveTimer = nullptr;
    PromptHook mPromptHook;
    ComputerClock mComputerClock;
    QString mCachedItems[CachedItemCount];
    int mAcceptedReplies[CachedItemCount] = {};
    bool mRestoring = false;
    int mEventsDay = 0;
    std::array<bool, SettingsGroupCount> mReported {};

    // ---- limiter and live status ----
    Group<QVariantMap> mLimiter;
    Group<QVariantMap> mCpu;
    // Mic gain: the working index, the last index sent, and the armed flag.
    Group<int> mMicGain;

    // ---- display ----
    Group<QVariantMap> mLeq1;
    Group<QVariantMap> mLeq2;
    bool mDisplaySettingsArmed = false;
    // LCD corner codes: top-left, top-right, bottom-left, bottom-right.
    Group<std::array<quint8, 4>> mLcd;
    Group<QVariantMap> mExternal;

    // ---- time slots and bypass calendar ----
    Group<QVariantList> mTimeSlots;
    Group<QVariantList> mBypass;

    // ---- clock, time zone, network, system, owner ----
    Group<QVariantMap> mTimeZone;
    Group<QVariantMap> mSystem;
    // The network group is written only on demand; instead of an armed flag it has a modified
    // flag that its setters set.
    QVariantMap mNetwork;
    QVariantMap mNetworkDevice;
    bool mNetworkModified = false;
    // The device's local clock as last reported, held as UTC so that no time zone shifts it.
    QDateTime mDeviceClock;
};
