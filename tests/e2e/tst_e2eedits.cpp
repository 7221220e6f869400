// What a page shows is what the window writes: an edit of the user survives every answer of a
// slow device that crosses it, and the changes a new device session drops before the device has
// reported them back are told, once the device has been read again.
#include "cdevicesession.h"
#include "csettingsfile.h"
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLineEdit>
#include <QtTest>

using namespace SessionChecks;

namespace {

constexpr const char *TimeSlotsItem = "timeslots=*&slots";
constexpr const char *DroppedTitle = "Changes not confirmed";
// A device that takes its time over every answer.
constexpr int SlowReplyMs = 600;

QWidget *field(WindowFixture &fixture, const char *name)
{
    return fixture.widget<QWidget>(name);
}

// The notices that named dropped changes.
QList<PromptRequest> droppedNotices(const WindowFixture &fixture)
{
    QList<PromptRequest> notices;
    for (const PromptRequest &prompt : fixture.prompts) {
        if (prompt.title == QLatin1String(DroppedTitle))
            notices << prompt;
    }
    return notices;
}

// Counts the messages `device` receives that start with `prefix`.
QMetaObject::Connection countReceived(cSimDevice &device, const QString &prefix, int &count)
{
    return QObject::connect(&device, &cSimDevice::messageReceived, &device,
                            [prefix, &count](cSimDevice::Channel, const QString &message) {
                                if (message.startsWith(prefix))
                                    ++count;
                            });
}

} // namespace

