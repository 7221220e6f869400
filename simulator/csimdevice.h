#pragma once

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

// The simulated KMV-7: the device's side of the message protocol, for tests and for the demo.
//
// It knows no transport. A front end (TCP server, hidapi double, or a test in process) frames
// what the host sends into messages and hands each one to receiveMessage(); the answer comes back
// as output() chunks, already terminated and cut the way the fault knobs say, and as lineSent()
// per line. handleMessage() is the bare protocol: one message in, the reply lines out, no delivery
// knobs. Everything runs in the thread the object lives in.
//
// JSON is read and written with Qt's QJsonDocument only, so that it cannot share a fault with the
// configurator's own codec.
class cSimDevice : public QObject
{
    Q_OBJECT

public:
    enum Mode { ApplicationMode, BootloaderMode };
    Q_ENUM(Mode)

    // Where a message came from and where its answer goes. Broadcast lines are unsolicited (the
    // start-up line after a reboot) and go to every front end.
    enum Channel { InProcess, Usb, Tcp, Broadcast };
    Q_ENUM(Channel)

    // How the answer to one message is cut into output() chunks.
    enum Chunking {
        ChunkPerLine, // each line in a chunk of its own
        ChunkPerByte, // each byte in a chunk of its own
        // the answer in pieces of 1, 2, ... 7 bytes in turn: its lines cut at shifting places,
        // in fewer chunks than byte by byte
        ChunkPieces,
        ChunkPacked // held unsolicited lines and the answer together in one chunk
    };
    Q_ENUM(Chunking)

    // The live values of the poll. Levels are in hundredths of dB as the device reports them.
    struct LiveLevels
    {
        int leq1 = 8400;
        int leq2 = 8700;
        int micA = 8600;
        int micC = 8900;
        double lineDb = -6.0; // line input level in dB, reported as a DSP word
        double micMvPerPa = 10.0; // what the microphone delivers, reported as a DSP word
        int gainTenths = 0; // present gain reduction, 0 or negative
        bool bypass = false;
        int sanctionType = 0;
        quint32 eventStatus = 0x8;
    };

    // Firmware update: pages of 128 bytes, "prg " + 274 characters, CRC-32 over the body.
    static constexpr int PageSize = 128;
    static constexpr int PageBodyLength = 274;
    static constexpr quint32 BootloaderStart = 0x08000000;
    static constexpr quint32 BootloaderEnd = 0x08010000;
    static constexpr quint32 ApplicationStart = 0x08010000;
    static constexpr quint32 ApplicationEnd = 0x08100000;

    static constexpr int LevelStepMs = 1000;
    static constexpr int DefaultRebootDelayMs = 200;
    static constexpr int MaxBypassRows = 32;
    static constexpr int TimeSlotEntries = 49;
    static constexpr int HistoryDays = 7; // today and the six days before it
    static constexpr int MaxSamplesPerReply = 1440;

    static constexpr const char *ApplicationRevision = "2.4.1";
    static constexpr const char *BootloaderRevision = "1.2.0";
    static constexpr const char *DefaultSerialNumber = "K00123";
    static constexpr const char *DefaultMacAddress = "02-4b-4d-56-37-01";

    // Console texts the configurator's dispatch looks for.
    static constexpr const char *ApplicationStartupLine = "mainTask: kmv7_main running.";
    static constexpr const char *BootloaderStartupLine = "mainTask: kmv7_boot running.";
    static constexpr const char *HidConnectedLine = "HID now connected";
    static constexpr const char *FactoryResetLine = "fact done. Please reboot";
    static constexpr const char *FlashClearLine = "flashclear ok";
    static constexpr const char *SettingsChangedReply = "Settings changed";
    static constexpr const char *UnknownCommandLine = "ERR unknown command";

    explicit cSimDevice(QObject *parent = nullptr);

    // The protocol: one host message without its framing in, the device's lines out (without
    // line ends). Reboots, flash writes and settings changes happen here; the reply-content knobs
    // (item order, value overrides, acknowledgements without "ok") apply, the delivery knobs not.
    QStringList handleMessage(const QString &message);

