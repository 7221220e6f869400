// Settings files through the System page's Backup and Restore buttons, against the simulated
// device: the eleven lines byte for byte, a save and load that sends nothing and shows the same
// values, a hostile file that changes and sends nothing while its settings lines still load, what
// a load tells the user, a file of nothing usable or too large that changes nothing, the
// encodings, groups longer than a link may send that a backup holds and restores whole, a text
// with escaped ampersands that goes back as one item, the loaded lines in the log file, the file
// dialogs, and failures told to the user.
#include "csettingsfile.h"
#include "deviceprotocol.h"
#include "logcapture.h"
#include "logmessagehandler.h"
#include "pageactions.h"
#include "pagestate.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList SavedItems = {
        "limiter=*&settings=", "display=*&settings=",  "",
        "timeslots=*&slots=",  "timeslots=*&_bypass=", "admin=*&owner=",
        "cfg=*&timezone=",     "display=*&all=",       "display=*&external=",
        "system=*&device=",    "usr=*&setup="};
const QString MicGainLine = QStringLiteral("limiter=*&micgain=-6");

QString ownerLine(const QString &company)
{
    return QStringLiteral("admin=*&owner=[%1,Hall,Anna,Ms,Main 1,1234,Town,NL,0123,w.example,"
                          "a@example.com]")
            .arg(company);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A bypass row of the whole year 2030 with every key the device holds.
QJsonObject bypassRow(const QString &name, int enabled)
{
    return {{"ed", 20301231}, {"en", enabled}, {"et", 235959}, {"name", name},
            {"sd", 20300101}, {"st", 0},       {"ye", 0}};
}

} // namespace

class tst_WindowSettingsFiles : public QObject
{
    Q_OBJECT

