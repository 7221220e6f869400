// The device's answer to a written edit goes wrong: none at all, lost, malformed JSON, JSON of the
// wrong kind, or later than the write-back delay. Each case ends with both of the user's edits on
// the device, the pages showing what it holds, and nothing else written. And a device that does
// not answer which firmware runs is asked again until it does, as is one whose settings cannot be
// read at the read-out.
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QtTest>

using namespace SessionChecks;

namespace {

enum Answer { NoReply, LostReply, MalformedJson, WrongKind, LateAnswer };

} // namespace

class tst_E2eAnswers : public QObject
{
    Q_OBJECT

private:
    // What the pages show of the device in its page state, read out without a fault.
    QMap<QString, QString> mReference;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        mReference = referencePages();
        QVERIFY(!mReference.isEmpty());
    }

    void badAnswer_data()
    {
        QTest::addColumn<int>("answer");

        QTest::newRow("no reply") << int(NoReply);
        QTest::newRow("missing acknowledgement") << int(LostReply);
        QTest::newRow("malformed JSON") << int(MalformedJson);
        QTest::newRow("wrong kind of JSON") << int(WrongKind);
        // Later than the write-back delay.
        QTest::newRow("late reply") << int(LateAnswer);
    }

    // The device's answer to a written edit goes wrong, then the device answers right again:
    // the user's next edit of the same page reaches the device as well, and the pages show what
    // it holds.
    void badAnswer()
    {
        QFETCH(int, answer);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Tcp, 10000));
        QVERIFY(pollShown(fixture));
        const int start = fixture.deviceMessages().size();
        int limiterAnswers = 0;
        countSent(fixture.device, QString(LimiterItem) + '=', limiterAnswers);
        const int answersBefore = limiterAnswers;
        switch (answer) {
        case NoReply:
            fixture.device.setSilent(true);
            break;
        case LostReply:
            fixture.device.dropReplyTo(QString(LimiterItem) + '=');
            break;
        case MalformedJson:
            fixture.device.setReplyValueOverride(LimiterItem,
                                                 QStringLiteral(R"({"allowed_levels":{"a":1)"));
            break;
        case WrongKind:
            fixture.device.setReplyValueOverride(LimiterItem, QStringLiteral("[101]"));
            break;
        case LateAnswer:
            fixture.device.setReplyDelay(2500);
            break;
        }

        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxA"), "101"));
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, LimiterItem, "allowed_levels/a"),
                                  QStringLiteral("101"), 10000);
        fixture.device.setSilent(false);
        fixture.device.clearReplyValueOverrides();
        if (answer == LateAnswer)
            QTRY_VERIFY_WITH_TIMEOUT(limiterAnswers > answersBefore, 10000);
        fixture.device.setReplyDelay(0);
        QVERIFY(pollShown(fixture));
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("spinBoxLimiterMaxA")),
                 QStringLiteral("101"));

        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxReduction"),
                                           "17"));
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, LimiterItem, "max_reduction"),
                                  QStringLiteral("17"), 10000);
        QVERIFY(pollShown(fixture));
        QCOMPARE(storedAt(fixture.device, LimiterItem, "allowed_levels/a"), QStringLiteral("101"));
        QMap<QString, QString> expected = mReference;
        expected.insert("spinBoxLimiterMaxA", "101");
        expected.insert("spinBoxLimiterMaxReduction", "17");
        VERIFY_SAME(expected, pagesShown(fixture.window()));
        const QStringList commands = commandsSince(fixture, start);
        QCOMPARE(settingsWrites(commands), QStringList({LimiterItem, LimiterItem}));
        QCOMPARE(commands.size(), 2);
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
        QCOMPARE(fixture.prompts.size(), 0);
    }

    void firmwareQuestionUnanswered_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("TCP") << int(Tcp);
        QTest::newRow("USB") << int(Usb);
    }

    // The device does not answer the question which firmware runs, then answers again: the
    // window asks once more, reads it out, and shows it.
    void firmwareQuestionUnanswered()
    {
        QFETCH(int, link);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setSilent(true);
        if (link == Tcp)
            QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        if (link == Usb)
            fixture.plugInUsb();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().contains("ver"), 10000);
        QCOMPARE(connectionLabel(fixture),
                 link == Tcp ? QStringLiteral("KMV-7: connected [TCP - ???]")
                             : QStringLiteral("KMV-7: connected [USB - Application]"));

        fixture.device.setSilent(false);
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), link == Tcp ? StateTcpApplication : StateUsbApplication);
        QCOMPARE(connectionLabel(fixture),
                 link == Tcp ? QStringLiteral("KMV-7: connected [TCP - Applicaton]")
                             : QStringLiteral("KMV-7: connected [USB - Application]"));
        QVERIFY(pollShown(fixture));
        VERIFY_SAME(mReference, pagesShown(window));
        QCOMPARE(settingsWrites(fixture.deviceMessages()), QStringList());
        QCOMPARE(fixture.prompts.size(), 0);
    }

    void unreadableGroupAtReadOut_data()
    {
        QTest::addColumn<bool>("readableLater");
        QTest::newRow("readable on a later try") << true;
        QTest::newRow("never readable") << false;
    }

    // The device's answers to the limiter settings at the read-out cannot be decoded. The window
    // asks again: once an answer can be read, the page shows the device and its edits are
    // written; while none can, the user is told after a few tries which page could not be read,
    // and its controls stay disabled and write nothing. The other pages show the device.
    void unreadableGroupAtReadOut()
    {
        QFETCH(bool, readableLater);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setReplyValueOverride(LimiterItem, QStringLiteral(R"({"mode":)"));
        QVERIFY(connectOver(fixture, Tcp));

        if (readableLater) {
            fixture.device.clearReplyValueOverrides();
            QTRY_COMPARE_WITH_TIMEOUT(
                    PageActions::shown(fixture.widget<QWidget>("spinBoxLimiterMaxA")),
                    mReference.value("spinBoxLimiterMaxA"), 10000);
            QVERIFY(pollShown(fixture));
            VERIFY_SAME(mReference, pagesShown(fixture.window()));
            QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxA"),
                                               "101"));
            QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, LimiterItem, "allowed_levels/a"),
                                      QStringLiteral("101"), 10000);
            QCOMPARE(settingsWrites(fixture.deviceMessages()), QStringList {LimiterItem});
            QCOMPARE(fixture.prompts.size(), 0);
            return;
        }

        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        QVERIFY2(fixture.prompts.first().text.contains("Limiter"),
                 qPrintable(fixture.prompts.first().text));
        QVERIFY(pollShown(fixture));
        QWidget *limiterPage = fixture.widget<QWidget>("spinBoxLimiterMaxA");
        while (limiterPage && limiterPage->parentWidget()->objectName() != "stackedWidgetControls")
            limiterPage = limiterPage->parentWidget();
        QVERIFY(limiterPage);
        QMap<QString, QString> expected = mReference;
        QMap<QString, QString> found = pagesShown(fixture.window());
        for (const QString &name : pagesShown(*limiterPage).keys()) {
            expected.remove(name);
            found.remove(name);
        }
        VERIFY_SAME(expected, found);
        for (const char *group : {"groupBoxLimiterMode", "groupBoxLimiterSettings",
                                  "groupBoxSanctionSettings", "groupBoxMicrophoneSettings"})
            QVERIFY2(!PageActions::ownEnabled(fixture.widget<QWidget>(group)), group);
        QVERIFY(!fixture.widget<QWidget>("spinBoxLimiterMaxA")->isEnabled());

        // The device is asked no more, and nothing of the page is written.
        QVERIFY(pollShown(fixture));
        QCOMPARE(fixture.deviceMessages().count("limiter=*&settings=?"), 5);
        QCOMPARE(settingsWrites(fixture.deviceMessages()), QStringList());
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
        QCOMPARE(fixture.prompts.size(), 1);
    }
};

QTEST_MAIN(tst_E2eAnswers)
#include "tst_e2eanswers.moc"