    // What a front end calls with each framed message: handleMessage() plus the delivery knobs.
    // A trailing "\n" or "\r\n" is removed, so a configurator's message can be passed as it is.
    void receiveMessage(const QString &message, cSimDevice::Channel channel = InProcess);
    // A console line the device prints on its own (to every front end).
    void sendUnsolicited(const QString &line);

    Mode mode() const { return mMode; }
    bool isRebooting() const { return mRebooting; }
    QString serialNumber() const;
    // The Ethernet module's hardware address as 6 bytes (its "mac" text in the network group).
    QByteArray macAddress() const;
    QString firmwareBanner() const;

    // The device clock, UTC seconds since 1970, and the local time it derives from its zone.
    qint64 deviceUtc() const;
    qint64 deviceLocal() const;
    // The device clock runs this many seconds ahead of the computer's ("stime" sets it too).
    void setClockOffset(qint64 seconds) { mClockOffset = seconds; }

    // What a query of a settings item ("limiter=*&settings") answers now, without the item name.
    QString storedValue(const QString &item) const;
    // Applies a set command's value as if the host had sent it; false when the device refuses it.
    // Network settings ("usr=*&setup"), as on the device, take effect at the next reboot.
    bool setStoredValue(const QString &item, const QString &value);

    // Flash written by firmware updates: `length` bytes from `address`, 0xFF where never written.
    QByteArray flash(quint32 address, int length) const;
    int pagesWritten() const { return mPagesWritten; }
    bool applicationValid() const { return mApplicationValid; }

    LiveLevels liveLevels() const { return mLive; }
    void setLiveLevels(const LiveLevels &levels) { mLive = levels; }

    // The device's check of a firmware page body: CRC-32 (reflected, 0xEDB88320) from 0 without
    // final inversion, over the 274 characters with the CRC field read as "00000000".
    static quint32 pageCrc(const QByteArray &body);

    // Qt's own JSON, as the device reads and writes it: an object or an array, undefined when the
    // text is neither; compact text with sorted keys and every ampersand escaped (\u0026).
    static QJsonValue parseJson(const QString &text);
    static QString compactJson(const QJsonValue &value);

    // --- Fault and behaviour knobs for tests ---
    void setSilent(bool silent) { mSilent = silent; } // answers nothing
    // The firmware hangs: it takes no message (a front end still reports what reaches it),
    // answers nothing and prints nothing until it is released; what it was doing stays undone.
    void setHung(bool hung) { mHung = hung; }
    void setReplyDelay(int ms) { mReplyDelayMs = qMax(0, ms); } // answers late
    void setChunking(Chunking chunking) { mChunking = chunking; }
    void setLineEnding(const QByteArray &ending) { mLineEnding = ending; } // "\n" or "\r\n"
    void setReverseItemOrder(bool reverse) { mReverseItems = reverse; } // poll items reversed
    // Replaces the value of every reply item `item` ("limiter=*&settings") by `value`, for
    // malformed or wrong-kind JSON; with `answers` above 0, only of the next that many answers.
    void setReplyValueOverride(const QString &item, const QString &value, int answers = 0);
    void clearReplyValueOverrides() { mOverrides.clear(); }
    // Start and end acknowledgements of a firmware update say "failed" instead of "ok", and the
    // device does not act on them.
    void setUpdateAckWithoutOk(bool without) { mUpdateAckWithoutOk = without; }
    // The firmware an update writes reports this revision once its end is acknowledged (empty:
    // the revision stays as it was).
    void setImageRevision(const QString &revision) { mImageRevision = revision; }
    // The answer to the `occurrence`-th message from now that starts with `prefix` is lost (the
    // device still acts on the message), and with `count` above 1 the answers to that many such
    // messages in a row. A missing page acknowledgement: ("prg 0801", 3).
    void dropReplyTo(const QString &prefix, int occurrence = 1, int count = 1);
    // The `occurrence`-th message from now that starts with `prefix` is not handled; instead
    // disconnectRequested() asks its front end to unplug or to drop the connection.
    void disconnectOn(const QString &prefix, int occurrence = 1);
    void clearTriggers();
    void setRebootDelay(int ms) { mRebootDelayMs = qMax(0, ms); }
    // After a reboot the device prints its start-up line (on by default).
    void setAnnounceOnBoot(bool announce) { mAnnounceOnBoot = announce; }
    // The device restarts on its own, as after a watchdog reset or a power dip, into `target`;
    // its start-up line follows as setAnnounceOnBoot() says.
    void restart(cSimDevice::Mode target);
    // Live levels wander a little every second (on by default).
    void setLevelsMoving(bool moving) { mLevelsMoving = moving; }

signals:
    void output(cSimDevice::Channel channel, const QByteArray &chunk);
    void messageReceived(cSimDevice::Channel channel, const QString &message);
    void lineSent(cSimDevice::Channel channel, const QString &line);
    void rebootStarted();
    void rebootFinished(cSimDevice::Mode mode);
    void disconnectRequested(cSimDevice::Channel channel);

private:
    enum UpdateSession { NoUpdate, ApplicationUpdate, BootloaderUpdate };

