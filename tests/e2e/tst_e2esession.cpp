// A user's whole session with one device, step after step, each step starting from what the one
// before left: connected over TCP (the clock set by itself), every settings page edited and
// written, the network settings sent, an application update over TCP, a microphone calibration,
// a history day shown and exported, settings saved and loaded back, factory defaults, the device
// on USB while TCP is up, unplugged and plugged back, and a bootloader update over USB. Each step
// checks what the user sees, what the device got and what it ends up holding.
#include "cservicecode.h"
#include "dialogcalibrate.h"
#include "hexfixture.h"
#include "pageactions.h"
#include "pagestate.h"
#include "qsoundpressuregraph.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace SessionChecks;

namespace {

constexpr const char *ServiceCode = "7391";
constexpr int SystemPage = 6;
constexpr int UpdatePages = 3;
// A reboot, its new connection and the read-out after it.
constexpr int ReadOutAfterRebootMs = 30000;

} // namespace

class tst_E2eSession : public QObject
{
    Q_OBJECT

private:
    WindowFixture mFixture;
    QTemporaryDir mDir;
    // Where the current step's device messages begin.
    int mStepStart = 0;
    // What the pages showed and the device held at the end of the last step that changed them.
    QMap<QString, QString> mPages;
    QMap<QString, QString> mHeld;
    QList<int> mProgress;
    qint64 mBuiltAt = 0;

