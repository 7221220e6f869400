// The service access check: the code lives in "KMV7.ini" as a salted PBKDF2 hash that
// KMV7 --set-service-code writes; a right code shows the three service groups, a wrong, empty or
// unset one hides them unless the program runs with "-cal", and no typed code reaches the log.
#include "cservicecode.h"
#include "logcapture.h"
#include "pageactions.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

const QString Code = QStringLiteral("Kmv7-Service!");
// Mixed case and 13 characters long, so the "other case" row can show that the check tells upper
// from lower case, and the code stays under the 20-character limit.
const QString ServiceKey = QLatin1String(cServiceCode::SettingKey);
// groupsShown reads these in this order, so "1 0 0" would mean that only the serial-number group
// is shown.
const char *const ServiceGroups[] = {"groupBoxSerialNumber", "groupBoxMicSensitivity",
                                     "groupBoxClearNvm"};
// Hashes of Code with the most rounds taken and with one more, as a hand-edited file might hold.
const char *const MostRoundsHash = "pbkdf2-sha256$1000000$a212Ny1yb3VuZHMtc2FsdA==$"
                                   "IZKQWvpiyPOCKkrLgNyAGtIikXVvLeyHlEym2CaOZmw=";
// It has the same salt as MostRoundsHash and one round more, so the two rows differ only in
// whether the round count is over the limit.
const char *const TooManyRoundsHash = "pbkdf2-sha256$1000001$a212Ny1yb3VuZHMtc2FsdA==$"
                                      "WLCBMMvAxFGmG5UOqaXH8K8g+Aj79eoSCl/MQefydGQ=";
// Exactly 20 characters. The "longer than the field" row adds one character to it, which the tool
// must refuse.
const QString TwentyCharacters = QStringLiteral("c0de-of-twenty-chars");

} // namespace

// initTestCase fills mHash once; storedForm checks its format and check writes it into each
// fixture's ini file when the "hash" setting is chosen.
class tst_WindowService : public QObject
{
    Q_OBJECT

    QString mHash; // of Code, made once: every hash takes a while

    // Shown or hidden alike, as the three groups must be; the window itself is not shown.
    static QString groupsShown(WindowFixture &fixture)
    {
        // isHidden is used, not isVisible, because the window is never shown, so isVisible would
        // be false for every group. With all groups hidden the result is "0 0 0".
        QStringList shown;
        for (const char *name : ServiceGroups)
            shown << QString::number(!fixture.widget<QWidget>(name)->isHidden());
        return shown.join(QLatin1Char(' '));
    }

    // A non-empty code is typed and committed with Return before the button is clicked. With
    // nothing typed, only the button is clicked.
    static void press(WindowFixture &fixture, const QString &typed)
    {
        auto *field = fixture.widget<QLineEdit>("lineEditService");
        if (!typed.isEmpty()) {
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
        }
        fixture.widget<QPushButton>("pushButtonServicePassword")->click();
        // After every press, right or wrong, the field must be empty, so no code is left in it.
        QCOMPARE(field->text(), QString());
    }

    // Runs a copy of the program from `folder`, so that its "KMV7.ini" is the one there.
    static int setServiceCode(const QString &folder, const QByteArray &input, QString &output)
    {
        // The negative return values below belong to this helper alone, so they cannot be mistaken
        // for the program's own exit codes 0, 1 or 2.
        const QString program = QDir(folder).filePath(QStringLiteral("KMV7"));
        // The program is copied only when the folder holds no copy yet; a failed copy gives -100.
        if (!QFile::exists(program) && !QFile::copy(QStringLiteral(KMV7_PROGRAM), program))
            return -100;
        QProcess process;
        // Merging the channels puts error text into output too, where the tests look both for the
        // expected message and for any echoed code.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("--set-service-code")});
        if (!process.waitForStarted(30000))
            return -101;
        process.write(input);
        // Closing the channel gives the program end of input; the "no input" row depends on this,
        // since it closes without writing anything.
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            return -102;
        output = QString::fromLocal8Bit(process.readAll());
        // A crash returns -103 instead of whatever exit code the process left behind.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -103;
    }

private slots:
    void initTestCase()
    {
        // The default locale is fixed so that number formatting does not depend on the machine.
        QLocale::setDefault(QLocale::c());
        // Made once here because every hash takes a while to derive.
        mHash = cServiceCode::hash(Code);
    }

    void storedForm()
    {
        // The form is scheme$rounds$salt$key: the salt is 16 bytes and the key 32 bytes, both in
        // base64, and there are at least 100000 rounds.
        const QStringList parts = mHash.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QVERIFY(parts.at(1).toInt() >= 100000);
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
        // The plain code must not appear anywhere in the stored form.
        QVERIFY(!mHash.contains(Code));
    }