    // What every page shows, by object name; the device clock's fields move on their own.
    static QMap<QString, QString> pageValues(WindowFixture &fixture)
    {
        QMap<QString, QString> values;
        const QList<QWidget *> widgets = fixture.window().findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            const QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))
                || name == QLatin1String("lineEditTimeValue")
                || name == QLatin1String("lineEditDateValue"))
                continue;
            if (auto *edit = qobject_cast<QLineEdit *>(widget))
                values.insert(name, edit->text());
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
                values.insert(name, spin->text());
            else if (auto *combo = qobject_cast<QComboBox *>(widget))
                values.insert(name, QString::number(combo->currentIndex()));
            else if (auto *button = qobject_cast<QAbstractButton *>(widget);
                     button && button->isCheckable())
                values.insert(name, QString::number(button->isChecked()));
        }
        return values;
    }

    static QStringList differences(const QMap<QString, QString> &a, const QMap<QString, QString> &b)
    {
        QStringList names;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (b.value(it.key()) != it.value())
                names << it.key() + QLatin1String(": ") + it.value() + QLatin1String(" -> ")
                                + b.value(it.key());
        }
        return names;
    }

    static void click(WindowFixture &fixture, const char *name)
    {
        fixture.widget<QPushButton>(name)->click();
    }

    // Nothing but polls reaches the device for 3 s: longer than the write-back's 2 s.
    static QStringList commandsWithin3s(WindowFixture &fixture)
    {
        QTest::qWait(3000);
        return fixture.deviceCommands();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void save_data()
    {
        QTest::addColumn<QStringList>("unanswered"); // items the device never answers
        QTest::addColumn<bool>("anyAnswer");
        QTest::addColumn<QString>("pagesMissing");
        QTest::newRow("after a read-out") << QStringList() << true << QString();
        QTest::newRow("groups not reported") << QStringList({"timeslots=*&slots", "admin=*&owner"})
                                             << true << QStringLiteral("TimeSlots, Owner");
        // Such a file could not be loaded: it holds nothing of the device.
        QTest::newRow("before any answer") << QStringList() << false << QString();
    }

    // Backup writes the last answer of every group the device has reported since it was
    // connected, byte for byte, an empty line for a group it has not (the user is told which
    // pages), and nothing at all before the device has reported any.
    void save()
    {
        QFETCH(QStringList, unanswered);
        QFETCH(bool, anyAnswer);
        QFETCH(QString, pagesMissing);

        WindowFixture fixture;
        // The device's last answer of each kind, as it sent it.
        QMap<QString, QString> answered;
        connect(&fixture.device, &cSimDevice::lineSent, this,
                [&answered](cSimDevice::Channel, const QString &line) {
                    for (const QString &item : SavedItems) {
                        if (!item.isEmpty() && line.startsWith(item))
                            answered.insert(item, line);
                    }
                });
        for (const QString &item : unanswered)
            fixture.device.setReplyValueOverride(item, QStringLiteral("{"));
        if (anyAnswer) {
            QVERIFY(fixture.connectOverTcp());
        } else {
            // The application over TCP is taken for granted until the device says otherwise.
            fixture.device.setSilent(true);
            QVERIFY(fixture.startModule());
            fixture.build();
            QTRY_COMPARE(fixture.window().connectionState(), StateTcpApplication);
        }

        QByteArray expected;
        for (const QString &item : SavedItems) {
            const bool missing = !item.isEmpty() && unanswered.contains(item.chopped(1));
            expected += (item.isEmpty()    ? MicGainLine
                                 : missing ? QString()
                                           : answered.value(item))
                                .toUtf8()
                    + '\n';
        }
        QCOMPARE(answered.size(), anyAnswer ? 10 : 0);

        // A typed name without the suffix gets it.
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("backup.w57"));
        fixture.fileAnswers.enqueue(QDir(fixture.folder()).filePath(QStringLiteral("backup")));
        click(fixture, "pushButtonSaveSettings");
        const auto *word = fixture.widget<QLabel>("labelStatusWord");
        if (!anyAnswer) {
            QCOMPARE(word->text(), QString());
            QCOMPARE(fixture.fileDialogs.size(), 0);
            QCOMPARE(fixture.prompts.size(), 1);
            QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
            QCOMPARE(fixture.prompts.first().title, QStringLiteral("Settings not saved"));
            QCOMPARE(fixture.prompts.first().text,
                     QStringLiteral("The KMV-7 has not reported its settings yet."));
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(fixture.fileDialogs.size(), 1);
        const FileDialogRequest &request = fixture.fileDialogs.first();
        QCOMPARE(request.mode, FileDialogRequest::Save);
        QCOMPARE(request.caption, QStringLiteral("Save settings file"));
        QCOMPARE(request.filter, QStringLiteral("Settings file (*.w57)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("w57"));
        QCOMPARE(request.directory, QDir::homePath());
        QCOMPARE(readFile(path), expected);
        // The status bar says where, for a while, in part or not, beside the connection state,
        // which stays in view.
        QCOMPARE(word->text(),
                 QStringLiteral("Settings saved to %1").arg(QDir::toNativeSeparators(path)));
        QVERIFY(word->isVisibleTo(&fixture.window()));
        QVERIFY(fixture.widget<QLabel>("labelConnectText")->isVisibleTo(&fixture.window()));
        if (pagesMissing.isEmpty()) {
            QVERIFY(fixture.prompts.isEmpty());
        } else {
            // The read-out's own notice may come first.
            QVERIFY(!fixture.prompts.isEmpty());
            const PromptRequest &told = fixture.prompts.last();
            QCOMPARE(told.title, QStringLiteral("Settings saved in part"));
            QVERIFY2(told.text.endsWith(": " + pagesMissing + "."), qPrintable(told.text));
        }
        // Nothing left of the atomic write.
        QCOMPARE(QDir(fixture.folder()).entryList({"backup*"}, QDir::Files | QDir::Hidden),
                 QStringList("backup.w57"));
        // A short word: it goes again.
        QTRY_COMPARE_WITH_TIMEOUT(word->text(), QString(), MainWindow::StatusWordMs + 10000);
    }

    void saveAndLoad()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // The poll's answer fills the fields of the device's firmware and serial number.
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        const QMap<QString, QString> saved = pageValues(fixture);
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("device.w57"));
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonSaveSettings");
        QVERIFY(QFile::exists(file));

        // The device changes and is read out again: the pages show its new settings.
        QJsonObject limiter =
                QJsonDocument::fromJson(fixture.device.storedValue("limiter=*&settings").toUtf8())
                        .object();
        QJsonObject levels = limiter.value(QStringLiteral("allowed_levels")).toObject();
        levels.insert(QStringLiteral("a"), levels.value(QStringLiteral("a")).toInt() - 7);
        limiter.insert(QStringLiteral("allowed_levels"), levels);
        QVERIFY(fixture.device.setStoredValue(
                "limiter=*&settings",
                QString::fromUtf8(QJsonDocument(limiter).toJson(QJsonDocument::Compact))));
        QVERIFY(fixture.device.setStoredValue("admin=*&owner", ownerLine("Changed").mid(14)));
        fixture.expectReadOut();
        fixture.device.handleMessage(QStringLiteral("reboot"));
        QVERIFY(fixture.waitForReadOut());
        const QString changed = differences(saved, pageValues(fixture)).join('\n');
        QVERIFY2(changed.contains(QLatin1String("spinBoxLimiterMaxA:"))
                         && changed.contains(QLatin1String("lineEditCompany:")),
                 qPrintable(changed));

        fixture.clearDeviceMessages();
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(fixture.fileDialogs.size(), 2);
        QCOMPARE(fixture.fileDialogs.last().mode, FileDialogRequest::Open);
        QCOMPARE(fixture.fileDialogs.last().caption, QStringLiteral("Open settings file"));
        QCOMPARE(fixture.fileDialogs.last().filter, QStringLiteral("Settings file (*.w57)"));
        // The folder last used.
        QCOMPARE(fixture.fileDialogs.last().directory, fixture.folder());

        QCOMPARE(differences(saved, pageValues(fixture)).join('\n'), QString());
        QCOMPARE(commandsWithin3s(fixture).join('\n'), QString());
        QCOMPARE(differences(saved, pageValues(fixture)).join('\n'), QString());
        QCOMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Information);
        QVERIFY2(fixture.prompts.first().text.startsWith(QLatin1String("10 of 10 settings groups")),
                 qPrintable(fixture.prompts.first().text));
    }

    // A backup damaged in three groups is loaded: its good lines go onto the pages, its broken
    // ones are refused. The next backup holds the device's lines for all of them, not the broken
    // ones, so it can be restored whole.
    void damagedBackupThenBackup()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString saved = QDir(fixture.folder()).filePath(QStringLiteral("device.w57"));
        fixture.fileAnswers.enqueue(saved);
        click(fixture, "pushButtonSaveSettings");
        const QByteArray device = readFile(saved);
        QCOMPARE(device.count('\n'), SavedItems.size());

        const QStringList broken = {R"(limiter=*&settings={"allowed_levels":5,"mode":1})",
                                    "display=*&settings=[]", "timeslots=*&slots=[1,2,3]"};
        QStringList lines = QString::fromUtf8(device).split('\n', Qt::SkipEmptyParts);
        for (QString &line : lines) {
            for (const QString &replacement : broken) {
                if (line.section('=', 0, 1) == replacement.section('=', 0, 1))
                    line = replacement;
            }
        }
        const QString damaged = QDir(fixture.folder()).filePath(QStringLiteral("damaged.w57"));
        QVERIFY(writeFile(damaged, (lines.join('\n') + '\n').toUtf8()));
        fixture.fileAnswers.enqueue(damaged);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(fixture.prompts.size(), 1);
        QVERIFY2(fixture.prompts.first().text.startsWith(QLatin1String("7 of 10 settings groups")),
                 qPrintable(fixture.prompts.first().text));

        const QString again = QDir(fixture.folder()).filePath(QStringLiteral("again.w57"));
        fixture.fileAnswers.enqueue(again);
        click(fixture, "pushButtonSaveSettings");
        QCOMPARE(readFile(again), device);
    }

    void hostileFile()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        // An edit of the network settings not yet sent: a "Settings changed" answer would
        // reboot the device.
        fixture.widget<QAbstractButton>("checkBoxDHCP")->click();
        // The event page of today, as the user opens it.
        const QDate eventDay = QDate::currentDate();
        QCOMPARE(fixture.widget<QDateEdit>("dateEditEventDate")->date(), eventDay);
        fixture.widget<QAbstractButton>("radioButtonEventLogging")->click();
        const QString eventRequest = QStringLiteral("events=%1&events=?")
                                             .arg(eventDay.toString(QStringLiteral("yyyyMMdd")));
        QTRY_VERIFY(fixture.deviceCommands().contains(eventRequest));

        QJsonObject zone =
                QJsonDocument::fromJson(fixture.device.storedValue("cfg=*&timezone").toUtf8())
                        .object();
        zone.insert(QStringLiteral("gm_time"), 1000000000); // 2001: the device clock is off
        const QStringList hostile = {
                QStringLiteral("fact done. Please reboot"),
                QStringLiteral("flashclear ok"),
                QStringLiteral("HID now connected"),
                QStringLiteral("mainTask: kmv7_boot running."),
                QStringLiteral("kmv7_boot 1.2.0 (c) 2024 Verbose 1"),
                QStringLiteral("limiter=*&status={\"bypass\":1,\"gain_value\":-60,"
                               "\"sanction_type\":2}"),
                QStringLiteral("events=%1&events=[{\"e\":\"0xa\",\"t\":1200}]")
                        .arg(eventDay.toString(QStringLiteral("yyyyMMdd"))),
                ownerLine("Joined") + QStringLiteral("&&HID now connected"),
                QStringLiteral("limiter=*&cpu={\"serial\":\"X\"}&&limiter=*&settings=?"),
        };
        const QStringList valid = {
                ownerLine("Restored"),
                QStringLiteral("cfg=*&timezone=")
                        + QString::fromUtf8(QJsonDocument(zone).toJson(QJsonDocument::Compact)),
                QStringLiteral("usr=*&setup=Settings changed"),
        };
        // Each hostile line after a valid one, so that a replayed hostile line would show.
        QStringList lines;
        for (int n = 0; n < hostile.size(); ++n)
            lines << valid.value(n) << hostile.at(n);
        lines.removeAll(QString());
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toUtf8() + "\r\n";
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("hostile.w57"));
        QVERIFY(writeFile(file, bytes));

        QMap<QString, QString> expected = pageValues(fixture);
        const QStringList restoredOwner = ownerLine("Restored").mid(15).chopped(1).split(',');
        const char *const ownerNames[] = {"lineEditCompany", "lineEditLocation", "lineEditContact",
                                          "lineEditTitle",   "lineEditStreet",   "lineEditZipCode",
                                          "lineEditCity",    "lineEditCountry",  "lineEditPhone",
                                          "lineEditWebsite", "lineEditEmail"};
        for (int n = 0; n < restoredOwner.size(); ++n)
            expected.insert(QLatin1String(ownerNames[n]), restoredOwner.at(n));
        // The device's events of today shown, before the file could add any.
        auto *events = fixture.widget<QTableWidget>("tableWidgetEventsLogging");
        QTRY_VERIFY(events->rowCount() > 0);
        const int eventRows = events->rowCount();

        fixture.clearDeviceMessages();
        LogCapture log;
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");

        QCOMPARE(differences(expected, pageValues(fixture)).join('\n'), QString());
        QCOMPARE(commandsWithin3s(fixture).join('\n'), QString());
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
        QCOMPARE(events->rowCount(), eventRows);
        // The owner and the time zone; the network line answers nothing.
        QCOMPARE(fixture.prompts.size(), 1);
        QVERIFY2(fixture.prompts.first().text.startsWith(QLatin1String("2 of 10 settings groups")),
                 qPrintable(fixture.prompts.first().text));
        QCOMPARE(differences(expected, pageValues(fixture)).join('\n'), QString());

        // The skipped lines counted by their kind, and no line of them on its own; none of their
        // texts reaches the log.
        QCOMPARE(log.matching(QStringLiteral("skipped")),
                 QStringList({"MainWindow::on_pushButtonLoadSettings_clicked -> 2 lines skipped: "
                              "several joined items",
                              "MainWindow::on_pushButtonLoadSettings_clicked -> 5 lines skipped: "
                              "console text",
                              "MainWindow::on_pushButtonLoadSettings_clicked -> 2 lines skipped: "
                              "item of a kind settings files do not hold"}));
        for (const char *text :
             {"Please reboot", "flashclear", "HID now", "kmv7_boot", "gain_value", "0xa", "Joined"})
            QCOMPARE(log.matching(QLatin1String(text)), QStringList());
        QCOMPARE(log.matching(QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked: ")),
                 QStringList({"MainWindow::on_pushButtonLoadSettings_clicked: " + valid.at(0),
                              "MainWindow::on_pushButtonLoadSettings_clicked: " + valid.at(1),
                              "MainWindow::on_pushButtonLoadSettings_clicked: " + valid.at(2)}));
    }

    // Another unit's file whose limiter line holds escaped text in a string: keeping the device's
    // own microphone sensitivity decodes and encodes the line again. An ampersand is escaped
    // again, so the line stays one item and is loaded; an escaped "=" becomes what it stands for,
    // and that line is checked again and skipped. Nothing of it reaches the device, the model's
    // console handling or the pages.
    void escapesInAnotherUnitsFile_data()
    {
        QTest::addColumn<QString>("note"); // a JSON string in the file's limiter object
        // How the log counts the rewritten line; empty: it is loaded.
        QTest::addColumn<QString>("skipped");

        QTest::newRow("factory defaults done")
                << R"("\u0026\u0026fact done. Please reboot")" << QString();
        QTest::newRow("memory cleared") << R"("\u0026\u0026flashclear ok")" << QString();
        QTest::newRow("bootloader running")
                << R"("\u0026\u0026mainTask: kmv7_boot running.")" << QString();
        const QString console = QStringLiteral("console text");
        QTest::newRow("limiter asked")
                << R"("\u0026\u0026limiter\u003d*\u0026settings\u003d?")" << console;
        QTest::newRow("fields") << R"("\u003dfact done. Please reboot\u003d")" << console;
    }

    void escapesInAnotherUnitsFile()
    {
        QFETCH(QString, note);
        QFETCH(QString, skipped);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        // Their microphone, which the load replaces with the device's own.
        QJsonObject theirs =
                QJsonDocument::fromJson(fixture.device.storedValue("limiter=*&settings").toUtf8())
                        .object();
        theirs.insert(QStringLiteral("mic_sensitivity"), 157);
        QString limiter =
                QString::fromUtf8(QJsonDocument(theirs).toJson(QJsonDocument::Compact)).chopped(1);
        const QString system =
                QStringLiteral(R"({"factory_calibration":"93.8 dB","production_code":"MC0777",)"
                               R"("serial_number":"OTHER1"})");
        const QByteArray bytes = ("limiter=*&settings=" + limiter + ",\"note\":" + note + "}\n"
                                  + "system=*&device=" + system + '\n')
                                         .toUtf8();
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("escapes.w57"));
        QVERIFY(writeFile(file, bytes));
        const QMap<QString, QString> before = pageValues(fixture);

        fixture.clearDeviceMessages();
        LogCapture log;
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");

        QCOMPARE(commandsWithin3s(fixture).join('\n'), QString());
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
        // The system line with the device's own identity: the pages as they were.
        QCOMPARE(differences(before, pageValues(fixture)).join('\n'), QString());
        QCOMPARE(fixture.prompts.size(), 1);
        const QString loaded = skipped.isEmpty() ? QStringLiteral("2 of 10 settings groups")
                                                 : QStringLiteral("1 of 10 settings groups");
        QVERIFY2(fixture.prompts.first().text.startsWith(loaded),
                 qPrintable(fixture.prompts.first().text));
        QCOMPARE(log.matching(QStringLiteral("skipped")),
                 skipped.isEmpty()
                         ? QStringList()
                         : QStringList("MainWindow::on_pushButtonLoadSettings_clicked -> 1 lines "
                                       "skipped: "
                                       + skipped));
        QCOMPARE(log.matching(QStringLiteral("ProcessReceivedMsg")), QStringList());
    }

    // A file saved from another unit: the connected device keeps its serial numbers, its factory
    // calibration and its microphone's sensitivity, and takes everything else from the file. Only
    // a file of the same unit brings them too; while the device has told no serial number, no
    // file is shown to be its own.
    void identityOfAnotherUnit_data()
    {
        QTest::addColumn<QString>("fileSerial"); // empty: the file has no system line
        QTest::addColumn<bool>("deviceTells"); // the device reports its serial number
        QTest::addColumn<bool>("kept");

        QTest::newRow("another unit") << "OTHER1" << true << true;
        // Nothing shows it to be of this unit.
        QTest::newRow("no serial number in the file") << QString() << true << true;
        QTest::newRow("the same unit")
                << QString::fromLatin1(cSimDevice::DefaultSerialNumber) << true << false;
        QTest::newRow("the device tells no serial number") << "OTHER1" << false << true;
    }

    void identityOfAnotherUnit()
    {
        QFETCH(QString, fileSerial);
        QFETCH(bool, deviceTells);
        QFETCH(bool, kept);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        const QString system = QStringLiteral("system=*&device");
        QJsonObject own =
                QJsonDocument::fromJson(fixture.device.storedValue(system).toUtf8()).object();
        if (deviceTells) {
            QVERIFY(fixture.connectOverTcp({"-cal"}));
        } else {
            own.insert(QStringLiteral("serial_number"), QString());
            fixture.device.setReplyValueOverride(
                    system, QString::fromUtf8(QJsonDocument(own).toJson(QJsonDocument::Compact)));
            QVERIFY(fixture.startModule());
            fixture.build({"-cal"});
            // The system group is the last answer of the read-out.
            QTRY_COMPARE_WITH_TIMEOUT(
                    fixture.widget<QLineEdit>("lineEditSetMicSerialNumber")->text(),
                    own.value(QStringLiteral("production_code")).toString(), 10000);
        }
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The other unit's file: its own limits, microphone and identity.
        QJsonObject limiter =
                QJsonDocument::fromJson(QByteArray(PageState::LimiterSettings)).object();
        QJsonObject levels = limiter.value(QStringLiteral("allowed_levels")).toObject();
        levels.insert(QStringLiteral("a"), 88);
        limiter.insert(QStringLiteral("allowed_levels"), levels);
        limiter.insert(QStringLiteral("mic_sensitivity"), 157);
        const QJsonObject theirs {{"factory_calibration", "93.8 dB 2023-01-01"},
                                  {"production_code", "MC0777"},
                                  {"serial_number", fileSerial}};
        QByteArray bytes = "limiter=*&settings="
                + QJsonDocument(limiter).toJson(QJsonDocument::Compact) + '\n';
        if (!fileSerial.isEmpty())
            bytes += "system=*&device=" + QJsonDocument(theirs).toJson(QJsonDocument::Compact)
                    + '\n';
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("other.w57"));
        QVERIFY(writeFile(file, bytes));

        LogCapture log;
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");

        const QJsonObject &expected = kept ? own : theirs;
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("spinBoxLimiterMaxA")),
                 QStringLiteral("88"));
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("doubleSpinBoxLimiterMicSensitivity")),
                 kept ? QStringLiteral("12.5") : QStringLiteral("15.7"));
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("lineEditSetSerialNumber")),
                 expected.value(QStringLiteral("serial_number")).toString());
        QCOMPARE(PageActions::shown(fixture.widget<QWidget>("lineEditSetMicSerialNumber")),
                 expected.value(QStringLiteral("production_code")).toString());
        QCOMPARE(log.matching(QStringLiteral("cKMV7_Settings::withOwnIdentity")).size(),
                 kept ? 1 : 0);

        // One page edited, and in service mode the microphone's serial number: what goes to the
        // device is its own identity unless the file is its own.
        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxReduction"),
                                           QStringLiteral("17")));
        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("lineEditSetMicSerialNumber"),
                                           QStringLiteral("MC0999")));
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonSaveMicSerialNumber"));
        const cSimDevice &device = fixture.device;
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(device, system, QStringLiteral("production_code")),
                                  QStringLiteral("MC0999"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
                storedAt(device, "limiter=*&settings", QStringLiteral("max_reduction")),
                QStringLiteral("17"), 10000);
        QCOMPARE(storedAt(device, "limiter=*&settings", QStringLiteral("allowed_levels/a")),
                 QStringLiteral("88"));
        QCOMPARE(storedAt(device, "limiter=*&settings", QStringLiteral("mic_sensitivity")),
                 kept ? QStringLiteral("125") : QStringLiteral("157"));
        for (const char *key : {"serial_number", "factory_calibration"})
            QCOMPARE(storedAt(device, system, QLatin1String(key)),
                     expected.value(QLatin1String(key)).toString());
    }

    void loadTells_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the program's own history export
        QTest::addColumn<QString>("loaded"); // how the message begins; empty: nothing loaded

        QTest::newRow("one group") << QByteArray("admin=*&owner=[Acme,,,,,,,,,,]\n")
                                   << QStringLiteral("1 of 10 settings groups were loaded from ");
        QTest::newRow("history export") << QByteArray() << QString();
        // What saving writes before the device has answered.
        QTest::newRow("mic gain only")
                << QByteArray("\n\nlimiter=*&micgain=-6\n\n\n\n\n\n\n\n\n") << QString();
        // Lines that look right, but their groups refuse them.
        QTest::newRow("unusable items")
                << QByteArray("limiter=*&settings={broken\ndisplay=*&all=0xZZ\n"
                              "admin=*&owner=[Acme]\ntimeslots=*&slots=[1,2,3]\n")
                << QString();
    }

    void loadTells()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loaded);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("picked.w57"));
        if (bytes.isEmpty()) {
            fixture.fileAnswers.enqueue(file);
            click(fixture, "pushButtonExportGraph");
            QVERIFY(readFile(file).contains(';'));
        } else {
            QVERIFY(writeFile(file, bytes));
        }
        const QMap<QString, QString> before = pageValues(fixture);
        const QString saved = QDir(fixture.folder()).filePath(QStringLiteral("before.w57"));
        fixture.fileAnswers.enqueue(saved);
        click(fixture, "pushButtonSaveSettings");

        fixture.clearDeviceMessages();
        fixture.prompts.clear();
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");

        QCOMPARE(fixture.prompts.size(), 1);
        const PromptRequest &told = fixture.prompts.first();
        if (!loaded.isEmpty()) {
            QCOMPARE(told.kind, PromptRequest::Information);
            QCOMPARE(told.title, QStringLiteral("Settings loaded"));
            QCOMPARE(told.text,
                     loaded + QDir::toNativeSeparators(file)
                             + QStringLiteral(" and are shown on the pages."));
            QVERIFY2(told.informativeText.startsWith(
                             QLatin1String("Nothing was sent to the KMV-7: it keeps its own "
                                           "settings until you change a value on a page")),
                     qPrintable(told.informativeText));
            // The groups the file does not hold are named.
            QVERIFY2(told.informativeText.contains(QLatin1String("Limiter (limiter settings): not "
                                                                 "in the file")),
                     qPrintable(told.informativeText));
            return;
        }
        QCOMPARE(told.kind, PromptRequest::Warning);
        QCOMPARE(told.title, QStringLiteral("Settings not loaded"));
        QCOMPARE(told.text,
                 QDir::toNativeSeparators(file)
                         + QStringLiteral(" holds no settings for the KMV-7."));
        // Nothing changed: the pages, and what a save writes.
        QCOMPARE(differences(before, pageValues(fixture)).join('\n'), QString());
        const QString after = QDir(fixture.folder()).filePath(QStringLiteral("after.w57"));
        fixture.fileAnswers.enqueue(after);
        click(fixture, "pushButtonSaveSettings");
        QCOMPARE(readFile(after), readFile(saved));
        QCOMPARE(fixture.deviceCommands(), QStringList());
    }

    void fileSize_data()
    {
        QTest::addColumn<int>("size"); // of a file of blank lines
        QTest::addColumn<bool>("read");

        QTest::newRow("1 MiB") << 1024 * 1024 << true;
        QTest::newRow("1 MiB and a byte") << 1024 * 1024 + 1 << false;
    }

    void fileSize()
    {
        QFETCH(int, size);
        QFETCH(bool, read);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("blank.w57"));
        QVERIFY(writeFile(file, QByteArray(size, '\n')));
        LogCapture log;
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");

        QCOMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
        if (read) {
            // One line in the log for all of them, none for each.
            QCOMPARE(log.matching(QStringLiteral("skipped")),
                     QStringList(QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                                "%1 lines skipped: empty line")
                                         .arg(size)));
            QVERIFY(fixture.prompts.first().text.endsWith(QLatin1String(" holds no settings for "
                                                                        "the KMV-7.")));
        } else {
            QCOMPARE(log.matching(QStringLiteral("skipped")), QStringList());
            QCOMPARE(fixture.prompts.first().text,
                     QDir::toNativeSeparators(file)
                             + QStringLiteral(" is too large for a settings file."));
        }
    }

    // A text of the device that holds an escaped "&&", as the device reports it or as its own
    // file holds it, goes back with the next edit of its group as one item with the text whole:
    // the device gets no second item made of the text's rest.
    void ampersandsStayInTheirText_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("reported by the device") << false;
        QTest::newRow("loaded from the unit's own file") << true;
    }

    void ampersandsStayInTheirText()
    {
        QFETCH(bool, fromFile);

        const QString bypass = QStringLiteral("timeslots=*&_bypass");
        const QString name = QStringLiteral("x&&fact done. Please reboot");
        const QJsonArray rows {bypassRow(name, 0)};
        // As the device writes it, the ampersands escaped.
        const QString json = cSimDevice::compactJson(rows);
        QVERIFY(json.contains(QLatin1String("x\\u0026\\u0026fact")));

        WindowFixture fixture;
        if (!fromFile)
            QVERIFY(fixture.device.setStoredValue(bypass, json));
        QVERIFY(fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (fromFile) {
            const QString file = QDir(fixture.folder()).filePath(QStringLiteral("own.w57"));
            QVERIFY(writeFile(file, (bypass + '=' + json + '\n').toUtf8()));
            fixture.fileAnswers.enqueue(file);
            click(fixture, "pushButtonLoadSettings");
        }
        QCOMPARE(fixture.widget<QLineEdit>("lineEditBypassName_1")->text(), name);

        fixture.clearDeviceMessages();
        PageActions::press(fixture.widget<QAbstractButton>("checkBoxBypassEnabled_1"));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.deviceCommands().filter(bypass + '=').isEmpty(), 10000);
        QCOMPARE(storedAt(fixture.device, bypass, QStringLiteral("0/en")), QStringLiteral("1"));
        QCOMPARE(storedAt(fixture.device, bypass, QStringLiteral("0/name")), name);
        const QStringList writes = fixture.deviceCommands().filter(bypass + '=');
        QCOMPARE(writes.size(), 1);
        QVERIFY2(!writes.first().contains(QLatin1String("&&")), qPrintable(writes.first()));
        QVERIFY(!fixture.deviceCommands().contains(QStringLiteral("reboot")));
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
    }

    // A loaded line reaches the log file as outside text: its control characters escaped, so that
    // it stays one line of the file and cannot clear a terminal or forge a line of its own.
    void loadedLineLoggedAsOutsideText()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString line = QStringLiteral("admin=*&owner=[Acme\x1b[2J\a\r12:00:00.000 Warning: "
                                            "forged,,,,,,,,,,]");
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("owner.w57"));
        QVERIFY(writeFile(file, line.toUtf8() + '\n'));

        // The program's own handler, writing its file as the program does.
        QTemporaryDir logFolder;
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(logFolder.path()));
        gLogToFile = true;
        const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");
        qInstallMessageHandler(previous);
        gLogToFile = false;
        QVERIFY(QDir::setCurrent(workingFolder));

        QVERIFY2(fixture.prompts.value(0).text.startsWith(QLatin1String("1 of 10 settings groups")),
                 qPrintable(fixture.prompts.value(0).text));
        const QByteArray log = readFile(QDir(logFolder.path()).filePath(gLogFileName));
        QStringList replayed;
        for (const QByteArray &logged : log.split('\n')) {
            if (logged.contains("MainWindow::on_pushButtonLoadSettings_clicked: "))
                replayed << QString::fromUtf8(logged).section(QLatin1Char(' '), 1);
        }
        QCOMPARE(replayed,
                 QStringList("Debug: MainWindow::on_pushButtonLoadSettings_clicked: admin=*&owner="
                             "[Acme\\x1b[2J\\x07\\x0d12:00:00.000 Warning: forged,,,,,,,,,,]"));
        for (const char control : {'\x1b', '\a', '\r'})
            QVERIFY2(!log.contains(control), qPrintable(QString::number(int(control))));
    }

    // Groups longer than a link may send back: seven bypass rows with names of 40 characters and
    // owner fields of 70, as the device reports them; or a hand-made bypass line of rows with
    // their names only, loaded and edited once, which the device fills in with the rows' other
    // keys. A backup holds them as the device reported them, and restoring it puts every group
    // on the pages again.
    void longGroupsBackupAndRestore_data()
    {
        QTest::addColumn<bool>("handMade");
        QTest::newRow("reported by the device") << false;
        QTest::newRow("a hand-made line, edited") << true;
    }

    void longGroupsBackupAndRestore()
    {
        QFETCH(bool, handMade);

        const QString bypass = QStringLiteral("timeslots=*&_bypass");
        const QString owner = QStringLiteral("admin=*&owner");
        QJsonArray rows;
        for (int row = 1; row <= 7; ++row) {
            const QString name = QStringLiteral("Row %1 ").arg(row).leftJustified(40, 'x');
            rows.append(handMade ? QJsonObject {{"name", name}} : bypassRow(name, 1));
        }
        const QByteArray rowsJson = QJsonDocument(rows).toJson(QJsonDocument::Compact);

        WindowFixture fixture;
        if (!handMade) {
            QVERIFY(fixture.device.setStoredValue(bypass, QString::fromUtf8(rowsJson)));
            QStringList fields;
            for (int field = 0; field < 11; ++field)
                fields << QString(70, QLatin1Char('a' + field));
            QVERIFY(fixture.device.setStoredValue(owner, '[' + fields.join(',') + ']'));
        }
        QVERIFY(fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        if (handMade) {
            const QString file = QDir(fixture.folder()).filePath(QStringLiteral("rows.w57"));
            QVERIFY(writeFile(file, "timeslots=*&_bypass=" + rowsJson + '\n'));
            fixture.fileAnswers.enqueue(file);
            click(fixture, "pushButtonLoadSettings");
            QCOMPARE(fixture.widget<QLineEdit>("lineEditBypassName_7")->text(),
                     rows.at(6).toObject().value("name").toString());
            // The one edit sends the rows as loaded; the device fills in the keys they lack.
            PageActions::press(fixture.widget<QAbstractButton>("checkBoxBypassEnabled_1"));
            QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, bypass, QStringLiteral("6/et")),
                                      QStringLiteral("0"), 10000);
            QCOMPARE(storedAt(fixture.device, bypass, QStringLiteral("0/en")), QStringLiteral("1"));
            // Read again as after a restart of the device.
            fixture.expectReadOut();
            fixture.device.handleMessage(QStringLiteral("reboot"));
            QVERIFY(fixture.waitForReadOut());
        }
        const QMap<QString, QString> saved = pageValues(fixture);
        QCOMPARE(saved.value("lineEditBypassName_7"),
                 rows.at(6).toObject().value("name").toString());

        fixture.prompts.clear();
        const QString backup = QDir(fixture.folder()).filePath(QStringLiteral("backup.w57"));
        fixture.fileAnswers.enqueue(backup);
        click(fixture, "pushButtonSaveSettings");
        QCOMPARE(fixture.prompts.size(), 0);
        const QList<QByteArray> lines = readFile(backup).split('\n');
        QCOMPARE(lines.value(4), (bypass + '=' + fixture.device.storedValue(bypass)).toUtf8());
        QVERIFY(lines.value(4).size() > DeviceProtocol::MaxMessageLength);
        QCOMPARE(lines.value(5), (owner + '=' + fixture.device.storedValue(owner)).toUtf8());
        if (!handMade)
            QVERIFY(lines.value(5).size() > DeviceProtocol::MaxMessageLength);

        // The device forgets them and is read again; the backup brings them back.
        QVERIFY(fixture.device.setStoredValue(bypass, QStringLiteral("[]")));
        QVERIFY(fixture.device.setStoredValue(owner, QStringLiteral("[,,,,,,,,,,]")));
        fixture.expectReadOut();
        fixture.device.handleMessage(QStringLiteral("reboot"));
        QVERIFY(fixture.waitForReadOut());
        QVERIFY(fixture.widget<QLineEdit>("lineEditBypassName_7")->text()
                != saved.value("lineEditBypassName_7"));

        fixture.prompts.clear();
        LogCapture log;
        fixture.fileAnswers.enqueue(backup);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(log.matching(QStringLiteral("skipped")), QStringList());
        QCOMPARE(fixture.prompts.size(), 1);
        QVERIFY2(fixture.prompts.first().text.startsWith(QLatin1String("10 of 10 settings groups")),
                 qPrintable(fixture.prompts.first().text));
        QCOMPARE(differences(saved, pageValues(fixture)).join('\n'), QString());
    }

    // A group that a link took from the device but that no line of a settings file holds: the
    // backup leaves it out and says so, with the page and the limit, and the log says the limit.
    // Restoring that backup takes every line it holds.
    void groupTooLongForAFile()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString owner = QStringLiteral("admin=*&owner");
        QStringList fields;
        for (int field = 0; field < 11; ++field)
            fields << QString(cSettingsFile::MaxLineLength / 11 + 1, QLatin1Char('a' + field));
        QVERIFY(fixture.device.setStoredValue(owner, '[' + fields.join(',') + ']'));
        fixture.report(owner);
        const int length = owner.size() + 1 + fixture.device.storedValue(owner).size();
        QVERIFY(length > cSettingsFile::MaxLineLength);
        QCOMPARE(fixture.widget<QLineEdit>("lineEditCompany")->text(), fields.first());

        fixture.prompts.clear();
        LogCapture log;
        const QString backup = QDir(fixture.folder()).filePath(QStringLiteral("backup.w57"));
        fixture.fileAnswers.enqueue(backup);
        click(fixture, "pushButtonSaveSettings");
        QCOMPARE(fixture.prompts.size(), 1);
        const PromptRequest &told = fixture.prompts.first();
        QCOMPARE(told.kind, PromptRequest::Warning);
        QCOMPARE(told.title, QStringLiteral("Settings saved in part"));
        QCOMPARE(told.text,
                 QDir::toNativeSeparators(backup)
                         + QStringLiteral(" was saved without the settings of these pages, which "
                                          "are too long for a settings file: Owner."));
        QCOMPARE(told.informativeText,
                 QStringLiteral("A line of a settings file holds at most 16347 characters. "
                                "Loading the file leaves those pages as they are."));
        QCOMPARE(log.matching(QStringLiteral("left out")),
                 QStringList(QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked -> "
                                            "admin=*&owner of %1 characters left out: longer than "
                                            "the 16347 characters a line of a settings file holds")
                                     .arg(length)));
        const QList<QByteArray> lines = readFile(backup).split('\n');
        QCOMPARE(lines.size(), SavedItems.size() + 1);
        QCOMPARE(lines.value(5), QByteArray());

        fixture.prompts.clear();
        fixture.fileAnswers.enqueue(backup);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(log.matching(QStringLiteral("skipped")),
                 QStringList("MainWindow::on_pushButtonLoadSettings_clicked -> 1 lines skipped: "
                             "empty line"));
        QVERIFY2(fixture.prompts.value(0).text.startsWith(QLatin1String("9 of 10 settings groups")),
                 qPrintable(fixture.prompts.value(0).text));
    }

    // No line is taken that is longer than any item a link takes from the device: a backup made
    // after the load would hold it again, and a file that grows past the size limit is never
    // read. One the device may send is taken, though no link may send it back.
    void longLines_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("769 characters") << DeviceProtocol::MaxMessageLength + 1 << true;
        QTest::newRow("at the limit") << cSettingsFile::MaxLineLength << true;
        QTest::newRow("over the limit") << cSettingsFile::MaxLineLength + 1 << false;
        QTest::newRow("just under 1 MiB") << int(cSettingsFile::MaxFileSize) - 100 << false;
    }

    void longLines()
    {
        QFETCH(int, length);
        QFETCH(bool, loaded);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString shownCompany = fixture.widget<QLineEdit>("lineEditCompany")->text();
        const QString line = ownerLine(QString(length - ownerLine(QString()).size(), 'x'));
        QCOMPARE(line.size(), length);
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("long.w57"));
        QVERIFY(writeFile(file, line.toUtf8() + "\n" + MicGainLine.toUtf8() + '\n'));
        const QString saved = QDir(fixture.folder()).filePath(QStringLiteral("before.w57"));
        fixture.fileAnswers.enqueue(saved);
        click(fixture, "pushButtonSaveSettings");

        LogCapture log;
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(log.matching(QStringLiteral("skipped")),
                 loaded ? QStringList()
                        : QStringList("MainWindow::on_pushButtonLoadSettings_clicked -> 1 lines "
                                      "skipped: longer than the 16347 characters a line of a "
                                      "settings file holds"));
        QCOMPARE(fixture.widget<QLineEdit>("lineEditCompany")->text(),
                 loaded ? line.mid(15).section(',', 0, 0) : shownCompany);

        // The next backup holds the device's owner line or the loaded one, and loads again.
        const QString after = QDir(fixture.folder()).filePath(QStringLiteral("after.w57"));
        fixture.fileAnswers.enqueue(after);
        click(fixture, "pushButtonSaveSettings");
        const QList<QByteArray> lines = readFile(after).split('\n');
        QCOMPARE(lines.value(5), loaded ? line.toUtf8() : readFile(saved).split('\n').value(5));
        for (const QByteArray &saved : lines)
            QVERIFY(saved.size() <= cSettingsFile::MaxLineLength);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("company");

        QTest::newRow("UTF-8") << QByteArray("admin=*&owner=[B\xc3\xa4"
                                             "ckerei,,,,,,,,,,]\n")
                               << QStringLiteral("Bäckerei");
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                                  "admin=*&owner=[B\xc3\xa4"
                                                                  "ckerei,,,,,,,,,,]\n")
                                                    << QStringLiteral("Bäckerei");
        QTest::newRow("Windows-1252") << QByteArray("admin=*&owner=[B\xe4"
                                                    "ckerei \x80,,,,,,,,,,]\r\n")
                                      << QStringLiteral("Bäckerei €");
        // Each line in its own encoding: one of Windows-1252 leaves the UTF-8 of the others.
        QTest::newRow("UTF-8 after a Windows-1252 line")
                << QByteArray("timeslots=*&_bypass=[{\"name\":\"F\xeate\"}]\r\n"
                              "admin=*&owner=[Caf\xc3\xa9 M\xc3\xbcller,,,,,,,,,,]\r\n")
                << QStringLiteral("Café Müller");
        QTest::newRow("Windows-1252 after a UTF-8 line")
                << QByteArray("timeslots=*&_bypass=[{\"name\":\"F\xc3\xaate\"}]\n"
                              "admin=*&owner=[Caf\xe9 M\xfcller,,,,,,,,,,]\n")
                << QStringLiteral("Café Müller");
        QTest::newRow("no line end")
                << QByteArray("admin=*&owner=[Plain,,,,,,,,,,]") << QStringLiteral("Plain");
        QTest::newRow("after empty lines")
                << QByteArray("\n\n\nadmin=*&owner=[Late,,,,,,,,,,]\n\n") << QStringLiteral("Late");
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, company);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("owner.w57"));
        QVERIFY(writeFile(file, bytes));
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");
        QCOMPARE(fixture.widget<QLineEdit>("lineEditCompany")->text(), company);

        // Saved again as UTF-8.
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonSaveSettings");
        QCOMPARE(readFile(file).split('\n').value(5),
                 QStringLiteral("admin=*&owner=[%1,,,,,,,,,,]").arg(company).toUtf8());
    }

    // The device's time zone could not be read, so its fields are held; a file whose zone allows
    // daylight saving leaves the box held too, until the device reports its zone.
    void zoneHeldWhileUnread()
    {
        WindowFixture fixture;
        fixture.device.setReplyValueOverride(QStringLiteral("cfg=*&timezone"), QStringLiteral("{"));
        QVERIFY(fixture.connectOverTcp());
        auto *dst = fixture.widget<QWidget>("checkBoxDst");
        auto *zone = fixture.widget<QWidget>("comboBoxTimezone");
        QVERIFY(!dst->isEnabled());
        QVERIFY(!zone->isEnabled());

        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("zone.w57"));
        QVERIFY(writeFile(file,
                          QByteArray("cfg=*&timezone={\"deviation\":60,\"has_dst\":1,"
                                     "\"rules\":[\"2014_0x50030078_0x500a00b4_60\"],"
                                     "\"std_name\":\"W. Europe Standard Time\","
                                     "\"use_dst\":0}\n")));
        fixture.fileAnswers.enqueue(file);
        click(fixture, "pushButtonLoadSettings");
        // The read-out's notice of the unread zone may have come before.
        QVERIFY(!fixture.prompts.isEmpty());
        QCOMPARE(fixture.prompts.last().title, QStringLiteral("Settings loaded"));
        QVERIFY(!dst->isEnabled());
        QVERIFY(!zone->isEnabled());

        fixture.device.clearReplyValueOverrides();
        fixture.report(QStringLiteral("cfg=*&timezone"));
        QVERIFY(zone->isEnabled());
        QVERIFY(dst->isEnabled());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("answer"); // relative to the fixture's folder; empty: cancelled
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::addColumn<QString>("logged");

        QTest::newRow("save cancelled")
                << QByteArray("pushButtonSaveSettings") << QString() << QString()
                << "on_pushButtonSaveSettings_clicked-> no file selected";
        QTest::newRow("save into a missing folder")
                << QByteArray("pushButtonSaveSettings") << "missing/backup.w57"
                << "Settings not saved"
                << "on_pushButtonSaveSettings_clicked-> could not open settings file for writing";
        QTest::newRow("load cancelled")
                << QByteArray("pushButtonLoadSettings") << QString() << QString()
                << "on_pushButtonLoadSettings_clicked-> no file selected";
        QTest::newRow("load a missing file")
                << QByteArray("pushButtonLoadSettings") << "missing.w57"
                << "Settings not loaded"
                << "on_pushButtonLoadSettings_clicked-> could not open settings file for reading";
        QTest::newRow("load a folder")
                << QByteArray("pushButtonLoadSettings") << "folder.w57"
                << "Settings not loaded"
                << "on_pushButtonLoadSettings_clicked-> could not open settings file for reading";
    }

    void failures()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, answer);
        QFETCH(QString, warning);
        QFETCH(QString, logged);

        WindowFixture fixture;
        QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("folder.w57")));
        QVERIFY(fixture.connectOverTcp());
        LogCapture log;
        fixture.fileAnswers.enqueue(answer.isEmpty() ? QString()
                                                     : QDir(fixture.folder()).filePath(answer));
        click(fixture, button.constData());
        QCOMPARE(fixture.widget<QLabel>("labelStatusWord")->text(), QString());
        QCOMPARE(fixture.prompts.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) {
            QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
            QCOMPARE(fixture.prompts.first().title, warning);
            QVERIFY(fixture.prompts.first().text.contains(QDir::toNativeSeparators(answer)));
        }
        QCOMPARE(log.matching(logged).size(), 1);
    }
};

QTEST_MAIN(tst_WindowSettingsFiles)
#include "tst_windowsettingsfiles.moc"
