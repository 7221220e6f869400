// The buttons of the system, service, owner and information pages against the simulated device
// over TCP: the exact line each one sends, the factory-defaults question in the real message box,
// the owner line's states and length limit, the serial numbers through the write-back, the
// calibration start, the firmware file choice with its three warnings and their reasons and an
// update started through the buttons, and the web page setting.
#include "cfwupdater.h"
#include "deviceprotocol.h"
#include "dialogcalibrate.h"
#include "fwupdatefixture.h"
#include "hexfixture.h"
#include "logcapture.h"
#include "pagestate.h"
#include "windowfixture.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

const QStringList OwnerFieldNames = {"lineEditCompany", "lineEditLocation", "lineEditContact",
                                     "lineEditTitle",   "lineEditStreet",   "lineEditZipCode",
                                     "lineEditCity",    "lineEditCountry",  "lineEditPhone",
                                     "lineEditWebsite", "lineEditEmail"};

// The lines the window emitted after the first `from`, polls left out.
QStringList sentSince(const WindowFixture &fixture, int from)
{
    QStringList sent = fixture.windowMessages().mid(from);
    sent.removeAll(QString::fromLatin1(DeviceProtocol::PollLine));
    return sent;
}

} // namespace

class tst_WindowSystem : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    // Clicks a push button by object name, but first checks that it exists and is enabled. The
    // button name is the failure message, so a failed check says which button it was.
    void click(WindowFixture &fixture, const char *button)
    {
        auto *widget = fixture.widget<QPushButton>(button);
        QVERIFY2(widget, button);
        QVERIFY2(widget->isEnabled(), button);
        widget->click();
    }

