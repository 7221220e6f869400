#include "cdevicesession.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

const cDeviceSession::ReadOutLine cDeviceSession::ReadOutLines[12] = {
        {"limiter=*&settings=?\n", cKMV7_Settings::LimiterSettingsGroup},
        {"limiter=*&micgain=?\n", cKMV7_Settings::MicGainGroup},
        {"limiter=*&settings=?\n", cKMV7_Settings::LimiterSettingsGroup},
        {"display=*&all=?\n", cKMV7_Settings::DisplayAllGroup},
        {"display=*&settings=?\n", cKMV7_Settings::DisplaySettingsGroup},
        {"display=*&external=?\n", cKMV7_Settings::ExternalDisplayGroup},
        {"usr=*&setup=?\n", cKMV7_Settings::NetworkGroup},
        {"timeslots=*&slots=?\n", cKMV7_Settings::TimeSlotsGroup},
        {"timeslots=*&_bypass=?\n", cKMV7_Settings::BypassRowsGroup},
        {"cfg=*&timezone=?\n", cKMV7_Settings::TimeZoneGroup},
        {"admin=*&owner=?\n", cKMV7_Settings::OwnerGroup},
        {"system=*&device=?", cKMV7_Settings::SystemDeviceGroup},
};

namespace {

QString groupNames(unsigned groups)
{
    QStringList names;
    for (int group = 0; group < cKMV7_Settings::SettingsGroupCount; ++group) {
        if (groups & cDeviceSession::groupBit(group))
            names << QLatin1String(cKMV7_Settings::groupName(cKMV7_Settings::SettingsGroup(group)));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

cDeviceSession::cDeviceSession(QObject *parent)
    : QObject(parent)
{
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    mClock = [steady] { return steady->elapsed(); };
}

void cDeviceSession::setClock(Clock clock)
{
    mClock = std::move(clock);
}

qint64 cDeviceSession::now() const
{
    return mClock();
}

void cDeviceSession::start(int link, bool keepReadOut)
{
    const bool readOutOnItsWay = keepReadOut && mReadOutSent && mReported == 0;
    if (readOutOnItsWay)
        qDebug() << "cDeviceSession::start -> a read-out of which nothing is answered yet is on "
                    "its way, not sent again";
    mLink = link;
    mFirmwareQuestionOpen = true;
    mModeQuestionTicks = 0;
    mFirmware = FirmwareUnknown;
    mReported = 0;
    mReadOutSent = readOutOnItsWay;
    if (!readOutOnItsWay)
        mAttempts = 0;
    mLastSlowAsk = 0;
    mNextSlowGroup = 0;
    mLastAnswer = -1;
    mSilent = false;
}

void cDeviceSession::stop()
{
    start(0, false);
    mFirmwareQuestionOpen = false;
}

bool cDeviceSession::firmwareReported(bool application)
{
    mFirmwareQuestionOpen = false;
    const Firmware reported = application ? FirmwareApplication : FirmwareBootloader;
    const bool changed = mFirmware != FirmwareUnknown && mFirmware != reported;
    mFirmware = reported;
    return changed;
}

bool cDeviceSession::sendReadOut()
{
    if (mReadOutSent)
        return false;
    mReadOutSent = true;
    mAttempts = 1;
    for (const ReadOutLine &item : ReadOutLines)
        emit TransmitMsg(QString::fromLatin1(item.line));
    return true;
}

unsigned cDeviceSession::heldGroups() const
{
    return mSilent ? AllGroups : unreadGroups();
}

void cDeviceSession::groupReported(Group group)
{
    if (group < 0 || group >= cKMV7_Settings::SettingsGroupCount || (mReported & groupBit(group)))
        return;
    const unsigned held = heldGroups();
    mReported |= groupBit(group);
    if (heldGroups() != held)
        emit HeldGroupsChanged();
    if (unreadGroups() == 0)
        emit ReadOutComplete();
}

void cDeviceSession::answered()
{
    mLastAnswer = now();
    if (!mSilent)
        return;
    mSilent = false;
    qDebug() << "cDeviceSession::answered -> the device answers again";
    emit SilenceChanged(false);
}

void cDeviceSession::tick(bool watched, bool asking, bool application, bool linkIdle)
{
    if (!watched) {
        mLastAnswer = -1;
    } else if (mLastAnswer < 0) {
        mLastAnswer = now();
    } else if (!mSilent && now() - mLastAnswer >= NoAnswerLimitMs) {
        // A link can stay up while the device behind it is gone (a cable behind the module, a
        // hung firmware): its last values must not pass for live ones.
        mSilent = true;
        qDebug().noquote() << QStringLiteral("cDeviceSession::tick -> no answer for %1 ms")
                                      .arg(now() - mLastAnswer);
        emit SilenceChanged(true);
    }
    if (!asking)
        return;
    // Until the device tells its firmware it is not read out: an answer that was lost must not
    // leave the connection there for good. A device that does not answer may have restarted
    // into its bootloader unheard, which answers "ver" but not the poll; and the bootloader,
    // which answers no poll, shows by its answers to "ver" that it is still there.
    const bool inPlaceOfPoll = watched && !application;
    if (!mFirmwareQuestionOpen && !mSilent && !inPlaceOfPoll) {
        mModeQuestionTicks = 0;
    } else if (++mModeQuestionTicks >= ModeQuestionRepeatTicks) {
        mModeQuestionTicks = 0;
        if (mFirmwareQuestionOpen)
            qDebug().noquote() << "cDeviceSession::tick -> no answer to \"ver\", asked again";
        else if (mSilent)
            qDebug().noquote() << "cDeviceSession::tick -> no answer: asked which firmware runs";
        emit TransmitMsg(QStringLiteral("ver\n"));
    }
    if (application && mReadOutSent)
        checkReadOut(linkIdle);
}

void cDeviceSession::checkReadOut(bool linkIdle)
{
    // Until the link has sent everything queued and had its answer or given up waiting, a group
    // may still be on its way.
    const unsigned missing = unreadGroups();
    if (!linkIdle || missing == 0)
        return;

    if (mAttempts < ReadOutAttempts) {
        ++mAttempts;
        qDebug().noquote() << QStringLiteral("cDeviceSession::checkReadOut -> not read yet: %1; "
                                             "asked again (%2 of %3)")
                                      .arg(groupNames(missing))
                                      .arg(mAttempts)
                                      .arg(ReadOutAttempts);
        askAgain(missing);
        return;
    }
    if (mAttempts == ReadOutAttempts) {
        ++mAttempts;
        mLastSlowAsk = now();
        qWarning().noquote() << QStringLiteral("cDeviceSession::checkReadOut -> the device did not "
                                               "report %1 after %2 tries; their controls stay "
                                               "disabled, and they are asked again every %3 s")
                                        .arg(groupNames(missing))
                                        .arg(ReadOutAttempts)
                                        .arg(mSlowRepeatMs / 1000);
        emit ReadOutGaveUp(missing);
        return;
    }
    if (now() - mLastSlowAsk < mSlowRepeatMs)
        return;
    // One group at a time, in turn, so that a group the device never answers does not keep the
    // others from being asked.
    mLastSlowAsk = now();
    for (int step = 0; step < cKMV7_Settings::SettingsGroupCount; ++step) {
        const int group = (mNextSlowGroup + step) % cKMV7_Settings::SettingsGroupCount;
        if (missing & groupBit(group)) {
            mNextSlowGroup = group + 1;
            qDebug().noquote() << QStringLiteral("cDeviceSession::checkReadOut -> %1 asked again")
                                          .arg(QLatin1String(cKMV7_Settings::groupName(
                                                  cKMV7_Settings::SettingsGroup(group))));
            askAgain(groupBit(group));
            return;
        }
    }
}

void cDeviceSession::askAgain(unsigned groups)
{
    // One line per group: the limiter settings are asked for once.
    unsigned asked = 0;
    for (const ReadOutLine &item : ReadOutLines) {
        const unsigned bit = groupBit(item.group);
        if ((groups & bit) && !(asked & bit)) {
            asked |= bit;
            emit TransmitMsg(QString::fromLatin1(item.line));
        }
    }
}
