// What the device did not report is never written to it: a group whose every answer at the
// read-out is lost or unreadable, a key missing from an answer, and the edits still waiting for
// the write-back when another device, or the same one over another link, comes up. A read-out
// answer that is lost once is asked for again; one that never comes is told to the user, and its
// page is disabled.
#include "hidapidouble.h"
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace SessionChecks;

namespace {

constexpr const char *TimeSlotsItem = "timeslots=*&slots";

// Types `value` into the limiter page's maximum reduction and waits until the device holds it.
bool maxReductionWritten(WindowFixture &fixture, const QString &value)
{
    return PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxReduction"), value)
            && WindowFixture::waitFor(
                    [&] { return storedAt(fixture.device, LimiterItem, "max_reduction") == value; },
                    10000);
}

} // namespace

class tst_E2eReadOut : public QObject
{
    Q_OBJECT

private:
    QMap<QString, QString> mReference;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        mReference = referencePages();
        QVERIFY(!mReference.isEmpty());
    }

    void groupNeverReported_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("lost"); // else unreadable
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("controls"); // what cannot be used

        QTest::newRow("display settings") << "display=*&settings" << false << "Display"
                                          << QStringList {"groupBoxLeqValue1", "groupBoxLeqValue2"};
        QTest::newRow("display settings, answers lost")
                << "display=*&settings" << true << "Display"
                << QStringList {"groupBoxLeqValue1", "groupBoxLeqValue2"};
        QTest::newRow("external display") << "display=*&external" << false << "Display"
                                          << QStringList {"groupBoxExternalDisplay"};
        QTest::newRow("external display, answers lost") << "display=*&external" << true << "Display"
                                                        << QStringList {"groupBoxExternalDisplay"};
        QTest::newRow("time zone") << "cfg=*&timezone" << false << "TimeSlots"
                                   << QStringList {"comboBoxTimezone", "checkBoxDst"};
    }

    // Every answer of the device to one group's question is unreadable or lost: the window asks a
    // few times, then tells the user which page it could not read and disables its controls; an
    // edit of another page writes that page's group alone, not what the unread page started with.
    // Once the device reports the group after all, its controls can be used again.
    void groupNeverReported()
    {
        QFETCH(QString, item);
        QFETCH(bool, lost);
        QFETCH(QString, page);
        QFETCH(QStringList, controls);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        // Without the device's running clock.
        const QString held = deviceHolds(fixture.device).value(item);
        if (lost) {
            // The read-out's question and the three asked again.
            for (int answer = 0; answer < 4; ++answer)
                fixture.device.dropReplyTo(item + "=?");
        } else {
            fixture.device.setReplyValueOverride(item, QStringLiteral("[{"));
        }
        QVERIFY(connectOver(fixture, Tcp));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
        QVERIFY2(fixture.prompts.first().text.endsWith(": " + page + "."),
                 qPrintable(fixture.prompts.first().text));
        QCOMPARE(fixture.deviceMessages().count(item + "=?"), 4);
        for (const QString &name : controls)
            QVERIFY2(!PageActions::ownEnabled(fixture.widget<QWidget>(name.toLatin1())),
                     qPrintable(name));
        QVERIFY(PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxLimiterSettings")));

        const int start = fixture.deviceMessages().size();
        QVERIFY(maxReductionWritten(fixture, "17"));
        QVERIFY(pollShown(fixture));
        QCOMPARE(settingsWrites(commandsSince(fixture, start)), QStringList {LimiterItem});
        QCOMPARE(deviceHolds(fixture.device).value(item), held);
        QCOMPARE(fixture.prompts.size(), 1);

        fixture.device.clearReplyValueOverrides();
        fixture.report(item);
        QCOMPARE(fixture.controlsMismatches(StateTcpApplication, false), QStringList());
        for (const QString &name : controls)
            QVERIFY2(PageActions::ownEnabled(fixture.widget<QWidget>(name.toLatin1())),
                     qPrintable(name));
    }

    // The owner information has not been read when the user presses its Update button: the
    // fields would replace what the device holds without the user having seen it. Nothing is
    // sent, and the user is told.
    void ownerNotReadIsNotSent()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        const QString held = fixture.device.storedValue("admin=*&owner");
        fixture.device.setReplyValueOverride("admin=*&owner", QStringLiteral("[a,b]"));
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(QMetaObject::invokeMethod(&fixture.window(), "on_pushButtonUpdateOwner_clicked"));
        QCOMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().title, QStringLiteral("Owner information not sent"));
        QVERIFY(pollShown(fixture));
        QCOMPARE(fixture.deviceMessages().filter("admin=*&owner=[").size(), 0);
        QCOMPARE(fixture.device.storedValue("admin=*&owner"), held);
    }

    void answerLostOnce_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("TCP") << int(Tcp);
        QTest::newRow("USB") << int(Usb);
    }

    // One answer of the read-out is lost: the window asks for that group again, its page's
    // controls held from the first question until the device has answered, and the pages show
    // the whole device without a word to the user and without a write.
    void answerLostOnce()
    {
        QFETCH(int, link);

        const QString question = QStringLiteral("display=*&settings=?");
        int asked = 0;
        QList<bool> usable; // the Leq group's state at each question
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.dropReplyTo(question);
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message == question && ++asked <= 2)
                        usable << fixture.widget<QWidget>("groupBoxLeqValue1")->isEnabled();
                });
        QVERIFY(connectOver(fixture, Link(link)));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 10000);
        QCOMPARE(usable, QList<bool>({false, false}));
        QVERIFY(pollShown(fixture));
        VERIFY_SAME(mReference, pagesShown(fixture.window()));
        QCOMPARE(settingsWrites(fixture.deviceMessages()), QStringList());
        QCOMPARE(fixture.prompts.size(), 0);
        QVERIFY(fixture.controlsMismatches(fixture.window().connectionState(), false).isEmpty());
    }

    // The device answers the display settings' question once with an empty list: that is no
    // answer of the group. The window asks again, and a Leq edit after the device's real answer
    // writes its Leq2 of 20 minutes, not the seconds the page started with.
    void unreadableAnswerIsAskedAgain()
    {
        const QString item = QStringLiteral("display=*&settings");
        int asked = 0;
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setReplyValueOverride(item, QStringLiteral("[]"), 1);
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message == item + "=?")
                        ++asked;
                });
        QVERIFY(connectOver(fixture, Tcp));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 10000);
        QVERIFY(pollShown(fixture));
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("spinBoxLeqValueCalc_2")),
                 QStringLiteral("20"));

        const int start = fixture.deviceMessages().size();
        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLeqValueMaximum_1"),
                                           "91"));
        QVERIFY(WindowFixture::waitFor(
                [&] { return storedAt(fixture.device, item, "0/max") == "91"; }, 10000));
        QCOMPARE(settingsWrites(commandsSince(fixture, start)), QStringList {item});
        QCOMPARE(storedAt(fixture.device, item, "1/timeunit"), QStringLiteral("m"));
        QCOMPARE(storedAt(fixture.device, item, "1/timespan"), QStringLiteral("20"));
        QCOMPARE(fixture.prompts.size(), 0);
    }

    // An answer without the maximum levels unticks both of their boxes; the next edit of the page
    // writes what the user changed and not the two boxes' echo, which would switch both limits
    // off.
    void keyMissingFromAnAnswer()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(pollShown(fixture));
        QJsonObject limiter =
                QJsonDocument::fromJson(fixture.device.storedValue(LimiterItem).toUtf8()).object();
        limiter.remove(QStringLiteral("allowed_levels"));
        fixture.device.setReplyValueOverride(
                LimiterItem,
                QString::fromUtf8(QJsonDocument(limiter).toJson(QJsonDocument::Compact)));

        // The device's answer to this write has no maximum levels.
        const int start = fixture.deviceMessages().size();
        QVERIFY(maxReductionWritten(fixture, "17"));
        QVERIFY(pollShown(fixture));
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("checkBoxLimiterMaxA")),
                 QStringLiteral("unchecked"));

        QVERIFY(maxReductionWritten(fixture, "16"));
        const QStringList writes = commandsSince(fixture, start);
        QCOMPARE(settingsWrites(writes), QStringList({LimiterItem, LimiterItem}));
        QVERIFY2(!writes.last().contains("allowed_levels"), qPrintable(writes.last()));
        QCOMPARE(storedAt(fixture.device, LimiterItem, "allowed_levels/a_enabled"),
                 QStringLiteral("1"));
        QCOMPARE(storedAt(fixture.device, LimiterItem, "allowed_levels/a"), QStringLiteral("95"));
    }

    void editOfTheDeviceBefore_data()
    {
        QTest::addColumn<bool>("anotherUnit");
        QTest::newRow("the same device on USB while TCP is up") << false;
        QTest::newRow("another unit plugged in at once") << true;
    }

    // An edit still waits for the write-back when the link changes: from TCP to USB, or from one
    // unit on USB to another plugged in at once. Nothing of it reaches the device over the link
    // that came up, not even while that device's own table has not arrived yet; the pages show
    // what that device holds, and the user is told to check the page whose edit was dropped.
    void editOfTheDeviceBefore()
    {
        QFETCH(bool, anotherUnit);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        cSimDevice other;
        other.setLevelsMoving(false);
        cSimDevice &next = anotherUnit ? other : fixture.device;
        const QString table = next.storedValue(TimeSlotsItem);
        QStringList writes;
        recordWrites(next, cSimDevice::Usb, writes);

        QVERIFY(connectOver(fixture, anotherUnit ? Usb : Tcp));
        QVERIFY(pollShown(fixture));
        next.dropReplyTo(QString(TimeSlotsItem) + "=?");
        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxReduction_1"), "3"));
        if (anotherUnit) {
            fixture.unplugUsb();
            QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateDisconnected, 500);
            HidapiDouble::attach(&other);
        } else {
            fixture.plugInUsb();
        }
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateUsbApplication, 5000);
        QVERIFY(pollsAnswered(next, cSimDevice::Usb, 4));

        QCOMPARE(writes, QStringList());
        if (anotherUnit)
            QCOMPARE(next.storedValue(TimeSlotsItem), table);
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("spinBoxReduction_1")),
                 storedAt(next, TimeSlotsItem, ",1"));
        QTRY_COMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().title, QStringLiteral("Changes not confirmed"));
        QVERIFY(fixture.prompts.first().text.contains(
                fixture.widget<QAbstractButton>("radioButtonTimeSlots")->text()));
    }
};

QTEST_MAIN(tst_E2eReadOut)
#include "tst_e2ereadout.moc"
