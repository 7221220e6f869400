// What the window knows of a device ends whenever the device may have restarted or been swapped:
// after a reboot, factory defaults or a firmware update behind a TCP link that stays up, after a
// silence behind the same module, and when the USB cable goes to another unit. Each time the
// device is read again, its pages are held until then, and nothing of what was known before
// reaches it: not through an edit, a running calibration or a backup.
#include "dialogcalibrate.h"
#include "hexfixture.h"
#include "hidapidouble.h"
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace SessionChecks;

namespace {

constexpr const char *TimeSlotsItem = "timeslots=*&slots";
constexpr const char *SlotsQuestion = "timeslots=*&slots=?";
// Sunday's third reduction, which the device holds differently after the events, and its second,
// which the user changes: on the page and in the device's table.
constexpr const char *ThirdReduction = "spinBoxReduction_3";
constexpr const char *SecondReduction = "spinBoxReduction_2";
constexpr int ThirdReductionEntry = 5;
constexpr int SecondReductionEntry = 3;
// The table of the page state with another third reduction, as changed on the device.
QString changedTable()
{
    return PageState::timeSlotTable({{ThirdReductionEntry, 17}});
}

QString entry(const cSimDevice &device, int index)
{
    return storedAt(device, TimeSlotsItem, QStringLiteral(",%1").arg(index));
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

// The user changes Sunday's second reduction; true once `device` holds it.
bool secondReductionWritten(WindowFixture &fixture, cSimDevice &device, const QString &value)
{
    return PageActions::typeAndCommit(fixture.widget<QWidget>(SecondReduction), value)
            && WindowFixture::waitFor([&] { return entry(device, SecondReductionEntry) == value; },
                                      10000);
}

} // namespace

class tst_E2eRestarts : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    // A small application update through the System page's two buttons.
    void updateFirmware(WindowFixture &fixture)
    {
        const QString file = writeImage(mDir.path(), "app.hex", true,
                                        HexFixture::pattern(4 * cSimDevice::PageSize, 7));
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(mDir.isValid());
    }

