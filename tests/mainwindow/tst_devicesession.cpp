// The device session on its own, driven as the window drives it: its start, the read-out with the
// questions asked again and the groups held until reported, the question which firmware runs,
// and the watch on the device's answers. A clock of the test's own stands in for time.
#include "cdevicesession.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Session = cDeviceSession;
using Settings = cKMV7_Settings;

constexpr unsigned bit(Settings::SettingsGroup group)
{
    return Session::groupBit(group);
}

// Every group but `missing` reported.
void reportAllBut(Session &session, unsigned missing)
{
    for (int group = 0; group < Settings::SettingsGroupCount; ++group) {
        if (!(missing & Session::groupBit(group)))
            session.groupReported(Settings::SettingsGroup(group));
    }
}

} // namespace

class tst_DeviceSession : public QObject
{
    Q_OBJECT

private:
    qint64 mNow = 0;
    QStringList mSent;

    // A session on the test's clock whose messages are collected in mSent.
    void attach(Session &session)
    {
        mNow = 1000;
        mSent.clear();
        session.setClock([this] { return mNow; });
        connect(&session, &Session::TransmitMsg, this,
                [this](const QString &msg) { mSent << msg; });
    }

    // `count` poll ticks of an application that is watched and asked, a second apart.
    void ticks(Session &session, int count, bool linkIdle = true)
    {
        for (int i = 0; i < count; ++i) {
            mNow += 1000;
            session.tick(true, true, true, linkIdle);
            session.answered();
        }
    }

private slots:
    // A new session knows nothing: every group is held until the device reports it, and the
    // read-out goes out once however often the application says that it runs.
    void startHoldsEveryGroup()
    {
        Session session;
        attach(session);
        QSignalSpy held(&session, &Session::HeldGroupsChanged);
        session.start(1, false);
        QCOMPARE(session.heldGroups(), Session::AllGroups);

        QVERIFY(session.sendReadOut());
        QCOMPARE(mSent.size(), 12);
        QCOMPARE(mSent.first(), QStringLiteral("limiter=*&settings=?\n"));
        QCOMPARE(mSent.last(), QStringLiteral("system=*&device=?"));
        QVERIFY(!session.sendReadOut());
        QCOMPARE(mSent.size(), 12);

        session.groupReported(Settings::OwnerGroup);
        session.groupReported(Settings::OwnerGroup);
        QCOMPARE(held.size(), 1);
        QCOMPARE(session.heldGroups(), Session::AllGroups & ~bit(Settings::OwnerGroup));
        reportAllBut(session, 0);
        QCOMPARE(session.heldGroups(), 0u);

        // Another start drops what was reported.
        session.start(1, true);
        QCOMPARE(session.heldGroups(), Session::AllGroups);
        QVERIFY(session.sendReadOut());
    }

