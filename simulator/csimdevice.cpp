// The device core: message dispatch, plain commands, reboots and the delivery of answers.
// Settings groups, live values and the firmware update live in csimdevice_<part>.cpp.
#include "csimdevice.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace {

// A fixed seed, so mRandom yields the same sequence in every run.
constexpr quint32 LevelSeed = 0x4b4d5637;

// Strips every trailing \n and \r in any mix, so "ver\r\n" becomes "ver"; other whitespace stays.
QString withoutLineEnd(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

cSimDevice::cSimDevice(QObject *parent)
    : QObject(parent)
    , mRandom(LevelSeed)
{
    // Registered so that Channel and Mode can be passed through queued signal connections.
    qRegisterMetaType<cSimDevice::Channel>();
    qRegisterMetaType<cSimDevice::Mode>();
    // The factory state comes first, then the preset data. The owner group is stored as it stands,
    // while the bypass periods go through setStoredValue and so through the device's own checks of
    // a set.
    restoreFactoryDefaults();
    // A device as an installer left it: an owner and two bypass periods, so every page has data.
    mGroups.insert(QStringLiteral("admin=*&owner"),
                   QStringLiteral("[Cafe De Kroon,Main hall,J. Jansen,Manager,Marktplein 1,1234 "
                                  "AB,Amsterdam,Netherlands,+31 20 1234567,www.example.com,"
                                  "info@example.com]"));
    setStoredValue(QStringLiteral("timeslots=*&_bypass"),
                   QStringLiteral(R"([{"ed":20301231,"en":1,"et":40000,"name":"New Year",)"
                                  R"("sd":20301231,"st":200000,"ye":1},)"
                                  R"({"ed":20300427,"en":0,"et":235959,"name":"Kings Day",)"
                                  R"("sd":20300427,"st":90000,"ye":1}])"));

    mLevelTimer.setInterval(LevelStepMs);
    connect(&mLevelTimer, &QTimer::timeout, this, &cSimDevice::stepLevels);
    mLevelTimer.start();

    // Single-shot: deliverDue re-arms it for the next due entry, so it only runs while output is
    // waiting.
    mOutputTimer.setSingleShot(true);
    connect(&mOutputTimer, &QTimer::timeout, this, &cSimDevice::deliverDue);
    // Every due time in mPending is measured on this clock.
    mClock.start();
}

QStringList cSimDevice::handleMessage(const QString &message)
{
    const QString text = withoutLineEnd(message);
    // While rebooting, the device takes nothing at all, not even plain commands.
    if (mRebooting)
        return {};
    // Firmware messages are recognised before anything else, in either mode.
    if (text.startsWith(QLatin1String("prg ")))
        return {firmwareMessage(text.mid(4))};
    // A message without '=' is a plain command. A blank command gives an empty answer, which sends
    // no line.
    if (!text.contains(QLatin1Char('='))) {
        const QString answer = plainCommand(text);
        return answer.isEmpty() ? QStringList() : QStringList {answer};
    }
    // The bootloader speaks only the plain commands and the firmware messages.
    if (mMode == BootloaderMode)
        return {};

    QStringList replies;
    // Several items joined by "&&" are answered one by one, and the answers are rejoined into one
    // line.
    const QStringList items = text.split(QStringLiteral("&&"));
    for (const QString &item : items) {
        // group=selector&key=value; a value may itself hold "=", so only the first two count.
        const int first = item.indexOf(QLatin1Char('='));
        // For "limiter=*&settings=a=b", first is 7 and second is 18, so the item is
        // "limiter=*&settings" and the value is "a=b".
        const int second = first < 0 ? -1 : item.indexOf(QLatin1Char('='), first + 1);
        // An item with fewer than two '=' is skipped without an answer.
        if (second < 0)
            continue;
        bool known = false;
        const QString reply = answerItem(item.left(second), item.mid(second + 1), &known);
        // An unknown item adds nothing. The unknown-command line comes only when no item at all
        // was known.
        if (known)
            replies << reply;
    }
    if (replies.isEmpty())
        return {QString::fromLatin1(UnknownCommandLine)};
    // The knob reverses the order of the answered items, not their contents.
    if (mReverseItems)
        std::reverse(replies.begin(), replies.end());
    return {replies.join(QStringLiteral("&&"))};
}

QString cSimDevice::plainCommand(const QString &command)
{
    const QString cmd = command.trimmed();
    // A blank or whitespace-only command yields an empty answer, and handleMessage sends no line
    // for it.
    if (cmd.isEmpty())
        return {};
    if (cmd == QLatin1String("ver"))
        return firmwareBanner();
    if (cmd == QLatin1String("reboot")) {
        // A bootloader whose application was erased by an unfinished update stays where it is.
        startReboot(mMode == BootloaderMode && !mApplicationValid ? BootloaderMode
                                                                  : ApplicationMode);
        return QStringLiteral("Rebooting...");
    }
    if (cmd == QLatin1String("rebootstay")) {
        startReboot(BootloaderMode);
        return QStringLiteral("Rebooting into the bootloader...");
    }
    // These commands exist only in the application; in the bootloader they fall through to the
    // unknown-command line.
    if (mMode == ApplicationMode) {
        if (cmd == QLatin1String("fact")) {
            restoreFactoryDefaults();
            return QString::fromLatin1(FactoryResetLine);
        }
        if (cmd == QLatin1String("flashclear")) {
            mMemoryCleared = true;
            return QString::fromLatin1(FlashClearLine);
        }
        if (cmd.startsWith(QLatin1String("stime "))) {
            bool ok = false;
            const qint64 seconds = cmd.mid(6).trimmed().toLongLong(&ok);
            if (!ok || seconds < 0)
                return QStringLiteral("ERR stime needs seconds since 1970");
            // Only the difference to the computer's clock is kept, so the device clock keeps
            // running. Sending 1000 while the computer reads 900 puts it 100 seconds ahead.
            mClockOffset = seconds - QDateTime::currentSecsSinceEpoch();
            return QStringLiteral("stime ok");
        }
    }
    return QString::fromLatin1(UnknownCommandLine);
}

void cSimDevice::receiveMessage(const QString &message, Channel channel)
{
    const QString text = withoutLineEnd(message);
    // Every arriving message is reported, even to a hung device, so tests see what reached it.
    emit messageReceived(channel, text);
    if (mHung)
        return;
    // The disconnect trigger is checked before handling, so that message has no effect on the
    // device.
    if (consumeTrigger(mDisconnectTriggers, text)) {
        emit disconnectRequested(channel);
        return;
    }
    // While this is set, startReboot queues its going-down step instead of running it, so the
    // reboot cannot overtake the answer.
    mDeferActions = true;
    const QStringList lines = handleMessage(text);
    mDeferActions = false;
    // Taken and cleared in one step, so the list is empty for the next message.
    const QList<std::function<void()>> actions = std::exchange(mDeferredActions, {});

    // The drop trigger is consumed after handling, so the device acts and only the answer is lost.
    // Because it is evaluated first, the trigger still counts this message when the device is
    // silent.
    const bool lost = consumeTrigger(mDropTriggers, text) || mSilent;
    if (!lost && !lines.isEmpty())
        enqueue(channel, lines);
    // Deferred actions are queued behind the answer with the same delay, even when the answer was
    // lost, so a reboot still happens.
    for (const std::function<void()> &action : actions)
        enqueue(channel, {}, action);
}

void cSimDevice::sendUnsolicited(const QString &line)
{
    if (mHung)
        return;
    // In packed mode an unsolicited line waits and leaves in the chunk of the next answer; it is
    // not sent before some answer is emitted.
    if (mChunking == ChunkPacked)
        mHeldLines << line;
    else
        enqueue(Broadcast, {line});
}

QString cSimDevice::firmwareBanner() const
{
    if (mMode == BootloaderMode)
        return QStringLiteral("kmv7_boot %1 build 2024-03-01 Verbose 0").arg(mBootloaderRevision);
    return QStringLiteral("kmv7_main %1 build 2024-11-12 Verbose 0").arg(mApplicationRevision);
}

void cSimDevice::setReplyValueOverride(const QString &item, const QString &value, int answers)
{
    mOverrides.insert(item, Override {value, qMax(0, answers)});
}

void cSimDevice::dropReplyTo(const QString &prefix, int occurrence, int count)
{
    mDropTriggers << Trigger {prefix, qMax(1, occurrence), qMax(1, count)};
}

void cSimDevice::disconnectOn(const QString &prefix, int occurrence)
{
    mDisconnectTriggers << Trigger {prefix, qMax(1, occurrence)};
}

void cSimDevice::clearTriggers()
{
    mDropTriggers.clear();
    mDisconnectTriggers.clear();
}

bool cSimDevice::consumeTrigger(QList<Trigger> &triggers, const QString &message)
{
    for (int i = 0; i < triggers.size(); ++i) {
        if (!message.startsWith(triggers[i].prefix))
            continue;
        // With ("prg 0801", 3, 2), the third and fourth matching messages fire. A matching trigger
        // that is not yet due is counted down, and the search goes on to later triggers; the first
        // trigger that fires ends the search.
        if (--triggers[i].remaining > 0)
            continue;
        if (--triggers[i].count > 0)
            triggers[i].remaining = 1;
        else
            triggers.removeAt(i);
        return true;
    }
    return false;
}

void cSimDevice::restart(Mode target)
{
    // A restart while a reboot is already under way is ignored.
    if (!mRebooting)
        startReboot(target);
}

void cSimDevice::startReboot(Mode target)
{
    mRebooting = true;
    // The front ends see the device go away only after its last answer has left.
    std::function<void()> goDown = [this, target] {
        emit rebootStarted();
        QTimer::singleShot(mRebootDelayMs, this, [this, target] { finishReboot(target); });
    };
    if (mDeferActions)
        mDeferredActions << goDown;
    else
        goDown();
}

void cSimDevice::finishReboot(Mode target)
{
    mMode = target;
    mSession = NoUpdate;
    // Network settings stored by a set take effect here and replace the active network group.
    if (!mPendingNetwork.isEmpty()) {
        mGroups.insert(QStringLiteral("usr=*&setup"), mPendingNetwork);
        mPendingNetwork = {};
    }
    // Cleared before the signal, so a handler already finds a device that takes messages.
    mRebooting = false;
    emit rebootFinished(mMode);
    if (mAnnounceOnBoot)
        sendUnsolicited(QString::fromLatin1(mMode == ApplicationMode ? ApplicationStartupLine
                                                                     : BootloaderStartupLine));
}

void cSimDevice::enqueue(Channel channel, const QStringList &lines, std::function<void()> action)
{
    // The due time is fixed when the entry is queued: now plus the reply delay as it is at that
    // moment.
    mPending << PendingOutput {mClock.elapsed() + mReplyDelayMs, channel, lines, std::move(action)};
    // A running timer is left alone: it waits for the head of the queue, and nothing behind the
    // head leaves before it.
    if (!mOutputTimer.isActive())
        mOutputTimer.start(qMax<qint64>(0, mPending.first().due - mClock.elapsed()));
}

void cSimDevice::deliverDue()
{
    // First in, first out, also when the delay knob changed in between.
    while (!mPending.isEmpty() && mPending.first().due <= mClock.elapsed()) {
        const PendingOutput entry = mPending.takeFirst();
        if (!entry.lines.isEmpty())
            emitLines(entry.channel, entry.lines);
        // The action runs after its own lines, so a reboot's rebootStarted follows the answer.
        if (entry.action)
            entry.action();
    }
    // An action may have queued more output; the timer is armed for the new head only if nothing
    // has started it.
    if (!mPending.isEmpty() && !mOutputTimer.isActive())
        mOutputTimer.start(qMax<qint64>(0, mPending.first().due - mClock.elapsed()));
}

void cSimDevice::emitLines(Channel channel, const QStringList &lines)
{
    // Lines held for a packed answer go first, also when the chunking changed since.
    const QStringList all = std::exchange(mHeldLines, {}) + lines;
    QByteArray bytes;
    for (const QString &line : all) {
        emit lineSent(channel, line);
        // Each line leaves as UTF-8 plus the chosen ending, while lineSent reports it without the
        // ending.
        const QByteArray terminated = line.toUtf8() + mLineEnding;
        if (mChunking == ChunkPerLine)
            emit output(channel, terminated);
        else
            bytes += terminated;
    }
    if (mChunking == ChunkPacked) {
        emit output(channel, bytes);
    } else if (mChunking == ChunkPerByte) {
        for (const char byte : qAsConst(bytes))
            emit output(channel, QByteArray(1, byte));
    } else if (mChunking == ChunkPieces) {
        // Piece sizes cycle 1, 2, … 7 and then 1 again, so a 12-byte answer leaves as pieces of 1,
        // 2, 3, 4 and 2 bytes.
        for (int at = 0, size = 1; at < bytes.size(); at += size, size = size % 7 + 1)
            emit output(channel, bytes.mid(at, size));
    }
}