    void answerLostAfterRestart_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("reboot") << "reboot";
        QTest::newRow("factory defaults") << "factory defaults";
        QTest::newRow("firmware update") << "firmware update";
    }

    // Over TCP the module keeps the link through the device's restart, and the device may hold
    // other values afterwards. One answer of the read-out after it is lost: it is asked again,
    // its page is held until then and shows the device's values, and an edit writes them with
    // the change, not the values of before.
    void answerLostAfterRestart()
    {
        QFETCH(QString, event);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(pollShown(fixture));
        const QString before = entry(fixture.device, ThirdReductionEntry);
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>(ThirdReduction)), before);

        int asked = 0;
        countReceived(fixture.device, SlotsQuestion, asked);
        fixture.device.dropReplyTo(SlotsQuestion);
        QString after;
        if (event == QLatin1String("factory defaults")) {
            cSimDevice factory;
            factory.handleMessage(QStringLiteral("fact"));
            after = entry(factory, ThirdReductionEntry);
            fixture.widget<QAbstractButton>("pushButtonDefaultParameters")->click();
        } else {
            // Changed on the device meanwhile: it holds another table after its restart.
            QVERIFY(fixture.device.setStoredValue(TimeSlotsItem, changedTable()));
            after = entry(fixture.device, ThirdReductionEntry);
            if (event == QLatin1String("reboot"))
                fixture.widget<QAbstractButton>("pusbhButtonReboot")->click();
            else
                updateFirmware(fixture);
        }
        QVERIFY(after != before);

        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(PageActions::shown(fixture.widget<QWidget>(ThirdReduction)),
                                  after, 10000);
        QTRY_VERIFY(PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxTimeSlots")));
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);

        QStringList writes;
        recordWrites(fixture.device, cSimDevice::Tcp, writes);
        QVERIFY(secondReductionWritten(fixture, fixture.device, "4"));
        QCOMPARE(entry(fixture.device, ThirdReductionEntry), after);
        QVERIFY(pollsAnswered(fixture.device, cSimDevice::Tcp, 3));
        QCOMPARE(settingsWrites(writes), QStringList {TimeSlotsItem});
        // The factory defaults' question and its notice once the device is read again; the
        // update's end.
        QStringList titles;
        for (const PromptRequest &prompt : qAsConst(fixture.prompts))
            titles << prompt.title;
        QStringList told;
        if (event == QLatin1String("factory defaults"))
            told = QStringList {"Default settings", "Default settings"};
        else if (event == QLatin1String("firmware update"))
            told = QStringList {"Firmware updated"};
        QCOMPARE(titles, told);
    }

    void anotherUnitAfterSilence_data()
    {
        QTest::addColumn<bool>("cableMoved"); // else the same device, restarted unheard
        QTest::newRow("the module's cable moved to another unit") << true;
        QTest::newRow("the device restarted without its start-up line") << false;
    }

    // The window showed "no answer"; then a device answers behind the same module, which may
    // not be the one read before. It is read out, its pages held until then, and the next edit
    // writes its own table with the change, nothing of the first unit's.
    void anotherUnitAfterSilence()
    {
        QFETCH(bool, cableMoved);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        cSimDevice other;
        other.setLevelsMoving(false);
        cSimDevice &next = cableMoved ? other : fixture.device;
        QVERIFY(connectOver(fixture, Tcp));
        QVERIFY(pollShown(fixture));
        const QString first = entry(fixture.device, ThirdReductionEntry);

        fixture.device.setSilent(true);
        QTRY_COMPARE_WITH_TIMEOUT(connectionLabel(fixture),
                                  QStringLiteral("KMV-7: no answer [TCP - Applicaton]"), 15000);
        QVERIFY(!PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxTimeSlots")));
        int systemAnswers = 0;
        countSent(next, "system=*&device=", systemAnswers);
        if (cableMoved) {
            fixture.server.moveCable(&other);
        } else {
            QVERIFY(fixture.device.setStoredValue(TimeSlotsItem, changedTable()));
            fixture.device.setSilent(false);
        }
        const QString shown = entry(next, ThirdReductionEntry);
        QVERIFY(shown != first);

        QTRY_COMPARE_WITH_TIMEOUT(connectionLabel(fixture),
                                  QStringLiteral("KMV-7: connected [TCP - Applicaton]"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(systemAnswers > 0, 10000);
        QTRY_COMPARE(PageActions::shown(fixture.widget<QWidget>(ThirdReduction)), shown);
        QTRY_VERIFY(PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxTimeSlots")));

        QStringList writes;
        recordWrites(next, cSimDevice::Tcp, writes);
        QVERIFY(secondReductionWritten(fixture, next, "4"));
        QCOMPARE(entry(next, ThirdReductionEntry), shown);
        QVERIFY(pollsAnswered(next, cSimDevice::Tcp, 3));
        QCOMPARE(settingsWrites(writes), QStringList {TimeSlotsItem});
    }

    // The pages of a device that stays silent after the link came back are held: they show what
    // the device reported over the connection before.
    void silentAfterReconnect()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(connectOver(fixture, Tcp));
        fixture.device.setSilent(true);
        fixture.server.dropClient();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateDisconnected, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateTcpApplication, 10000);
        // The device has been asked which firmware runs, twice, without an answer.
        int asked = 0;
        countReceived(fixture.device, "ver", asked);
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 1, 10000);
        for (const char *name :
             {"groupBoxLimiterSettings", "groupBoxTimeSlots", "groupBoxBypass", "groupBoxLeqValue1",
              "groupBoxOwner", "groupBoxNetwork", "comboBoxTimezone"})
            QVERIFY2(!PageActions::ownEnabled(fixture.widget<QWidget>(name)), name);
        QVERIFY(!PageActions::typeAndCommit(fixture.widget<QWidget>(SecondReduction), "4"));
    }

    // The read-out gave up on a group and told the user; the group is asked again slowly, and
    // its page comes back with the device's answer, without another notice.
    void givenUpGroupComesBack()
    {
        WindowFixture fixture;
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.readOutSlowRepeatMs = 1000; };
        QVERIFY(PageState::apply(fixture.device));
        int asked = 0;
        countReceived(fixture.device, SlotsQuestion, asked);
        // The read-out's four questions and the first one asked slowly.
        for (int answer = 0; answer < 5; ++answer)
            fixture.device.dropReplyTo(SlotsQuestion);
        QVERIFY(connectOver(fixture, Tcp));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        QCOMPARE(fixture.prompts.first().title, QStringLiteral("Settings not read"));
        QVERIFY(!PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxTimeSlots")));

        QTRY_VERIFY_WITH_TIMEOUT(
                PageActions::ownEnabled(fixture.widget<QWidget>("groupBoxTimeSlots")), 20000);
        QCOMPARE(asked, 6);
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>(ThirdReduction)),
                 entry(fixture.device, ThirdReductionEntry));
        QCOMPARE(fixture.controlsMismatches(StateTcpApplication, false), QStringList());
        QVERIFY(pollsAnswered(fixture.device, cSimDevice::Tcp, 3));
        QCOMPARE(asked, 6);
        QCOMPARE(fixture.prompts.size(), 1);
    }

    // A calibration runs while the USB cable goes to another unit: it ends, the dialog says so,
    // and nothing of the first unit's microphone settings reaches the second.
    void calibrationWhenTheUnitChanges()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        cSimDevice other;
        other.setLevelsMoving(false);
        for (cSimDevice *device : {&fixture.device, &other}) {
            cSimDevice::LiveLevels levels = device->liveLevels();
            levels.micMvPerPa = 12.3;
            levels.micA = 9400;
            device->setLiveLevels(levels);
        }
        // Another unit, by its serial number.
        QString system = other.storedValue(QStringLiteral("system=*&device"));
        system.replace(QLatin1String(cSimDevice::DefaultSerialNumber), QLatin1String("K00999"));
        QVERIFY(other.setStoredValue(QStringLiteral("system=*&device"), system));
        const QString limiter = other.storedValue("limiter=*&settings");
        QStringList writes;
        recordWrites(other, cSimDevice::Usb, writes);

        MainWindow &window = fixture.build({"-cal"});
        fixture.plugInUsb();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(fixture.waitForReadOut());
        DialogCalibrate *dialog = calibrationDialog();
        QVERIFY(dialog);
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonMicSensitivity"));
        QVERIFY(dialog->isVisible());
        QVERIFY(pollsAnswered(fixture.device, cSimDevice::Usb, 2));

        fixture.unplugUsb();
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateDisconnected, 5000);
        HidapiDouble::attach(&other);
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateUsbApplication, 5000);
        QVERIFY(dialog->infoText().startsWith(
                QStringLiteral("Calibration cancelled: the KMV-7 was connected anew")));
        // Once the other unit has reported itself, the dialog names the one to check.
        QTRY_VERIFY_WITH_TIMEOUT(
                dialog->infoText().contains(QStringLiteral("the unit %1 that was calibrated")
                                                    .arg(cSimDevice::DefaultSerialNumber)),
                10000);
        // Longer than the ten readings a calibration takes.
        QVERIFY(pollsAnswered(other, cSimDevice::Usb, 14));
        QCOMPARE(writes, QStringList());
        QCOMPARE(other.storedValue("limiter=*&settings"), limiter);

        // Leaving the dialog sends nothing either.
        PageActions::press(dialog->findChild<QAbstractButton *>("pushButtonCancel"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(pollsAnswered(other, cSimDevice::Usb, 3));
        QCOMPARE(writes, QStringList());
    }

    // A backup made after another unit was plugged in holds what that unit reported, and an
    // empty line for the group it has not: nothing of the unit before.
    void backupAfterTheUnitChanged()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        cSimDevice other;
        other.setLevelsMoving(false);
        other.setReplyValueOverride(TimeSlotsItem, QStringLiteral("{"));
        int systemAnswers = 0;
        countSent(other, "system=*&device=", systemAnswers);
        QVERIFY(connectOver(fixture, Usb));
        fixture.unplugUsb();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateDisconnected, 5000);
        HidapiDouble::attach(&other);
        QTRY_VERIFY_WITH_TIMEOUT(systemAnswers > 0, 10000);
        QVERIFY(pollsAnswered(other, cSimDevice::Usb, 1));

        const QString path = QDir(mDir.path()).filePath(QStringLiteral("unit.w57"));
        fixture.fileAnswers.enqueue(path);
        fixture.widget<QAbstractButton>("pushButtonSaveSettings")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.at(3), QString());
        QCOMPARE(lines.at(9), "system=*&device=" + other.storedValue("system=*&device"));
        QCOMPARE(lines.at(0), "limiter=*&settings=" + other.storedValue("limiter=*&settings"));
        QVERIFY(!fixture.prompts.isEmpty());
        QCOMPARE(fixture.prompts.last().title, QStringLiteral("Settings saved in part"));
    }
};

QTEST_MAIN(tst_E2eRestarts)
#include "tst_e2erestarts.moc"