private slots:
    // The C locale fixes how numbers and dates are formatted, so the texts compared below do not
    // vary with the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row gives a button, the answer the prompt hook returns, the single line expected on the
    // wire (empty means nothing is sent) and how many questions are asked. Only factory defaults
    // asks, and its Cancel row must send nothing.
    void commandButtons_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("questions");

        // Rows that ask no question never reach the answer hook, so their accept value has no
        // effect on the result.
        QTest::newRow("reboot") << QByteArray("pusbhButtonReboot") << true
                                << QStringLiteral("reboot\n") << 0;
        // Without a question.
        QTest::newRow("clear memory")
                << QByteArray("pushButtonClearNvm") << false << QStringLiteral("flashclear\n") << 0;
        // The Ok and Cancel rows both expect exactly one question. Only the Ok row expects "fact"
        // to go out.
        QTest::newRow("factory defaults, Ok") << QByteArray("pushButtonDefaultParameters") << true
                                              << QStringLiteral("fact\n") << 1;
        QTest::newRow("factory defaults, Cancel")
                << QByteArray("pushButtonDefaultParameters") << false << QString() << 1;
    }

    // The window's side and the device's side are checked separately. The emitted lines are
    // compared right after the click, and the device's first received command is then waited for.
    void commandButtons()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        QFETCH(int, questions);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // This lambda answers every prompt with the row's accept value. fixture.prompts is where
        // the test then reads what was asked.
        fixture.answer = [accept](const PromptRequest &) { return accept; };
        // Clearing the device's log makes deviceCommands().value(0) the command from this click,
        // not one left from connecting.
        fixture.clearDeviceMessages();
        // The message count before the click is the `from` index for sentSince, so only lines
        // caused by the click are compared.
        const int before = fixture.windowMessages().size();

        click(fixture, button.constData());
        const QStringList sent = sentSince(fixture, before);
        // An empty expected string must mean an empty list, not a list holding one empty string.
        QCOMPARE(sent, expected.isEmpty() ? QStringList() : QStringList(expected));
        QCOMPARE(fixture.prompts.size(), questions);
        if (questions) {
            const PromptRequest &question = fixture.prompts.first();
            QCOMPARE(question.kind, PromptRequest::Question);
            QCOMPARE(question.buttons, PromptRequest::OkCancel);
            QCOMPARE(question.title, QStringLiteral("Default settings"));
            QCOMPARE(question.text, QStringLiteral("Do you want to load default settings?"));
        }
        // The device's recorded command is compared without the trailing newline, hence trimmed().
        // QTRY gives the TCP transfer time to arrive.
        if (!expected.isEmpty())
            QTRY_COMPARE(fixture.deviceCommands().value(0), expected.trimmed());
    }

    // Return and Enter are pressed on the real box and must not count as Ok. Only a mouse click on
    // Ok may send the command.
    void factoryDefaultsWithTheRealBox_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on Ok
        QTest::addColumn<bool>("sent");

        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Ok clicked") << 0 << true;
    }

    void factoryDefaultsWithTheRealBox()
    {
        // A stray key must not wipe the device: the question has no default button.
        QFETCH(int, key);
        QFETCH(bool, sent);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // Here the hook shows a real QMessageBox through WindowPrompts, so the box's own default
        // button and key handling are what is tested.
        fixture.answer = [](const PromptRequest &request) {
            return WindowPrompts::dialogs().message(request);
        };
        bool openAfterKey = false;
        // click() blocks inside the modal box's event loop. A zero-delay single shot therefore
        // runs while that loop spins and finds the box as the active modal widget.
        QTimer::singleShot(0, [&] {
            // The QPointer becomes null if a key closes and deletes the box, which is why every
            // later use checks it first.
            QPointer<QMessageBox> box =
                    qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!key) {
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                return;
            }
            // The key goes to the focused child when there is one, as a real keystroke would.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key(key));
            // This records whether the box survived the key. For Return and Enter the test
            // requires that it did.
            openAfterKey = box && box->isVisible();
            // Escape then closes the box as a cancel. If it is still visible, done(Abort) ends its
            // loop so that click() returns and the test cannot hang.
            if (box)
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(),
                                Qt::Key_Escape);
            if (box && box->isVisible())
                box->done(QMessageBox::Abort);
        });
        const int before = fixture.windowMessages().size();
        click(fixture, "pushButtonDefaultParameters");

        QCOMPARE(fixture.prompts.size(), 1);
        // On the Ok row the timer returns right after the mouse click, so openAfterKey stays
        // false.
        QCOMPARE(openAfterKey, key != 0);
        QCOMPARE(sentSince(fixture, before),
                 sent ? QStringList(QStringLiteral("fact\n")) : QStringList());
    }

    void factoryDefaultsWriteNothingBack()
    {
        // The rows the pages show are cleared when the device has restored its defaults; while
        // it takes longer to come back than the write-back delay, nothing of the old calendar
        // may go back to it.
        WindowFixture fixture;
        // The device starts with bypass rows stored. The "Carnival" check proves the window had
        // read them before the reset, so their later absence means something.
        QVERIFY(fixture.device.setStoredValue("timeslots=*&_bypass", PageState::BypassRows));
        QVERIFY(fixture.connectOverTcp());
        QCOMPARE(fixture.widget<QLineEdit>("lineEditBypassName_1")->text(), "Carnival");
        // The device is made to take longer to reboot than the window's write-back delay, which is
        // the case under test.
        fixture.device.setRebootDelay(4000);
        QSignalSpy rebooted(&fixture.device, &cSimDevice::rebootFinished);
        fixture.clearDeviceMessages();
        // expectReadOut is armed before the click, so the wait below is for the read-out that
        // follows the reboot.
        fixture.expectReadOut();
        click(fixture, "pushButtonDefaultParameters");
        QVERIFY(rebooted.wait(10000));
        QVERIFY(fixture.waitForReadOut(20000));

        QCOMPARE(fixture.widget<QLineEdit>("lineEditBypassName_1")->text(), QString());
        // "[]" still in the device's store shows the cleared rows were not written back over its
        // defaults.
        QCOMPARE(fixture.device.storedValue("timeslots=*&_bypass"), QStringLiteral("[]"));
        // Until the device is back, the window asks which firmware runs.
        QStringList commands = fixture.deviceCommands();
        // "ver" may go out any number of times while the device is down. Every copy is removed so
        // the rest can be compared exactly: fact, reboot, then the framed read-out lines in order.
        commands.removeAll(QStringLiteral("ver"));
        QCOMPARE(commands, QStringList({"fact", "reboot"})
                         + WindowFixture::framed(WindowFixture::ReadOutLines));
    }

    // In the USB row the device is set not to announce its boot, so the notice must come without
    // that announcement.
    void factoryDefaultsTold_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::newRow("TCP") << false;
        QTest::newRow("USB") << true;
    }

    // Once the device has restored its factory defaults, restarted and been read out again, a
    // notice says so; not before its settings have all come back.
    void factoryDefaultsTold()
    {
        QFETCH(bool, usb);

        WindowFixture fixture;
        fixture.device.setAnnounceOnBoot(!usb);
        QVERIFY(usb ? fixture.connectOverUsb() : fixture.connectOverTcp());
        // The groups the device has reported since its defaults were restored.
        QStringList reported;
        bool restored = false;
        // From the factory-reset line on, each reported line is cut to its first two '='-separated
        // fields. For example, "system=*&device={…}" becomes "system=*&device".
        connect(&fixture.device, &cSimDevice::lineSent, this,
                [&](cSimDevice::Channel, const QString &line) {
                    if (line == QLatin1String(cSimDevice::FactoryResetLine))
                        restored = true;
                    else if (restored && line.contains(QLatin1Char('=')))
                        reported << line.section(QLatin1Char('='), 0, 1);
                });
        QStringList reportedWhenTold;
        // When the Information notice arrives, the groups seen so far are snapshotted. Returning
        // true also answers the earlier factory-defaults question with Ok.
        fixture.answer = [&](const PromptRequest &request) {
            if (request.kind == PromptRequest::Information)
                reportedWhenTold = reported;
            return true;
        };
        fixture.expectReadOut();
        click(fixture, "pushButtonDefaultParameters");
        QCOMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Question);
        QVERIFY(fixture.waitForReadOut(20000));

        // The notice is the second prompt, after the question. The read-out and restart can take
        // several seconds, hence the 10 s timeout.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 2, 10000);
        const PromptRequest &notice = fixture.prompts.at(1);
        QCOMPARE(notice.kind, PromptRequest::Information);
        QCOMPARE(notice.title, QStringLiteral("Default settings"));
        QCOMPARE(notice.text, QStringLiteral("The KMV-7 has restored its factory defaults."));
        QVERIFY2(notice.informativeText.contains(QLatin1String("read again")),
                 qPrintable(notice.informativeText));
        // Every settings group of the read-out had come back when it was told.
        for (const QString &line : WindowFixture::framed(WindowFixture::ReadOutLines)) {
            const QString item = line.section(QLatin1Char('='), 0, 1);
            QVERIFY2(reportedWhenTold.contains(item), qPrintable(item));
        }
        // Told once.
        QTest::qWait(1500);
        // A second notice within 1.5 s would raise the count above two.
        QCOMPARE(fixture.prompts.size(), 2);
    }

    void syncTime()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // The device's clock is put an hour off, so the final check can only pass if the device
        // actually took the sent time.
        fixture.device.setClockOffset(-3600);
        const int before = fixture.windowMessages().size();
        // from and to bracket the click, and the sent seconds must lie between them. This works
        // because the line is emitted during click().
        const qint64 from = QDateTime::currentSecsSinceEpoch();
        click(fixture, "pushButtonSyncTime");
        const qint64 to = QDateTime::currentSecsSinceEpoch();

        const QStringList sent = sentSince(fixture, before);
        QCOMPARE(sent.size(), 1);
        // Exactly "stime", one space, decimal seconds and a newline must match; anything else
        // fails with the line shown.
        const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^stime (\\d+)\n$")).match(sent.first());
        QVERIFY2(match.hasMatch(), qPrintable(sent.first()));
        const qint64 seconds = match.captured(1).toLongLong();
        QVERIFY(seconds >= from && seconds <= to);
        // The device takes it: its clock is the computer's again.
        QTRY_VERIFY(qAbs(fixture.device.deviceUtc() - QDateTime::currentSecsSinceEpoch()) <= 2);
    }

    void ownerLine_data()
    {
        // The state row chooses how the window is connected. A non-zero companyLength leaves every
        // field empty except the company, which gets that many characters.
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("companyLength"); // 0: a name of its own for every field
        QTest::addColumn<bool>("sent");

        QTest::newRow("application over TCP") << "application" << 0 << true;
        QTest::newRow("disconnected") << "disconnected" << 0 << false;
        QTest::newRow("bootloader") << "bootloader" << 0 << false;
        // "admin=*&owner=[", ten "," and "]" are 26 characters.
        QTest::newRow("768 characters") << "application" << 768 - 26 << true;
        // The fixed part is 15 characters for "admin=*&owner=[", 10 commas and "]". With 742
        // company characters the line is 768 and goes out; with 743 it is 769 and is refused.
        QTest::newRow("769 characters") << "application" << 769 - 26 << false;
    }

    void ownerLine()
    {
        QFETCH(QString, state);
        QFETCH(int, companyLength);
        QFETCH(bool, sent);

        WindowFixture fixture;
        // The disconnected row only builds the window. The bootloader row connects and then makes
        // the device restart into its bootloader with "rebootstay", waiting until the window shows
        // that state.
        if (state == QLatin1String("disconnected")) {
            fixture.build();
        } else {
            QVERIFY(fixture.connectOverTcp());
            if (state == QLatin1String("bootloader")) {
                fixture.device.handleMessage(QStringLiteral("rebootstay"));
                QTRY_COMPARE(fixture.window().connectionState(), StateTcpBootloader);
            }
        }

        QStringList texts;
        for (const QString &name : OwnerFieldNames) {
            // mid(8) drops the "lineEdit" prefix, so "lineEditCity" gets "City ä". The non-ASCII
            // letter checks that the text reaches the device unchanged.
            QString text = companyLength ? QString() : name.mid(8) + QStringLiteral(" ä");
            // texts is empty only on the first field, the company, which is the only one given the
            // long text.
            if (companyLength && texts.isEmpty())
                text = QString(companyLength, QLatin1Char('c'));
            fixture.widget<QLineEdit>(name.toLatin1().constData())->setText(text);
            texts << text;
        }
        // The expected line is built the same way the texts were filled: fields in OwnerFieldNames
        // order, joined by commas inside brackets.
        const QString line =
                QStringLiteral("admin=*&owner=[") + texts.join(QLatin1Char(',')) + QLatin1Char(']');
        fixture.clearDeviceMessages();
        const int before = fixture.windowMessages().size();
        // The button itself is disabled outside the application: the slot decides by the state.
        QVERIFY(QMetaObject::invokeMethod(&fixture.window(), "on_pushButtonUpdateOwner_clicked"));

        if (sent) {
            QCOMPARE(sentSince(fixture, before), QStringList(line));
            QTRY_COMPARE(fixture.deviceCommands(), QStringList(line));
            // The device stores everything after "admin=*&owner=" (14 characters), that is, the
            // bracketed list.
            QCOMPARE(fixture.device.storedValue(QStringLiteral("admin=*&owner")),
                     line.mid(int(strlen("admin=*&owner="))));
            QVERIFY(fixture.prompts.isEmpty());
        } else {
            QCOMPARE(sentSince(fixture, before), QStringList());
            // Only a line too long for the links is told; other states are silent.
            QCOMPARE(fixture.prompts.size(), companyLength ? 1 : 0);
            if (companyLength) {
                QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
                QCOMPARE(fixture.prompts.first().title,
                         QStringLiteral("Owner information not sent"));
                QVERIFY(fixture.prompts.first().text.contains(QLatin1String("769")));
            }
        }
    }

    void serialNumbers_data()
    {
        // Each row pairs a line edit, its save button and the JSON key the value takes inside the
        // device's "system=*&device" group.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("key");

        QTest::newRow("device") << QByteArray("lineEditSetSerialNumber")
                                << QByteArray("pushButtonSaveSerialNumber")
                                << QStringLiteral("serial_number");
        QTest::newRow("microphone")
                << QByteArray("lineEditSetMicSerialNumber")
                << QByteArray("pushButtonSaveMicSerialNumber") << QStringLiteral("production_code");
    }

    void serialNumbers()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, button);
        QFETCH(QString, key);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp({"-cal"}));
        fixture.widget<QLineEdit>(field.constData())->setText(QStringLiteral("ZX9876"));
        const int before = fixture.windowMessages().size();
        click(fixture, button.constData());
        // Nothing of its own: the model's write-back sends the group.
        QCOMPARE(sentSince(fixture, before), QStringList());
        // The device stores the group as JSON text, so it is parsed and the row's key read. The 8
        // s timeout covers the write-back delay.
        QTRY_COMPARE_WITH_TIMEOUT(
                QJsonDocument::fromJson(
                        fixture.device.storedValue(QStringLiteral("system=*&device")).toUtf8())
                        .object()
                        .value(key)
                        .toString(),
                QStringLiteral("ZX9876"), 8000);
    }

    void calibrationStart()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp({"-cal"}));
        // The dialog already exists hidden after connecting. The loop keeps the last
        // DialogCalibrate among the top-level widgets.
        DialogCalibrate *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<DialogCalibrate *>(widget))
                dialog = found;
        }
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        click(fixture, "pushButtonMicSensitivity");
        QVERIFY(dialog->isVisible());
        // The calibrator runs its sequence against the device.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceCommands().size() > 0, 5000);
        dialog->hide();
    }

    void firmwareUpdate_data()
    {
        // Each row gives the file answered to the Open dialog, the start of the expected warning,
        // a phrase of its reason and whether an update should reach the device.
        QTest::addColumn<QString>("image"); // the file the dialog answers with; empty: cancelled
        QTest::addColumn<QString>("warning"); // the start of the box text; empty: none
        QTest::addColumn<QString>("reason"); // in the box's informative text
        QTest::addColumn<bool>("updates");

        const QString notLoaded = QStringLiteral("WARNING! - No firmware file loaded\n\n");
        const QString notValid = QStringLiteral("WARNING! - No valid hex file loaded\n\n");
        QTest::newRow("dialog cancelled")
                << QString() << notLoaded << QStringLiteral("No file is chosen.") << false;
        QTest::newRow("missing file") << QStringLiteral("missing.hex") << notLoaded
                                      << QStringLiteral("The file could not be opened: ") << false;
        // This image is 17 bytes longer than cFwUpdater::BootloaderMaxSize, so it is too big for a
        // bootloader and is refused with that reason.
        QTest::newRow("combination")
                << QStringLiteral("combination.hex")
                << QStringLiteral("WARNING! - Combination hex file loaded\n\n")
                << QStringLiteral("more than the 65535 bytes of a bootloader") << false;
        // Data at a single address makes one segment, so the reason reports one segment where two
        // are required.
        QTest::newRow("wrong address")
                << QStringLiteral("elsewhere.hex") << notValid
                << QStringLiteral("Segments in the file: 1, the last one at 0x20000000. An "
                                  "application image needs two segments with the second at "
                                  "0x08010000")
                << false;
        QTest::newRow("bad checksum")
                << QStringLiteral("damaged.hex") << notValid
                << QStringLiteral("The file is not a valid Intel HEX file: line 3: the checksum "
                                  "does not match.")
                << false;
        QTest::newRow("application")
                << QStringLiteral("application.hex") << QString() << QString() << true;
    }

    void firmwareUpdate()
    {
        QFETCH(QString, image);
        QFETCH(QString, warning);
        QFETCH(QString, reason);
        QFETCH(bool, updates);

        using namespace HexFixture;
        // These bytes are what the device must finally hold at its application start. The
        // application file and the damaged copy are both built from them.
        const QByteArray application = pattern(300, 7);
        writeFile(mDir.path(), "application.hex", FwUpdateFixture::imageLines(true, application));
        writeFile(mDir.path(), "combination.hex",
                  FwUpdateFixture::imageLines(false, pattern(cFwUpdater::BootloaderMaxSize + 17)));
        // This image is 64 bytes in 16-byte data records at one address, then the end-of-file
        // record.
        writeFile(mDir.path(), "elsewhere.hex",
                  dataRecords(0x20000000, pattern(64), 16) << endOfFile());
        QStringList damaged = FwUpdateFixture::imageLines(true, application);
        damaged[2].replace(damaged[2].size() - 2, 2, damaged[2].endsWith("00") ? "01" : "00");
        writeFile(mDir.path(), "damaged.hex", damaged);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // An empty image answers the dialog with an empty path, as a cancelled dialog would.
        const QString path = image.isEmpty() ? QString() : mDir.filePath(image);
        // The answer is queued before the click. The fixture hands it to the Open dialog and
        // records the request in fileDialogs.
        fixture.fileAnswers.enqueue(path);
        click(fixture, "pushButtonLoadHexFile");
        QCOMPARE(fixture.fileDialogs.size(), 1);
        const FileDialogRequest &request = fixture.fileDialogs.first();
        QCOMPARE(request.mode, FileDialogRequest::Open);
        QCOMPARE(request.caption, QStringLiteral("Open Hex File"));
        QCOMPARE(request.directory, QCoreApplication::applicationDirPath());
        QCOMPARE(request.filter, QStringLiteral("Hex file (*.hex);;All Files (*)"));
        // The chosen path appears in the line edit even for missing or invalid files, because the
        // checks come only when the update is started.
        QCOMPARE(fixture.widget<QLineEdit>("lineEditHexFileName")->text(), path);

        fixture.clearDeviceMessages();
        click(fixture, "pushButtonUpdateFirmware");
        if (!warning.isEmpty()) {
            QCOMPARE(fixture.prompts.size(), 1);
            QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
            QCOMPARE(fixture.prompts.first().title, QStringLiteral("Caution"));
            QVERIFY2(fixture.prompts.first().text.startsWith(warning),
                     qPrintable(fixture.prompts.first().text));
            QVERIFY2(fixture.prompts.first().informativeText.contains(reason),
                     qPrintable(fixture.prompts.first().informativeText));
        } else {
            QCOMPARE(fixture.prompts.size(), 0);
        }
        // The 300 ms wait gives any stray command time to arrive before the device's log must
        // still be empty.
        if (!updates) {
            QTest::qWait(300);
            QCOMPARE(fixture.deviceCommands(), QStringList());
            return;
        }
        // Through the bootloader and back: the device holds the image and runs it.
        QTRY_COMPARE_WITH_TIMEOUT(
                fixture.device.flash(cSimDevice::ApplicationStart, application.size()), application,
                60000);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceCommands().contains(QLatin1String("prg AP_END")),
                                 30000);
        // After clearing, the first thing the window sends is "ver". The "rebootstay" command is
        // how the device got into its bootloader.
        QCOMPARE(fixture.deviceCommands().value(0), QStringLiteral("ver"));
        QVERIFY(fixture.deviceCommands().contains(QLatin1String("rebootstay")));
        // A successful update must raise no prompt at all.
        QVERIFY(fixture.prompts.isEmpty());
    }

    void webPage_data()
    {
        // Each row gives the ini setting (an invalid QVariant means no key is written), whether
        // the handler succeeds, the URL expected to be handed over and the expected ending of the
        // warning.
        QTest::addColumn<QVariant>("setting"); // invalid: none in the ini file
        QTest::addColumn<bool>("handlerOpens"); // the desktop's handler opens what it is given
        QTest::addColumn<QString>("opened"); // empty: not handed to the desktop
        QTest::addColumn<QString>("warning"); // empty: none

        const QString notWeb = QStringLiteral("is not a web address.");
        const QString notOpened = QStringLiteral("could not be opened.");
        // With no setting, the window opens its built-in address.
        QTest::newRow("not set") << QVariant() << true
                                 << QStringLiteral("https://www.example.com/kmv7/") << QString();
        QTest::newRow("http") << QVariant("http://support.example.com/kmv-7?lang=en") << true
                              << QStringLiteral("http://support.example.com/kmv-7?lang=en")
                              << QString();
        // The scheme reaches the handler in lower case, as QUrl normalises it.
        QTest::newRow("upper-case scheme") << QVariant("HTTPS://example.com/") << true
                                           << QStringLiteral("https://example.com/") << QString();
        // A failing handler still receives the URL, so opened is set and the warning says it could
        // not be opened.
        QTest::newRow("no handler for web addresses")
                << QVariant("https://example.com/") << false
                << QStringLiteral("https://example.com/") << notOpened;
        QTest::newRow("file") << QVariant("file:///home/user/page.html") << true << QString()
                              << notWeb;
        QTest::newRow("javascript")
                << QVariant("javascript:alert(1)") << true << QString() << notWeb;
        QTest::newRow("program") << QVariant("/usr/bin/xterm") << true << QString() << notWeb;
        QTest::newRow("no host") << QVariant("https:///path") << true << QString() << notWeb;
        QTest::newRow("empty") << QVariant("") << true << QString() << notWeb;
    }

    // The web page goes to the desktop's handler only as an http or https address; when it is
    // refused, or the handler cannot open it, a warning names the address.
    void webPage()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, handlerOpens);
        QFETCH(QString, opened);
        QFETCH(QString, warning);

        WindowFixture fixture;
        // The value is written before build(), so the window reads it when it is built. The
        // QSettings object writes it out when it goes out of scope at the brace.
        if (setting.isValid()) {
            QSettings ini(fixture.iniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("web_page"), setting);
        }
        fixture.urlHandlerOpens = handlerOpens;
        fixture.build();
        // The log capture starts before the click, so the rejection message it matches is
        // recorded.
        LogCapture log;
        click(fixture, "pushButtonTovelWebsite");

        // The handler must have received exactly one URL, or none at all.
        QCOMPARE(fixture.openedUrls,
                 opened.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(opened)}));
        if (warning.isEmpty()) {
            QCOMPARE(fixture.prompts.size(), 0);
            return;
        }
        QCOMPARE(fixture.prompts.size(), 1);
        const PromptRequest &notice = fixture.prompts.first();
        QCOMPARE(notice.kind, PromptRequest::Warning);
        QCOMPARE(notice.title, QStringLiteral("Web page not opened"));
        QVERIFY2(notice.text.endsWith(warning), qPrintable(notice.text));
        // A refused address is named as written in the ini file; a failed one is named as the URL
        // handed to the handler.
        const QString address = opened.isEmpty() ? setting.toString() : opened;
        QVERIFY2(notice.text.contains(address), qPrintable(notice.text));
        // Only refused addresses log the rejection, and only once.
        if (opened.isEmpty())
            QCOMPARE(log.matching(QStringLiteral("no http or https address, not opened")).size(),
                     1);
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(tst_WindowSystem)
#include "tst_windowsystem.moc"
