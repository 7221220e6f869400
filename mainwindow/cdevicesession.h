#pragma once

#include "ckmv7_settings.h"

#include <QObject>
#include <QString>

#include <functional>

// What the window knows of the device it talks to, from one moment at which the device may have
// restarted or been swapped (a new link, its start-up line, its factory defaults, the end of an
// update, its first answer after a silence) to the next: whether it has told its firmware, the
// read-out of its settings groups with the questions asked again, the groups held until the
// device has reported them, and whether it answers the poll.
//
// The window drives it with its events and the poll's tick and sends what it emits with
// TransmitMsg; the settings model's own part of a session (what the device reported, the lines a
// backup writes, pending edits) is reset by the window at the same moment.
class cDeviceSession : public QObject
{
    Q_OBJECT

public:
    using Group = cKMV7_Settings::SettingsGroup;
    static constexpr unsigned AllGroups = (1u << cKMV7_Settings::SettingsGroupCount) - 1;
    static constexpr unsigned groupBit(int group) { return 1u << group; }

    // Unanswered, "ver" is asked again every few ticks; as often while the device does not
    // answer, and in place of the poll while a watched device runs no application.
    static constexpr int ModeQuestionRepeatTicks = 3;
    // The read-out's first question and the questions asked again at once, in all.
    static constexpr int ReadOutAttempts = 4;
    // No line for this long while polled: the device does not answer.
    static constexpr int NoAnswerLimitMs = 5000;
    // After the last of those attempts a group still unread is asked again this often, one
    // group at a time.
    static constexpr int DefaultSlowRepeatMs = 15000;

    // The read-out: every settings group, one message each, the limiter settings twice; the last
    // line has no line feed.
    struct ReadOutLine
    {
        const char *line;
        Group group;
    };
    static const ReadOutLine ReadOutLines[12];

    // Milliseconds of a steady clock; tests give their own.
    using Clock = std::function<qint64()>;

    explicit cDeviceSession(QObject *parent = nullptr);

    void setClock(Clock clock);
    void setSlowRepeatInterval(int ms) { mSlowRepeatMs = ms; }

    // A new session over `link` (the window's numbering; 0 when the next link event is to count
    // as new): nothing of the device is known, every group is held, and "ver" waits for its
    // answer. With `keepReadOut`, a read-out of the session before that the device has not
    // answered any of yet stays on its way: the same device over the same link, which told its
    // state twice (its start-up line after the answer to "ver").
    void start(int link, bool keepReadOut);
    // No device: nothing is asked and nothing watched until the next start.
    void stop();
    int link() const { return mLink; }

    // The device has told which firmware runs. True when it told the other one before in this
    // session: it has restarted since.
    bool firmwareReported(bool application);
    // Whether the device has told in this session that this firmware runs.
    bool hasReported(bool application) const
    {
        return mFirmware == (application ? FirmwareApplication : FirmwareBootloader);
    }
    // Sends the read-out, once a session; false when it was sent already.
    bool sendReadOut();
    // The settings model took a reply of the device for `group`.
    void groupReported(Group group);
    // A line came from the device.
    void answered();

    // The poll's tick. `watched`: the device is expected to answer, the poll or what else it is
    // asked; `asking`: questions may go out (no update, the window not closing); `application`:
    // the application runs, which answers the poll and is read out; `linkIdle`: the link has
    // sent everything and had its answers, so a missing group is not on its way any more.
    void tick(bool watched, bool asking, bool application, bool linkIdle);

    // The groups whose controls are held: not reported yet, and every group while the device
    // does not answer.
    unsigned heldGroups() const;
    unsigned unreadGroups() const { return AllGroups & ~mReported; }
    bool isSilent() const { return mSilent; }
    bool readOutSent() const { return mReadOutSent; }
    // Whether "ver" waits for its answer.
    bool firmwareQuestionOpen() const { return mFirmwareQuestionOpen; }

signals:
    void TransmitMsg(QString msg);
    // heldGroups() changed.
    void HeldGroupsChanged();
    void SilenceChanged(bool silent);
    // The read-out's last attempt left these groups unread; once a session.
    void ReadOutGaveUp(unsigned groups);
    // The device has reported every settings group of the session.
    void ReadOutComplete();

private:
    qint64 now() const;
    void askAgain(unsigned groups);
    void checkReadOut(bool linkIdle);

    Clock mClock;
    int mSlowRepeatMs = DefaultSlowRepeatMs;

    int mLink = 0;
    bool mFirmwareQuestionOpen = false;
    // Ticks since "ver" was last asked by the tick.
    int mModeQuestionTicks = 0;
    enum Firmware { FirmwareUnknown, FirmwareApplication, FirmwareBootloader };
    Firmware mFirmware = FirmwareUnknown;
    unsigned mReported = 0;
    bool mReadOutSent = false;
    // The read-out's attempts so far; past ReadOutAttempts the slow repeats run.
    int mAttempts = 0;
    qint64 mLastSlowAsk = 0;
    // The group the next slow repeat asks for, counted round.
    int mNextSlowGroup = 0;

    qint64 mLastAnswer = -1; // -1: not watched
    bool mSilent = false;
};