    void check_data()
    {
        // Any other value, the empty string and Code itself included, is written into the file
        // exactly as given.
        QTest::addColumn<QString>("setting"); // "hash": the hash of Code; "none": no setting
        QTest::addColumn<bool>("calMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("afterSecondPress"); // a second press with nothing typed
        // The number of prompts expected after the first press. Only a missing or empty setting
        // gives one: a warning that names the tool that sets the code.
        QTest::addColumn<int>("notices");

        // The second press, with nothing typed, hides the groups again, so each press checks the
        // code afresh.
        QTest::newRow("right code") << "hash" << false << Code << "1 1 1"
                                    << "0 0 0" << 0;
        QTest::newRow("other case") << "hash" << false << Code.toLower() << "0 0 0"
                                    << "0 0 0" << 0;
        QTest::newRow("longer") << "hash" << false << Code + "x"
                                << "0 0 0"
                                << "0 0 0" << 0;
        QTest::newRow("nothing typed") << "hash" << false << QString() << "0 0 0"
                                       << "0 0 0" << 0;
        // Even the right code unlocks nothing while no hash is stored.
        QTest::newRow("no setting") << "none" << false << Code << "0 0 0"
                                    << "0 0 0" << 1;
        QTest::newRow("empty setting") << "" << false << Code << "0 0 0"
                                       << "0 0 0" << 1;
        // Too few rounds, as a hand-edited file might hold.
        QTest::newRow("weak setting")
                << "pbkdf2-sha256$1$c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << false
                << Code << "0 0 0"
                << "0 0 0" << 0;
        // A round count of 1000000 is still accepted, so this row shows all three groups.
        QTest::newRow("most rounds taken") << MostRoundsHash << false << Code << "1 1 1"
                                           << "0 0 0" << 0;
        // Refused without deriving a key, which would hold the window for seconds.
        QTest::newRow("too many rounds") << TooManyRoundsHash << false << Code << "0 0 0"
                                         << "0 0 0" << 0;
        // Plain text in the setting is not a hash, so typing that same text must not unlock the
        // groups.
        QTest::newRow("plain code as setting") << Code << false << Code << "0 0 0"
                                               << "0 0 0" << 0;
        // With "-cal" the groups are shown from the start and stay shown after any press, whatever
        // code was typed.
        QTest::newRow("-cal, wrong code") << "hash" << true << "wrong"
                                          << "1 1 1"
                                          << "1 1 1" << 0;
        QTest::newRow("-cal, right code") << "hash" << true << Code << "1 1 1"
                                          << "1 1 1" << 0;
    }

    void check()
    {
        QFETCH(QString, setting);
        QFETCH(bool, calMode);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, afterSecondPress);
        QFETCH(int, notices);

        WindowFixture fixture;
        // The setting is written before the window is connected, so it is already in the file when
        // the code is checked.
        if (setting != QLatin1String("none")) {
            QSettings ini(fixture.iniFileName(), QSettings::IniFormat);
            ini.setValue(ServiceKey, setting == QLatin1String("hash") ? mHash : setting);
        }
        // Capturing starts before the connection, so the log of the whole session is searched for
        // typed codes.
        LogCapture log;
        QVERIFY(fixture.connectOverTcp(calMode ? QStringList("-cal") : QStringList()));
        // Before any press, only "-cal" decides whether the groups are shown.
        QCOMPARE(groupsShown(fixture), calMode ? QStringLiteral("1 1 1") : QStringLiteral("0 0 0"));

        press(fixture, typed);
        QCOMPARE(groupsShown(fixture), shown);
        QCOMPARE(fixture.prompts.size(), notices);
        if (notices) {
            QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
            QVERIFY(fixture.prompts.first().informativeText.contains(
                    QLatin1String("KMV7 --set-service-code")));
        }
        press(fixture, QString());
        QCOMPARE(groupsShown(fixture), afterSecondPress);

        // An empty typed text is not searched for.
        if (!typed.isEmpty())
            QCOMPARE(log.matching(typed), QStringList());
        QCOMPARE(log.matching(Code), QStringList());
    }