    void keepReadOut_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("answeredBefore");
        QTest::addColumn<bool>("sentAgain");
        QTest::newRow("the device restarted, nothing answered yet") << true << false << false;
        QTest::newRow("the device restarted after answers") << true << true << true;
        QTest::newRow("a new connection") << false << false << true;
    }

    // Two events that come together (a plug-in brings the link and the start-up line) make one
    // read-out: a read-out of which nothing is answered yet stays on its way, unless the link
    // changed.
    void keepReadOut()
    {
        QFETCH(bool, keep);
        QFETCH(bool, answeredBefore);
        QFETCH(bool, sentAgain);
        Session session;
        attach(session);
        session.start(3, false);
        QVERIFY(session.sendReadOut());
        if (answeredBefore)
            session.groupReported(Settings::LimiterSettingsGroup);
        session.start(3, keep);
        QCOMPARE(session.heldGroups(), Session::AllGroups);
        QCOMPARE(session.sendReadOut(), sentAgain);
    }

    // What the read-out did not read is asked again once the link is idle, one line a group, up
    // to four questions in all; then the user is told once, and the groups are asked again one
    // at a time and slowly for as long as the session lasts, until they are reported.
    void repeats()
    {
        Session session;
        attach(session);
        session.setSlowRepeatInterval(15000);
        QSignalSpy gaveUp(&session, &Session::ReadOutGaveUp);
        session.start(1, false);
        session.firmwareReported(true);
        session.sendReadOut();
        const unsigned missing = bit(Settings::LimiterSettingsGroup) | bit(Settings::OwnerGroup);
        reportAllBut(session, missing);
        mSent.clear();

        // Nothing while the link still sends or waits.
        ticks(session, 5, false);
        QCOMPARE(mSent, QStringList());

        const QStringList both = {"limiter=*&settings=?\n", "admin=*&owner=?\n"};
        for (int attempt = 2; attempt <= Session::ReadOutAttempts; ++attempt) {
            ticks(session, 1);
            QCOMPARE(mSent, both);
            mSent.clear();
        }
        QCOMPARE(gaveUp.size(), 0);
        ticks(session, 1);
        QCOMPARE(mSent, QStringList());
        QCOMPARE(gaveUp.size(), 1);
        QCOMPARE(gaveUp.first().first().toUInt(), missing);
        QCOMPARE(session.heldGroups(), missing);

        // Slowly, one group at a time, in turn.
        ticks(session, 14);
        QCOMPARE(mSent, QStringList());
        ticks(session, 1);
        QCOMPARE(mSent, QStringList {"limiter=*&settings=?\n"});
        ticks(session, 15);
        QCOMPARE(mSent, QStringList({"limiter=*&settings=?\n", "admin=*&owner=?\n"}));
        mSent.clear();
        session.groupReported(Settings::OwnerGroup);
        for (int round = 0; round < 3; ++round) {
            ticks(session, 15);
            QCOMPARE(mSent, QStringList {"limiter=*&settings=?\n"});
            mSent.clear();
        }
        session.groupReported(Settings::LimiterSettingsGroup);
        ticks(session, 60);
        QCOMPARE(mSent, QStringList());
        QCOMPARE(gaveUp.size(), 1);
        QCOMPARE(session.heldGroups(), 0u);
    }

    // Outside the application (the bootloader, an update) nothing of the read-out is asked.
    void noRepeatsOutsideTheApplication()
    {
        Session session;
        attach(session);
        session.start(3, false);
        session.firmwareReported(true);
        session.sendReadOut();
        mSent.clear();
        for (int i = 0; i < 40; ++i) {
            mNow += 1000;
            session.tick(true, true, false, true);
            session.tick(true, false, true, true);
            session.answered();
        }
        mSent.removeAll(QStringLiteral("ver\n"));
        QCOMPARE(mSent, QStringList());
        QCOMPARE(session.heldGroups(), Session::AllGroups);
    }

    // Where the poll tells nothing, "ver" does: a device that does not answer is asked which
    // firmware runs (it may have restarted into its bootloader unheard), and a watched device
    // that runs no application is asked in place of the poll, which it does not answer, so that
    // its silence shows. Not while nothing may be asked, nor where nothing is watched.
    void firmwareAskedWhereThePollTellsNothing()
    {
        Session session;
        attach(session);
        QSignalSpy silence(&session, &Session::SilenceChanged);
        const auto run = [&](int count, bool watched, bool asking, bool application, bool answer) {
            for (int i = 0; i < count; ++i) {
                mNow += 1000;
                session.tick(watched, asking, application, true);
                if (answer)
                    session.answered();
            }
        };
        const QStringList twice = {"ver\n", "ver\n"};
        session.start(3, false);
        session.firmwareReported(true);
        run(9, true, true, true, true);
        QCOMPARE(mSent, QStringList());

        // The application falls silent: asked every three ticks until it answers.
        run(Session::NoAnswerLimitMs / 1000, true, true, true, false);
        QCOMPARE(silence.size(), 1);
        mSent.clear();
        run(6, true, true, true, false);
        QCOMPARE(mSent, twice);
        mSent.clear();
        session.answered();
        run(9, true, true, true, true);
        QCOMPARE(mSent, QStringList());

        // The bootloader answers "ver" only: asked every three ticks, and silent when it stops.
        session.start(3, true);
        session.firmwareReported(false);
        run(6, true, true, false, true);
        QCOMPARE(mSent, twice);
        mSent.clear();
        silence.clear();
        run(Session::NoAnswerLimitMs / 1000, true, true, false, false);
        QCOMPARE(silence.size(), 1);
        QVERIFY(session.isSilent());
        mSent.clear();

        // During an update nothing is asked, though the silence is seen.
        silence.clear();
        session.answered();
        run(Session::NoAnswerLimitMs / 1000 + 3, true, false, false, false);
        QCOMPARE(mSent, QStringList());
        QCOMPARE(silence.size(), 2);
        QVERIFY(session.isSilent());

        // The bootloader on USB is not watched, and not asked.
        session.start(2, false);
        session.firmwareReported(false);
        run(9, false, true, false, false);
        QCOMPARE(mSent, QStringList());
        QVERIFY(!session.isSilent());
    }

    // "ver" is asked again every three ticks until the device tells its firmware; a firmware
    // other than the one it told before in the session means that it has restarted.
    void firmwareQuestion()
    {
        Session session;
        attach(session);
        session.start(3, false);
        QVERIFY(session.firmwareQuestionOpen());
        ticks(session, 7);
        QCOMPARE(mSent, QStringList({"ver\n", "ver\n"}));
        mSent.clear();
        QVERIFY(!session.firmwareReported(true));
        QVERIFY(!session.firmwareReported(true));
        ticks(session, 7);
        QCOMPARE(mSent, QStringList());
        QVERIFY(session.firmwareReported(false));

        session.stop();
        QVERIFY(!session.firmwareQuestionOpen());
        ticks(session, 7);
        QCOMPARE(mSent, QStringList());
    }

    // Polled and silent for five seconds: the device does not answer, and every group is held
    // until its first line; a device that is not polled is not watched.
    void answerWatch()
    {
        Session session;
        attach(session);
        QSignalSpy silence(&session, &Session::SilenceChanged);
        session.start(1, false);
        reportAllBut(session, 0);

        for (int i = 0; i < 20; ++i) {
            mNow += 1000;
            session.tick(false, true, true, true);
        }
        QCOMPARE(silence.size(), 0);

        session.tick(true, true, true, true);
        mNow += Session::NoAnswerLimitMs - 1;
        session.tick(true, true, true, true);
        QCOMPARE(silence.size(), 0);
        mNow += 1;
        session.tick(true, true, true, true);
        QCOMPARE(silence.size(), 1);
        QCOMPARE(silence.takeFirst().first().toBool(), true);
        QVERIFY(session.isSilent());
        QCOMPARE(session.heldGroups(), Session::AllGroups);
        mNow += 60000;
        session.tick(true, true, true, true);
        QCOMPARE(silence.size(), 0);

        session.answered();
        QCOMPARE(silence.size(), 1);
        QCOMPARE(silence.takeFirst().first().toBool(), false);
        QCOMPARE(session.heldGroups(), 0u);

        // A new session starts unheard-of, not silent.
        mNow += 60000;
        session.tick(true, true, true, true);
        QVERIFY(session.isSilent());
        silence.clear();
        session.start(1, true);
        QVERIFY(!session.isSilent());
        QCOMPARE(silence.size(), 0);
        mNow += Session::NoAnswerLimitMs;
        session.tick(true, true, true, true);
        QVERIFY(!session.isSilent());
    }
};

QTEST_GUILESS_MAIN(tst_DeviceSession)
#include "tst_devicesession.moc"