class tst_E2eEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void editBetweenTheLimiterAnswers_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("TCP") << int(Tcp);
        QTest::newRow("USB") << int(Usb);
    }

    // The read-out asks the limiter settings twice. The first answer lets the user at the page;
    // an edit made before the second answer arrives stays on the page and reaches the device.
    void editBetweenTheLimiterAnswers()
    {
        QFETCH(int, link);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setReplyDelay(SlowReplyMs);
        int limiterAnswers = 0;
        countSent(fixture.device, QLatin1String(LimiterItem) + '=', limiterAnswers);
        if (link == Tcp)
            QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        if (link == Usb)
            fixture.plugInUsb();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(WindowFixture::waitFor(
                [&] { return PageActions::ownEnabled(field(fixture, "groupBoxLimiterSettings")); },
                20000));
        QCOMPARE(limiterAnswers, 1);
        QVERIFY(PageActions::typeAndCommit(field(fixture, "spinBoxLimiterMaxReduction"), "9"));
        const int answersAtTheEdit = limiterAnswers;

        QVERIFY(fixture.waitForReadOut(30000));
        QVERIFY(WindowFixture::waitFor(
                [&] { return storedAt(fixture.device, LimiterItem, "max_reduction") == "9"; },
                20000));
        // The edit was made between the two answers, and the page still shows it.
        QCOMPARE(answersAtTheEdit, 1);
        QVERIFY(limiterAnswers >= 2);
        QCOMPARE(PageActions::shown(field(fixture, "spinBoxLimiterMaxReduction")), QString("9"));
        QVERIFY(droppedNotices(fixture).isEmpty());
    }

    void editWhileTheWritesAnswerIsOnItsWay_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<QString>("secondField");
        QTest::addColumn<QString>("secondPath");
        // The second field is committed only once the answer to the first write has reached
        // the window: the answer comes while the user types.
        QTest::addColumn<bool>("typing");

        for (const int link : {int(Tcp), int(Usb)}) {
            const char *linkName = link == Tcp ? "TCP" : "USB";
            QTest::addRow("limiter, %s", linkName)
                    << link << LimiterItem << "spinBoxLimiterMaxReduction"
                    << "max_reduction"
                    << "spinBoxLimiterTimeUntilSanction"
                    << "time_till_sanction" << false;
            QTest::addRow("time slots, %s", linkName)
                    << link << TimeSlotsItem << "spinBoxReduction_2"
                    << ",3"
                    << "spinBoxReduction_3"
                    << ",5" << false;
        }
        QTest::newRow("limiter, the answer while the user types")
                << int(Tcp) << LimiterItem << "spinBoxLimiterMaxReduction"
                << "max_reduction"
                << "spinBoxLimiterTimeUntilSanction"
                << "time_till_sanction" << true;
        QTest::newRow("time slots, the answer while the user types")
                << int(Usb) << TimeSlotsItem << "spinBoxReduction_2"
                << ",3"
                << "spinBoxReduction_3"
                << ",5" << true;
    }

    // The user types into one field and, as soon as its write has reached the slow device, into
    // another of the same group: the device's answer to the first write does not undo the
    // second edit, which goes out at the next save.
    void editWhileTheWritesAnswerIsOnItsWay()
    {
        QFETCH(int, link);
        QFETCH(QString, item);
        QFETCH(QString, firstField);
        QFETCH(QString, firstPath);
        QFETCH(QString, secondField);
        QFETCH(QString, secondPath);
        QFETCH(bool, typing);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Link(link)));
        fixture.device.setReplyDelay(SlowReplyMs);
        int writes = 0;
        countReceived(fixture.device, item + '=', writes);
        int answers = 0;
        countSent(fixture.device, item + '=', answers);

        QVERIFY(PageActions::typeAndCommit(field(fixture, qPrintable(firstField)), "21"));
        QVERIFY(WindowFixture::waitFor([&] { return writes == 1; }, 10000));
        QWidget *second = field(fixture, qPrintable(secondField));
        QVERIFY(PageActions::typeInto(second, "22"));
        if (typing) {
            // The answer reaches the window, and the poll after it, before the user is done.
            QVERIFY(WindowFixture::waitFor([&] { return answers == 1; }, 10000));
            QVERIFY(pollShown(fixture));
            QCOMPARE(PageActions::shown(second), QString("22"));
        }
        second->clearFocus();

        QVERIFY2(WindowFixture::waitFor(
                         [&] { return storedAt(fixture.device, item, secondPath) == "22"; }, 20000),
                 qPrintable(storedAt(fixture.device, item, "")));
        QCOMPARE(storedAt(fixture.device, item, firstPath), QString("21"));
        QVERIFY(pollsAnswered(fixture.device, link == Tcp ? cSimDevice::Tcp : cSimDevice::Usb, 2));
        QCOMPARE(PageActions::shown(field(fixture, qPrintable(firstField))), QString("21"));
        QCOMPARE(PageActions::shown(field(fixture, qPrintable(secondField))), QString("22"));
    }

    void newBypassRowTakesTheTypedName_data()
    {
        QTest::addColumn<bool>("slow"); // the device's answer to the new row comes while typing
        QTest::newRow("typed at once") << false;
        QTest::newRow("typed while the device answers") << true;
    }

    // The user ticks the row after the last one, clicks into its name and types: the name is
    // what was typed, not the new row's name with the typing after it, also when the device's
    // answer to the row arrives meanwhile.
    void newBypassRowTakesTheTypedName()
    {
        QFETCH(bool, slow);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Tcp));
        const QString bypass = QStringLiteral("timeslots=*&_bypass");
        const int rows =
                QJsonDocument::fromJson(fixture.device.storedValue(bypass).toUtf8()).array().size();
        if (slow)
            fixture.device.setReplyDelay(SlowReplyMs);
        int answers = 0;
        countSent(fixture.device, bypass + '=', answers);

        auto *tick = fixture.widget<QAbstractButton>(
                qPrintable(QStringLiteral("checkBoxBypassEnabled_%1").arg(rows + 1)));
        tick->setFocus();
        PageActions::press(tick);
        auto *name = fixture.widget<QLineEdit>(
                qPrintable(QStringLiteral("lineEditBypassName_%1").arg(rows + 1)));
        QTRY_VERIFY(name->isEnabled());
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 4, name->height() / 2));
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "Sum");
        if (slow)
            QVERIFY(WindowFixture::waitFor([&] { return answers == 1; }, 10000));
        QVERIFY(pollShown(fixture));
        QTest::keyClicks(name, "mer");
        QCOMPARE(name->text(), QString("Summer"));
        name->clearFocus();

        const QString path = QStringLiteral("%1/name").arg(rows);
        QVERIFY2(WindowFixture::waitFor(
                         [&] { return storedAt(fixture.device, bypass, path) == "Summer"; }, 15000),
                 qPrintable(storedAt(fixture.device, bypass, "")));
    }

    void valueThePageCannotShowStays_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("held"); // in the device's group, in place of PageState's
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed"); // empty: Down and then Up
        QTest::addColumn<QString>("otherField"); // edited after it, so the group is written
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");

        const QString leq = QStringLiteral("display=*&settings");
        QTest::newRow("Leq span 90 min shown as 60, down and up")
                << leq << R"("timespan":20,"timeunit":"m")"
                << R"("timespan":90,"timeunit":"m")"
                << "spinBoxLeqValueCalc_2"
                << ""
                << "spinBoxLeqValueMaximum_2"
                << "1/timespan" << QStringList();
        QTest::newRow("mic correction 3.5 dB shown as 3, down and up")
                << LimiterItem << R"("mic_correction":30)"
                << R"("mic_correction":35)"
                << "spinBoxLimiterMicCorrection"
                << ""
                << "spinBoxLimiterMaxReduction"
                << "mic_correction" << QStringList();
        QTest::newRow("mic correction 20 dB shown as 12, typed again")
                << LimiterItem << R"("mic_correction":30)"
                << R"("mic_correction":200)"
                << "spinBoxLimiterMicCorrection"
                << "12"
                << "spinBoxLimiterMaxReduction"
                << "mic_correction" << QStringList();
        QTest::newRow("output attenuation -40.5 shown as -40, typed again")
                << LimiterItem << R"("output_att":-40)"
                << R"("output_att":-405)"
                << "spinBoxLimiterOutputAtt"
                << "-40"
                << "spinBoxLimiterMaxReduction"
                << "output_att" << QStringList();
        QTest::newRow("mic sensitivity 30.0 shown as 25.0, typed again")
                << LimiterItem << R"("mic_sensitivity":125)"
                << R"("mic_sensitivity":300)"
                << "doubleSpinBoxLimiterMicSensitivity"
                << "25.0"
                << "spinBoxLimiterMaxReduction"
                << "mic_sensitivity" << QStringList {"-cal"};
    }

    // The device holds a value its page cannot show exactly, and the page shows it cut. Whatever
    // the user does in that field that ends on the value shown is no edit: the next write of the
    // group, caused by another field, carries the device's own value.
    void valueThePageCannotShowStays()
    {
        QFETCH(QString, item);
        QFETCH(QString, held);
        QFETCH(QString, replaced);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, otherField);
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QString group = storedAt(fixture.device, item, "");
        QVERIFY2(group.contains(held), qPrintable(group));
        group.replace(held, replaced);
        QVERIFY(fixture.device.setStoredValue(item, group));
        const QString deviceValue = storedAt(fixture.device, item, path);
        QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build(arguments);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(fixture.waitForReadOut());

        QWidget *cut = field(fixture, qPrintable(fieldName));
        const QString shown = PageActions::shown(cut);
        QVERIFY(typed.isEmpty() ? PageActions::keysAndCommit(cut, QKeySequence("Down, Up"))
                                : PageActions::typeAndCommit(cut, typed));
        QCOMPARE(PageActions::shown(cut), shown);
        QStringList writes;
        recordWrites(fixture.device, cSimDevice::Tcp, writes);
        QVERIFY(PageActions::typeAndCommit(field(fixture, qPrintable(otherField)), "99"));

        QVERIFY(WindowFixture::waitFor([&] { return !writes.isEmpty(); }, 10000));
        QCOMPARE(settingsWrites(writes), QStringList {item});
        QCOMPARE(storedAt(fixture.device, item, path), deviceValue);
    }

    void droppedChangesAreTold_data()
    {
        QTest::addColumn<QString>("change"); // what the user does before the session starts anew
        QTest::addColumn<QString>("event"); // what starts it
        QTest::addColumn<bool>("told");

        QTest::newRow("an edit, written in a silence") << "edit"
                                                       << "silence" << true;
        QTest::newRow("an edit in its save period, then the start-up line")
                << "edit"
                << "start-up line" << true;
        QTest::newRow("a file loaded, then the start-up line") << "load"
                                                               << "start-up line" << true;
        QTest::newRow("nothing changed") << ""
                                         << "start-up line" << false;
    }

    // A new session drops the changes the device has not reported back, as it may be another
    // unit or have lost them: they are not sent again, and once the device has been read, one
    // notice names their page.
    void droppedChangesAreTold()
    {
        QFETCH(QString, change);
        QFETCH(QString, event);
        QFETCH(bool, told);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setAnnounceOnBoot(true);
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(pollShown(fixture));
        const QString held = storedAt(fixture.device, LimiterItem, "max_reduction");
        QVERIFY(held != "9");

        const QString file = fixture.folder() + "/settings.w57";
        if (change == QLatin1String("load")) {
            QString limiter = QStringLiteral("limiter=*&settings=")
                    + QString::fromLatin1(PageState::LimiterSettings);
            limiter.replace(QStringLiteral("\"max_reduction\":18"),
                            QStringLiteral("\"max_reduction\":9"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(cSettingsFile::encode({limiter}));
            out.close();
        }

        int limiterWrites = 0;
        const QString write = QLatin1String(LimiterItem) + QStringLiteral("={");
        countReceived(fixture.device, write, limiterWrites);
        int systemAnswers = 0;
        countSent(fixture.device, "system=*&device=", systemAnswers);

        if (event == QLatin1String("silence")) {
            // The device takes the write but its answers are lost, and the window sees none.
            fixture.device.setSilent(true);
            QVERIFY(PageActions::typeAndCommit(field(fixture, "spinBoxLimiterMaxReduction"), "9"));
            QVERIFY(WindowFixture::waitFor([&] { return limiterWrites == 1; }, 10000));
            QTRY_COMPARE_WITH_TIMEOUT(connectionLabel(fixture),
                                      QStringLiteral("KMV-7: no answer [TCP - Applicaton]"), 15000);
            fixture.device.setSilent(false);
        } else {
            if (change == QLatin1String("edit")) {
                QVERIFY(PageActions::typeAndCommit(field(fixture, "spinBoxLimiterMaxReduction"),
                                                   "9"));
            } else if (change == QLatin1String("load")) {
                fixture.fileAnswers.enqueue(file);
                fixture.widget<QAbstractButton>("pushButtonLoadSettings")->click();
                QCOMPARE(PageActions::shown(field(fixture, "spinBoxLimiterMaxReduction")),
                         QString("9"));
            }
            // The device restarts on its own, within the edit's 2 s, and says so.
            fixture.device.handleMessage(QStringLiteral("reboot"));
        }

        // Read again: the page shows what the device holds.
        QVERIFY(WindowFixture::waitFor([&] { return systemAnswers > 0; }, 20000));
        QVERIFY(fixture.waitForReadOut(20000));
        const QString holds = storedAt(fixture.device, LimiterItem, "max_reduction");
        QTRY_COMPARE(PageActions::shown(field(fixture, "spinBoxLimiterMaxReduction")), holds);
        QVERIFY(pollsAnswered(fixture.device, cSimDevice::Tcp, 3));

        const QList<PromptRequest> notices = droppedNotices(fixture);
        QCOMPARE(notices.size(), told ? 1 : 0);
        if (told)
            QVERIFY2(notices.first().text.contains(
                             fixture.widget<QAbstractButton>("radioButtonLimiter")->text()),
                     qPrintable(notices.first().text));
        // Nothing was sent again on its own.
        QCOMPARE(limiterWrites, event == QLatin1String("silence") ? 1 : 0);
    }

    // The user reads the notice for longer than the device may be silent: behind the open box
    // the window still takes the device's answers in, and does not show it as not answering.
    void deviceHeardWhileTheNoticeIsOpen()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setAnnounceOnBoot(true);
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(pollShown(fixture));
        int readingOpen = 0;
        bool silentBehindTheBox = false;
        fixture.answer = [&](const PromptRequest &request) {
            if (request.title != QLatin1String(DroppedTitle))
                return true;
            ++readingOpen;
            // As the box's own event loop runs while it is open.
            silentBehindTheBox = WindowFixture::waitFor(
                    [&] { return connectionLabel(fixture).contains(QLatin1String("no answer")); },
                    cDeviceSession::NoAnswerLimitMs + 2000);
            return true;
        };
        QVERIFY(PageActions::typeAndCommit(field(fixture, "spinBoxLimiterMaxReduction"), "9"));
        fixture.device.handleMessage(QStringLiteral("reboot"));

        QTRY_COMPARE_WITH_TIMEOUT(readingOpen, 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(droppedNotices(fixture).size() == 1, 15000);
        QVERIFY(!silentBehindTheBox);
    }
};

QTEST_MAIN(tst_E2eEdits)
#include "tst_e2eedits.moc"