    // The two serial numbers as the device holds them, shown whole however long; saved
    // untouched they go back as they are, and a typed one goes as typed.
    void serialNumberFields_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("micSerial");
        QTest::newRow("as long as the fields") << "K00777"
                                               << "M00888";
        QTest::newRow("longer than the fields") << "KMV7-000777"
                                                << "MIC-0888";
    }

    void serialNumberFields()
    {
        QFETCH(QString, serial);
        QFETCH(QString, micSerial);

        WindowFixture fixture;
        // This item's stored value is a JSON object; only its serial_number and production_code
        // are replaced here.
        const QString system = QStringLiteral("system=*&device");
        QJsonObject held =
                QJsonDocument::fromJson(fixture.device.storedValue(system).toUtf8()).object();
        held.insert(QStringLiteral("serial_number"), serial);
        held.insert(QStringLiteral("production_code"), micSerial);
        QVERIFY(fixture.device.setStoredValue(
                system, QString::fromUtf8(QJsonDocument(held).toJson(QJsonDocument::Compact))));
        // "-cal" shows the service groups, which hold the serial-number fields.
        QVERIFY(fixture.connectOverTcp({"-cal"}));
        MainWindow &window = fixture.window();
        // The window is shown and made active so that the typing and presses below reach its
        // fields.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *serialField = fixture.widget<QLineEdit>("lineEditSetSerialNumber");
        auto *micField = fixture.widget<QLineEdit>("lineEditSetMicSerialNumber");
        // QLineEdit cuts text set on it down to its maxLength. An 11-character serial such as
        // "KMV7-000777" therefore shows whole only if the limit is lifted while the text is set;
        // the last checks here see that it is 6 again.
        QCOMPARE(serialField->text(), serial);
        QCOMPARE(micField->text(), micSerial);

        // The device's serial number saved as shown, with a new one for the microphone.
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonSaveSerialNumber"));
        QVERIFY(PageActions::typeAndCommit(micField, QStringLiteral("M00999")));
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonSaveMicSerialNumber"));
        // Writes reach the simulated device asynchronously, so the check polls for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, system, "production_code"),
                                  QStringLiteral("M00999"), 10000);
        QCOMPARE(storedAt(fixture.device, system, "serial_number"), serial);
        QTRY_COMPARE(micField->text(), QStringLiteral("M00999"));

        QVERIFY(PageActions::typeAndCommit(serialField, QStringLiteral("K01000")));
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonSaveSerialNumber"));
        QTRY_COMPARE_WITH_TIMEOUT(storedAt(fixture.device, system, "serial_number"),
                                  QStringLiteral("K01000"), 10000);
        QTRY_COMPARE(serialField->text(), QStringLiteral("K01000"));
        // What the user types stops at the form's six characters again.
        QCOMPARE(serialField->maxLength(), 6);
        QCOMPARE(micField->maxLength(), 6);
    }

    void setServiceCode_data()
    {
        // Exit code 0 means the code was set and 2 means the input was refused;
        // setServiceCodeIntoUnwritableFile expects 1 when the file cannot be written.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("unlocksWith"); // empty: nothing stored

        // The space is part of the code: the same text with its space is what must unlock the
        // groups afterwards.
        QTest::newRow("twice the same")
                << QByteArray("s3rv ice\ns3rv ice\n") << 0 << "the service code is set in"
                << "s3rv ice";
        QTest::newRow("different") << QByteArray("c0de-1\nc0de-2\n") << 2
                                   << "the two service codes differ" << QString();
        QTest::newRow("empty") << QByteArray("\n\n") << 2 << "must not be empty" << QString();
        QTest::newRow("once only")
                << QByteArray("c0de-1\n") << 2 << "must be given twice" << QString();
        // No input at all is answered as if only one line had been given.
        QTest::newRow("no input") << QByteArray() << 2 << "must be given twice" << QString();
        // As long as the service page's field takes, and one character more.
        QTest::newRow("twenty characters")
                << (TwentyCharacters + "\n" + TwentyCharacters + "\n").toUtf8() << 0
                << "the service code is set in" << TwentyCharacters;
        const QString tooLong = TwentyCharacters + QLatin1Char('x');
        QTest::newRow("longer than the field")
                << (tooLong + "\n" + tooLong + "\n").toUtf8() << 2
                << "must not be longer than 20 characters" << QString();
    }

    void setServiceCode()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QString, unlocksWith);

        WindowFixture fixture;
        QString output;
        // The output is checked after the exit code, and qPrintable shows it whenever the check
        // fails.
        QCOMPARE(setServiceCode(fixture.folder(), input, output), exitCode);
        QVERIFY2(output.contains(said), qPrintable(output));
        // Never echoed or printed.
        for (const QByteArray &line : input.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(!output.contains(QString::fromUtf8(line)), qPrintable(output));
        }

        const QString stored =
                QSettings(fixture.iniFileName(), QSettings::IniFormat).value(ServiceKey).toString();
        // A refused input must leave no value behind in the file.
        if (unlocksWith.isEmpty()) {
            QCOMPARE(stored, QString());
            return;
        }
        QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256$")));
        // The window built on that file takes the code.
        QVERIFY(fixture.connectOverTcp());
        // The field takes as many characters as the tool accepts, so the 20-character row can type
        // its code whole.
        QCOMPARE(fixture.widget<QLineEdit>("lineEditService")->maxLength(),
                 cServiceCode::MaxLength);
        press(fixture, unlocksWith);
        QCOMPARE(groupsShown(fixture), QStringLiteral("1 1 1"));
    }

    void setServiceCodeIntoUnwritableFile()
    {
        WindowFixture fixture;
        // Also for root: a folder stands where the file should be.
        QVERIFY(QDir().mkpath(fixture.iniFileName()));
        QString output;
        // Exit code 1 stands for a failed write, and the message must name the path of the file.
        QCOMPARE(setServiceCode(fixture.folder(), "abc\nabc\n", output), 1);
        QVERIFY2(output.contains(QLatin1String("the service code was not set"))
                         && output.contains(fixture.iniFileName()),
                 qPrintable(output));
    }
};

// Runs each private slot in order, initTestCase first, so mHash is set before any test reads it.
QTEST_MAIN(tst_WindowService)
#include "tst_windowservice.moc"