    struct Trigger
    {
        QString prefix;
        int remaining;
        int count = 1; // messages in a row it takes, from the one `remaining` counts down to
    };

    struct PendingOutput
    {
        qint64 due;
        Channel channel;
        QStringList lines;
        std::function<void()> action; // runs in order with the output, e.g. the reboot
    };

    // csimdevice.cpp: framing of answers and delivery
    QString plainCommand(const QString &command);
    void startReboot(Mode target);
    void finishReboot(Mode target);
    void enqueue(Channel channel, const QStringList &lines, std::function<void()> action = {});
    void deliverDue();
    void emitLines(Channel channel, const QStringList &lines);
    static bool consumeTrigger(QList<Trigger> &triggers, const QString &message);

    // csimdevice_settings.cpp: settings groups
    void restoreFactoryDefaults();
    QString answerItem(const QString &item, const QString &value, bool *known);
    bool applySet(const QString &item, const QString &value);
    bool isSettable(const QString &item) const;
    QString networkSet(const QString &value);

    // csimdevice_live.cpp: live values, clock, events and history
    void stepLevels();
    QString limiterStatus() const;
    QString ledMask() const;
    QString adauRead(const QString &request) const;
    QString adauLeq() const;
    QString eventDates() const;
    QString eventsOf(const QString &yyyymmdd) const;
    QString historySamples(const QString &request) const;
    bool hasHistory(const QDate &day) const;
    int activeTimeSlot() const;
    int zoneOffsetSeconds(qint64 utc) const;

    // csimdevice_firmware.cpp: the update exchange and the flash
    QString firmwareMessage(const QString &argument);
    QString firmwarePage(const QString &body);
    QString updateAck(const QString &word, bool accepted, const QString &reason);
    void erase(quint32 start, quint32 end);

    Mode mMode = ApplicationMode;
    bool mRebooting = false;
    qint64 mClockOffset = 0;
    QHash<QString, QJsonValue> mGroups; // settable items by "group=*&key"
    QJsonObject mPendingNetwork; // taken over at the next reboot
    bool mMemoryCleared = false;
    LiveLevels mLive;
    QRandomGenerator mRandom;
    QTimer mLevelTimer;

    UpdateSession mSession = NoUpdate;
    QString mApplicationRevision = QLatin1String(ApplicationRevision);
    QString mBootloaderRevision = QLatin1String(BootloaderRevision);
    QString mImageRevision;
    bool mApplicationValid = true;
    QMap<quint32, QByteArray> mFlash; // page address -> 128 bytes
    int mPagesWritten = 0;

    bool mDeferActions = false; // receiveMessage() runs actions after the answer
    QList<std::function<void()>> mDeferredActions;
    QList<PendingOutput> mPending;
    QTimer mOutputTimer;
    QElapsedTimer mClock;
    QStringList mHeldLines; // unsolicited lines waiting for a packed answer

    bool mSilent = false;
    bool mHung = false;
    int mReplyDelayMs = 0;
    Chunking mChunking = ChunkPerLine;
    QByteArray mLineEnding = "\n";
    bool mReverseItems = false;
    struct Override
    {
        QString value;
        int remaining; // answers still to be replaced; 0: every answer
    };
    QHash<QString, Override> mOverrides;
    bool mUpdateAckWithoutOk = false;
    QList<Trigger> mDropTriggers;
    QList<Trigger> mDisconnectTriggers;
    int mRebootDelayMs = DefaultRebootDelayMs;
    bool mAnnounceOnBoot = true;
    bool mLevelsMoving = true;
};