    void beginStep()
    {
        // A dialog of the last step may have taken the activation, which typing needs.
        mFixture.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mFixture.window()));
        mStepStart = mFixture.deviceMessages().size();
        mFixture.prompts.clear();
        mFixture.fileDialogs.clear();
    }
    QStringList stepCommands() const { return commandsSince(mFixture, mStepStart); }

    template<typename T>
    T *field(const char *name) const
    {
        T *widget = mFixture.widget<T>(name);
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }
    void click(const char *button) { field<QAbstractButton>(button)->click(); }
    // The lines of the file that `button` saves when the user names it `name` in the dialog;
    // empty when there is no such file.
    QList<QByteArray> savedLines(const char *button, const QString &name)
    {
        const QString file = mDir.filePath(name);
        mFixture.fileAnswers.enqueue(file);
        click(button);
        QFile saved(file);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll().split('\n') : QList<QByteArray>();
    }

    // A firmware update through the two buttons, back in the application and read out again.
    void updateThroughTheButtons(bool application, int seed)
    {
        const QByteArray image = HexFixture::pattern(UpdatePages * cSimDevice::PageSize, seed);
        const QString file =
                writeImage(mDir.path(), application ? "app.hex" : "boot.hex", application, image);
        const int pagesBefore = mFixture.device.pagesWritten();
        mProgress.clear();
        mFixture.expectReadOut();
        mFixture.fileAnswers.enqueue(file);
        click("pushButtonLoadHexFile");
        QCOMPARE(field<QLineEdit>("lineEditHexFileName")->text(), file);
        click("pushButtonUpdateFirmware");
        QVERIFY(mFixture.waitForReadOut(ReadOutAfterRebootMs));
        // The end is told once the application reports its version.
        QTRY_COMPARE_WITH_TIMEOUT(mFixture.prompts.size(), 1, 15000);
        QCOMPARE(mFixture.prompts.first().kind, PromptRequest::Information);
        QCOMPARE(mFixture.prompts.first().title, QStringLiteral("Firmware updated"));

        const quint32 base =
                application ? cSimDevice::ApplicationStart : cSimDevice::BootloaderStart;
        QVERIFY(mFixture.device.flash(base, image.size()) == image);
        QCOMPARE(mFixture.device.pagesWritten() - pagesBefore, UpdatePages);
        QCOMPARE(mFixture.device.mode(), cSimDevice::ApplicationMode);
        QVERIFY(mFixture.device.applicationValid());
        QStringList commands = stepCommands();
        // Over TCP the device's start-up line names no version: it is asked after the read-out.
        if (commands.endsWith(QStringLiteral("ver")))
            commands.removeLast();
        QCOMPARE(pageMessages(commands).size(), UpdatePages);
        QCOMPARE(badPageCrcs(commands), QStringList());
        // Nothing but the update and the read-out after it: no setting was written.
        QCOMPARE(settingsWrites(commands), QStringList());
        QVERIFY2(commands.endsWith(readOut().last()),
                 qPrintable(commands.join(QStringLiteral(", "))));
        // The bar went to the end with the last page, and back to 0 with the end message.
        QVERIFY2(mProgress.contains(100), qPrintable(QString::number(mProgress.size())));
        QCOMPARE(field<QProgressBar>("progressBarFirmwareUpdate")->value(), 0);
        QCOMPARE(mFixture.prompts.size(), 1);
        QCOMPARE(field<QStackedWidget>("stackedWidgetControls")->currentIndex(), SystemPage);
        QCOMPARE(mFixture.controlsMismatches(mFixture.window().connectionState(), false),
                 QStringList());
        // The settings came through the update untouched, and the pages show them again.
        VERIFY_SAME(mHeld, deviceHolds(mFixture.device));
        VERIFY_SAME(mPages, pagesShown(mFixture.window()));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(mDir.isValid());
        QVERIFY(PageState::apply(mFixture.device));
        QString error;
        QVERIFY2(cServiceCode::store(mFixture.iniFileName(), QLatin1String(ServiceCode), &error),
                 qPrintable(error));
        // The device's clock runs 61 s behind the computer's.
        mFixture.device.setClockOffset(-61);
        QVERIFY(mFixture.startModule());
        mBuiltAt = QDateTime::currentSecsSinceEpoch();
        MainWindow &window = mFixture.build();
        connect(field<QProgressBar>("progressBarFirmwareUpdate"), &QProgressBar::valueChanged, this,
                [this](int value) { mProgress << value; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Found on the network and read out; the clock 61 s off is set by itself.
    void connectOverTcp()
    {
        QVERIFY(mFixture.waitForReadOut());
        QCOMPARE(mFixture.window().connectionState(), StateTcpApplication);
        QCOMPARE(connectionLabel(mFixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
        QCOMPARE(mFixture.controlsMismatches(StateTcpApplication, false), QStringList());

        // The clock command follows the time zone's answer, after the read-out sent before it.
        const QRegularExpression clockCommand(QStringLiteral("^stime "));
        QTRY_COMPARE(commandsSince(mFixture, 0).filter(clockCommand).size(), 1);
        QStringList commands = commandsSince(mFixture, 0);
        const QStringList clock = commands.filter(clockCommand);
        const qint64 sent = clock.first().mid(6).toLongLong();
        QVERIFY(sent >= mBuiltAt && sent <= QDateTime::currentSecsSinceEpoch());
        commands.removeAll(clock.first());
        QCOMPARE(commands, QStringList("ver") + readOut());
        QVERIFY(qAbs(mFixture.device.deviceUtc() - QDateTime::currentSecsSinceEpoch()) <= 2);
        // The live page shows the device's corrected clock with the next poll.
        QTRY_COMPARE_WITH_TIMEOUT(
                field<QLineEdit>("lineEditDateValue")->text(),
                QDateTime::fromSecsSinceEpoch(mFixture.device.deviceLocal(), Qt::UTC)
                        .toString(QStringLiteral("dd/MM/yyyy")),
                5000);

        // One field of each page, as the device holds it.
        QCOMPARE(PageActions::shown(field<QWidget>("spinBoxLimiterMaxA")), QStringLiteral("95"));
        QCOMPARE(PageActions::shown(field<QWidget>("spinBoxLeqValueMaximum_2")),
                 QStringLiteral("102"));
        QCOMPARE(PageActions::shown(field<QWidget>("comboBoxExtDisplayType")),
                 QStringLiteral("KMV-X9"));
        QCOMPARE(PageActions::shown(field<QWidget>("spinBoxReduction_1")),
                 QString::number(PageState::slotReduction(0, 0)));
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditBypassName_1")),
                 QStringLiteral("Carnival"));
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditCompany")),
                 QStringLiteral("ACME Events"));
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditSerialNumber")),
                 QLatin1String(cSimDevice::DefaultSerialNumber));
        QCOMPARE(mFixture.prompts.size(), 0);
    }

    // Every settings page edited as a user does; the device gets one line per group and holds
    // the new values. Its clock now runs exactly 60 s ahead, which is left alone.
    void editEveryPage()
    {
        beginStep();
        mFixture.device.setClockOffset(60);
        int zoneReplies = 0;
        const QMetaObject::Connection counter =
                countSent(mFixture.device, "cfg=*&timezone=", zoneReplies);

        // The service page opens with the code.
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("lineEditService"),
                                           QLatin1String(ServiceCode)));
        click("pushButtonServicePassword");
        QVERIFY(!field<QWidget>("groupBoxSerialNumber")->isHidden());
        QVERIFY(!field<QWidget>("groupBoxMicSensitivity")->isHidden());

        QVERIFY(PageActions::typeAndCommit(field<QWidget>("spinBoxLimiterMaxA"), "101"));
        PageActions::choose(field<QComboBox>("comboBoxDisplayTopLeft"), 5);
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("spinBoxLeqValueMaximum_2"), "99"));
        PageActions::choose(field<QComboBox>("comboBoxExtDisplayBar"), 4);
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("spinBoxReduction_1"), "7"));
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("lineEditBypassName_1"), "Kermis"));
        PageActions::press(field<QAbstractButton>("checkBoxDst"));
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("lineEditSetSerialNumber"), "000777"));
        PageActions::press(field<QAbstractButton>("pushButtonSaveSerialNumber"));

        const cSimDevice &device = mFixture.device;
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(device, "system=*&device", "serial_number"),
                                  QStringLiteral("000777"), 10000);
        QTRY_COMPARE(storedAt(device, "timeslots=*&_bypass", "0/name"), QStringLiteral("Kermis"));
        QCOMPARE(storedAt(device, "limiter=*&settings", "allowed_levels/a"), QStringLiteral("101"));
        QCOMPARE(device.storedValue("display=*&all"), QStringLiteral("0x0b0f0305"));
        QCOMPARE(storedAt(device, "display=*&settings", "1/max"), QStringLiteral("99"));
        QCOMPARE(storedAt(device, "display=*&external", "bar"), QStringLiteral("Leq2"));
        QCOMPARE(storedAt(device, "timeslots=*&slots", "1"), QStringLiteral("7"));
        QCOMPARE(storedAt(device, "cfg=*&timezone", "use_dst"), QStringLiteral("1"));

        // The owner page goes with its own button.
        // Typed with a letter beyond ASCII, which the device gets as UTF-8.
        auto *company = field<QLineEdit>("lineEditCompany");
        QVERIFY(PageActions::typeAndCommit(company, QStringLiteral("Caf")));
        company->setFocus();
        QTRY_VERIFY(company->hasFocus());
        company->end(false);
        QTest::sendKeyEvent(QTest::Click, company, Qt::Key_Eacute, QString::fromUtf8("é"),
                            Qt::NoModifier);
        QTest::keyClicks(company, QStringLiteral(" Zuid"));
        company->clearFocus();
        click("pushButtonUpdateOwner");
        QTRY_COMPARE(device.storedValue("admin=*&owner").section(',', 0, 0),
                     QString::fromUtf8("[Café Zuid"));

        QStringList written = settingsWrites(stepCommands());
        written.sort();
        QCOMPARE(written,
                 QStringList({"admin=*&owner", "cfg=*&timezone", "display=*&all",
                              "display=*&external", "display=*&settings", "limiter=*&settings",
                              "system=*&device", "timeslots=*&_bypass", "timeslots=*&slots"}));
        // Nothing but those writes: in particular no clock command for a clock 60 s off, which
        // the time zone's answer to its write reported.
        QCOMPARE(stepCommands().size(), written.size());
        disconnect(counter);
        QVERIFY(zoneReplies >= 1);
        QVERIFY(qAbs(device.deviceUtc() - QDateTime::currentSecsSinceEpoch() - 60) <= 1);
        QCOMPARE(mFixture.prompts.size(), 0);
    }

    // The network settings go after the question, and the device reboots into them.
    void networkSettings()
    {
        beginStep();
        auto *send = field<QAbstractButton>("pushButtonSendTcpSettings");
        QVERIFY(PageActions::typeAndCommit(field<QWidget>("lineEditGatewayAddress"),
                                           "192.168.001.254"));
        QVERIFY(send->isEnabled());
        mFixture.expectReadOut();
        send->click();
        QCOMPARE(mFixture.prompts.size(), 1);
        QCOMPARE(mFixture.prompts.first().kind, PromptRequest::Question);
        QCOMPARE(mFixture.prompts.first().title, QStringLiteral("TCP settings are modified"));
        QVERIFY(mFixture.waitForReadOut(ReadOutAfterRebootMs));

        QCOMPARE(storedAt(mFixture.device, "usr=*&setup", "gw"), QStringLiteral("192.168.1.254"));
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditGatewayAddress")),
                 QStringLiteral("192.168.001.254"));
        const QStringList commands = stepCommands();
        QCOMPARE(settingsWrites(commands), QStringList("usr=*&setup"));
        QCOMPARE(commands.mid(1), QStringList("reboot") + readOut());
        QCOMPARE(connectionLabel(mFixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
        mPages = pagesShown(mFixture.window());
        mHeld = deviceHolds(mFixture.device);
    }

    void applicationUpdateOverTcp()
    {
        beginStep();
        updateThroughTheButtons(true, 5);
        QCOMPARE(mFixture.window().connectionState(), StateTcpApplication);
    }

    // The microphone is calibrated from the device's live readings, one per poll; the device
    // then holds the new sensitivity and its correction as before.
    void microphoneCalibration()
    {
        beginStep();
        cSimDevice::LiveLevels levels = mFixture.device.liveLevels();
        levels.micMvPerPa = 12.3;
        levels.micA = 9400;
        mFixture.device.setLiveLevels(levels);
        const QString correction =
                storedAt(mFixture.device, "limiter=*&settings", "mic_correction");
        DialogCalibrate *dialog = calibrationDialog();
        QVERIFY(dialog);

        PageActions::press(field<QAbstractButton>("pushButtonMicSensitivity"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->infoText(), QStringLiteral("Please wait while calibrating..."));
        // Ten readings, a poll a second apart.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 40000);
        QTRY_COMPARE_WITH_TIMEOUT(
                storedAt(mFixture.device, "limiter=*&settings", "mic_sensitivity"),
                QStringLiteral("123"), 10000);
        QCOMPARE(storedAt(mFixture.device, "limiter=*&settings", "mic_correction"), correction);
        // The page shows it with the device's answer to the write.
        QTRY_COMPARE(PageActions::shown(field<QWidget>("doubleSpinBoxLimiterMicSensitivity")),
                     QStringLiteral("12.3"));

        // Measured with the correction off, then the result: the limiter group only.
        const QStringList commands = stepCommands();
        QVERIFY(!commands.isEmpty());
        QCOMPARE(settingsWrites(commands),
                 QVector<QString>(commands.size(), "limiter=*&settings").toList());
        QVERIFY2(commands.first().contains(QLatin1String("\"mic_correction\":0")),
                 qPrintable(commands.first()));
        // One notice: the new sensitivity.
        QCOMPARE(mFixture.prompts.size(), 1);
        QVERIFY2(mFixture.prompts.first().text.endsWith(QLatin1String("12.3 mV/Pa.")),
                 qPrintable(mFixture.prompts.first().text));
        mFixture.prompts.clear();
        mPages = pagesShown(mFixture.window());
        mHeld = deviceHolds(mFixture.device);
    }

    // Yesterday's events, then a history day shown and exported as CSV.
    void historyDay()
    {
        beginStep();
        click("pushButtonHistory");
        const QDate yesterday = QDate::currentDate().addDays(-1);
        auto *events = field<QTableWidget>("tableWidgetEventsLogging");
        click("radioButtonEventLogging");
        field<QDateEdit>("dateEditEventDate")->setDate(yesterday);
        QTRY_VERIFY_WITH_TIMEOUT(events->rowCount() >= 3, 10000);

        // The sample page asks for today's eight curves, then for the chosen day's.
        int curves = 0;
        const QMetaObject::Connection counter =
                countSent(mFixture.device, "logging=*&sample=", curves);
        click("radioButtonSampleLogging");
        QTRY_COMPARE_WITH_TIMEOUT(curves, int(QSoundPressureGraph::CurveCount), 20000);
        curves = 0;
        const QDate day = QDate::currentDate().addDays(-2);
        field<QDateEdit>("dateEditSampleDate")->setDate(day);
        QTRY_COMPARE_WITH_TIMEOUT(curves, int(QSoundPressureGraph::CurveCount), 20000);
        disconnect(counter);

        const QList<QByteArray> lines = savedLines("pushButtonExportGraph", "day.csv");
        // Two header lines, a blank one, the column line, 1440 minutes, and the last line end.
        QCOMPARE(lines.size(), 4 + 1440 + 1);
        QCOMPARE(lines.at(0), "Date;" + day.toString("dd-MM-yyyy").toUtf8());
        QCOMPARE(lines.at(1), QByteArray("Serial Number;000777"));
        QVERIFY(lines.at(4).startsWith("00:00:00;"));
        QVERIFY(lines.at(4 + 1439).startsWith("23:59:00;"));

        const QStringList commands = stepCommands();
        QCOMPARE(settingsWrites(commands), QStringList());
        for (const QString &command : commands)
            QVERIFY2(command.startsWith(QLatin1String("logging=*&sample="))
                             || command.startsWith(QLatin1String("events=")),
                     qPrintable(command));
        QCOMPARE(mFixture.prompts.size(), 0);

        // Away from the history pages, whose days are read whole: the sessions of the steps
        // after this one have nothing of them to ask again.
        click("radioButtonLimiter");
        QVERIFY(!field<QWidget>("pageHistory")->isVisibleTo(&mFixture.window()));
    }

    // Saved; then a limit changed; the file loaded back shows the saved limit again without a
    // write, and the next edit of the group sends the loaded values with it.
    void settingsSavedAndLoaded()
    {
        beginStep();
        const QList<QByteArray> lines = savedLines("pushButtonSaveSettings", "site.w57");
        QCOMPARE(lines.size(), 12);
        QVERIFY(lines.at(0).startsWith("limiter=*&settings="));
        QVERIFY(lines.at(0).contains("\"a\":101"));

        QVERIFY(PageActions::typeAndCommit(field<QWidget>("spinBoxLimiterMaxA"), "103"));
        QTRY_COMPARE_WITH_TIMEOUT(
                storedAt(mFixture.device, "limiter=*&settings", "allowed_levels/a"),
                QStringLiteral("103"), 10000);
        // The device's answer to the write has reached the window (a poll answer after it has),
        // so it cannot come after the loaded file and take its place.
        QVERIFY(pollShown(mFixture));

        mFixture.fileAnswers.enqueue(mDir.filePath("site.w57"));
        click("pushButtonLoadSettings");
        // The load tells what it put on the pages, and that the device was sent nothing.
        QCOMPARE(mFixture.prompts.size(), 1);
        QCOMPARE(mFixture.prompts.first().kind, PromptRequest::Information);
        QVERIFY2(
                mFixture.prompts.first().text.startsWith(QLatin1String("10 of 10 settings groups")),
                qPrintable(mFixture.prompts.first().text));
        mFixture.prompts.clear();
        VERIFY_SAME(mPages, pagesShown(mFixture.window()));
        QCOMPARE(storedAt(mFixture.device, "limiter=*&settings", "allowed_levels/a"),
                 QStringLiteral("103"));

        QVERIFY(PageActions::typeAndCommit(field<QWidget>("spinBoxLimiterMaxReduction"), "17"));
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(mFixture.device, "limiter=*&settings", "max_reduction"),
                                  QStringLiteral("17"), 10000);
        QCOMPARE(storedAt(mFixture.device, "limiter=*&settings", "allowed_levels/a"),
                 QStringLiteral("101"));
        // Two writes, both the user's edits: the load itself wrote nothing.
        QCOMPARE(stepCommands().size(), 2);
        QCOMPARE(settingsWrites(stepCommands()),
                 QStringList({"limiter=*&settings", "limiter=*&settings"}));
        QCOMPARE(mFixture.prompts.size(), 0);
        mPages = pagesShown(mFixture.window());
        mHeld = deviceHolds(mFixture.device);
    }

    // After the question the device restores its defaults and reboots; the pages then show the
    // defaults, and nothing of the earlier settings goes back to the device.
    void factoryDefaults()
    {
        beginStep();
        cSimDevice factory;
        factory.handleMessage(QStringLiteral("fact"));
        QMap<QString, QString> defaults = deviceHolds(factory);
        // The device's identity and network stay what they were.
        defaults.insert("system=*&device", mHeld.value("system=*&device"));
        defaults.insert("usr=*&setup", mHeld.value("usr=*&setup"));

        mFixture.expectReadOut();
        click("pushButtonDefaultParameters");
        QCOMPARE(mFixture.prompts.size(), 1);
        QCOMPARE(mFixture.prompts.first().title, QStringLiteral("Default settings"));
        QVERIFY(mFixture.waitForReadOut(ReadOutAfterRebootMs));
        QCOMPARE(stepCommands(), QStringList({"fact", "reboot"}) + readOut());
        VERIFY_SAME(defaults, deviceHolds(mFixture.device));

        const cSimDevice &device = mFixture.device;
        QCOMPARE(PageActions::shown(field<QWidget>("spinBoxLimiterMaxA")),
                 storedAt(device, "limiter=*&settings", "allowed_levels/a"));
        QCOMPARE(PageActions::shown(field<QWidget>("spinBoxReduction_1")),
                 storedAt(device, "timeslots=*&slots", "1"));
        QCOMPARE(device.storedValue("timeslots=*&_bypass"), QStringLiteral("[]"));
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditBypassName_1")), QString());
        QCOMPARE(PageActions::shown(field<QWidget>("lineEditCompany")), QString());
        mPages = pagesShown(mFixture.window());
        mHeld = deviceHolds(mFixture.device);
    }

    // The device on USB while TCP is up: TCP is dropped, the device read out over USB, and the
    // pages show the same device.
    void usbComesWhileTcpIsUp()
    {
        beginStep();
        QSignalSpy tcpGone(&mFixture.server, &cSimTcpServer::clientDisconnected);
        mFixture.expectReadOut();
        mFixture.plugInUsb();
        QVERIFY(mFixture.waitForReadOut());
        QVERIFY(tcpGone.count() == 1 || tcpGone.wait(5000));
        QCOMPARE(mFixture.window().connectionState(), StateUsbApplication);
        QCOMPARE(connectionLabel(mFixture), QStringLiteral("KMV-7: connected [USB - Application]"));
        QCOMPARE(stepCommands(), QStringList("ver") + readOut());
        VERIFY_SAME(mPages, pagesShown(mFixture.window()));
        VERIFY_SAME(mHeld, deviceHolds(mFixture.device));
    }

    // With the network gone too, the unplugged device leaves the window disconnected; plugged
    // back, it is read out again and nothing was written.
    void unplugAndPlugBack()
    {
        beginStep();
        mFixture.stopModule();
        mFixture.unplugUsb();
        QTRY_COMPARE_WITH_TIMEOUT(mFixture.window().connectionState(), StateDisconnected, 5000);
        QCOMPARE(connectionLabel(mFixture), QStringLiteral("KMV-7 disconnected"));
        QCOMPARE(mFixture.controlsMismatches(StateDisconnected, false), QStringList());

        mFixture.expectReadOut();
        mFixture.plugInUsb();
        QVERIFY(mFixture.waitForReadOut());
        QCOMPARE(mFixture.window().connectionState(), StateUsbApplication);
        QCOMPARE(mFixture.controlsMismatches(StateUsbApplication, false), QStringList());
        QCOMPARE(stepCommands(), QStringList("ver") + readOut());
        VERIFY_SAME(mPages, pagesShown(mFixture.window()));
        VERIFY_SAME(mHeld, deviceHolds(mFixture.device));
    }

    void bootloaderUpdateOverUsb()
    {
        beginStep();
        updateThroughTheButtons(false, 9);
        QCOMPARE(mFixture.window().connectionState(), StateUsbApplication);
    }

    // In the whole session the clock was set once, when it was 61 s off.
    void clockSetOnce()
    {
        QCOMPARE(commandsSince(mFixture, 0).filter(QRegularExpression("^stime ")).size(), 1);
    }
};

QTEST_MAIN(tst_E2eSession)
#include "tst_e2esession.moc"
