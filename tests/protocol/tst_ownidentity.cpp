// The lines of a settings file as the model has them replayed: a file of another unit keeps the
// connected device's serial numbers, factory calibration and microphone sensitivity, as far as
// the device reported them since the connection began, and leaves out the file's others. A file
// is this unit's own, and stays as it is, only by the non-empty serial number the device
// reported.
#include "ckmv7_settings.h"
#include "logcapture.h"
#include "modeldriver.h"

#include <QtTest>

using namespace ModelDriver;

namespace {

// Limiter reports mic_sensitivity 125. LimiterWithout is the same reply without that key, for rows
// where the device has not reported its sensitivity.
const QString Limiter = QStringLiteral(R"(limiter=*&settings={"mic_sensitivity":125,"mode":1})");
const QString LimiterWithout = QStringLiteral(R"(limiter=*&settings={"mode":1})");
// The connected device's identity: serial number K1, with its production code and factory
// calibration.
const QString System = QStringLiteral(
        R"(system=*&device={"factory_calibration":"94.0 dB","production_code":"M1","serial_number":"K1"})");
// The owner line holds none of the identity keys, so every row expects it back unchanged and in
// its place.
const QString Owner = QStringLiteral("admin=*&owner=[a,b,c,d,e,f,g,h,i,j,k]");

// The other unit's file.
const QString TheirLimiter =
        QStringLiteral(R"(limiter=*&settings={"mic_sensitivity":157,"mode":0})");
// The same identity keys with other values and serial number K2, so a file holding this line
// belongs to another unit.
const QString TheirSystem = QStringLiteral(
        R"(system=*&device={"factory_calibration":"93.8 dB","production_code":"M2","serial_number":"K2"})");
// Theirs with the device's own identity.
const QString KeptLimiter =
        QStringLiteral(R"(limiter=*&settings={"mic_sensitivity":125,"mode":0})");
// KeptLimiter keeps the file's mode 0 but takes the device's sensitivity 125. KeptSystem equals
// System because all three of its keys come from the device.
const QString KeptSystem = System;

} // namespace

class tst_OwnIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void lines_data()
    {
        QTest::addColumn<QStringList>("reported"); // device replies, "reset" for a new connection
        QTest::addColumn<QStringList>("restored"); // lines of an earlier file
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("logged"); // empty: nothing

        const QStringList none;
        // A file of unit K2 in the order limiter, owner, system. The expected lines keep that
        // order and replace lines only in their own positions.
        const QStringList theirs = {TheirLimiter, Owner, TheirSystem};
        // The log expected when the device reported all four identity keys and the serial numbers
        // differ. The keys are named in this fixed order.
        const QString keptAll = QStringLiteral(
                "the settings file is of serial number \"K2\", the connected device is \"K1\": "
                "kept its own mic_sensitivity, serial_number, production_code, "
                "factory_calibration");

        QTest::newRow("another unit") << QStringList {Limiter, System} << none << theirs
                                      << QStringList {KeptLimiter, Owner, KeptSystem} << keptAll;
        // After K2 is replaced by K1 the serial numbers match, so the file is this unit's. It is
        // returned as it is, its own sensitivity 157 included, and nothing is logged.
        QTest::newRow("the same unit")
                << QStringList {Limiter, System} << none
                << QStringList {TheirLimiter, Owner, QString(TheirSystem).replace("K2", "K1")}
                << QStringList {TheirLimiter, Owner, QString(TheirSystem).replace("K2", "K1")}
                << QString();
        // A file without a system line names no serial number and still counts as another unit's.
        // Only its sensitivity is replaced, and no system line is added.
        QTest::newRow("no system line")
                << QStringList {Limiter, System} << none << QStringList {TheirLimiter, Owner}
                << QStringList {KeptLimiter, Owner}
                << "the settings file names no serial number, the connected device is \"K1\": "
                   "kept its own mic_sensitivity";
        // A file whose two system lines name K1 and K2 is still treated as K2's. Both lines come
        // out as the device's, and K2 is the serial number logged.
        QTest::newRow("one of two system lines of another unit")
                << QStringList {Limiter, System} << none
                << QStringList {TheirLimiter, System, TheirSystem}
                << QStringList {KeptLimiter, KeptSystem, KeptSystem} << keptAll;
        // A system line whose JSON breaks off is returned unchanged. Its serial number is logged
        // as empty, which differs from K1, so only the limiter line takes the device's value.
        QTest::newRow("a system line that does not decode")
                << QStringList {Limiter, System} << none
                << QStringList {TheirLimiter, "system=*&device={\"serial_number\":"}
                << QStringList {KeptLimiter, "system=*&device={\"serial_number\":"}
                << "the settings file is of serial number \"\", the connected device is \"K1\": "
                   "kept its own mic_sensitivity";
        // With no sensitivity reported, the file's mic_sensitivity is removed rather than kept.
        // The system line still takes the device's identity.
        QTest::newRow("no sensitivity reported")
                << QStringList {LimiterWithout, System} << none << theirs
                << QStringList {QStringLiteral(R"(limiter=*&settings={"mode":0})"), Owner,
                                KeptSystem}
                << "the settings file is of serial number \"K2\", the connected device is "
                   "\"K1\": kept its own serial_number, production_code, factory_calibration; "
                   "the file's mic_sensitivity left out, as the device has not reported its own";
        // Both serial numbers are the units' own text: their control characters are escaped.
        QTest::newRow("serial numbers with control characters")
                << QStringList {Limiter, QString(System).replace("K1", R"(K1\r\n)")} << none
                << QStringList {TheirLimiter, QString(TheirSystem).replace("K2", R"(K2\u001b[2J)")}
                << QStringList {KeptLimiter, QString(System).replace("K1", R"(K1\r\n)")}
                << "the settings file is of serial number \"K2\\x1b[2J\", the connected device "
                   "is \"K1\\x0d\\x0a\": kept its own mic_sensitivity, serial_number, "
                   "production_code, factory_calibration";
        // Nothing shows the file to be this unit's: its microphone sensitivity would be written
        // with the next limiter edit.
        const QString unnamedSystem = QString(System).replace("K1", "");
        // An empty serial number from the device never marks a file as its own: the K2 file is
        // rewritten with the device's values, including the empty serial number.
        const QString keptUnnamed = QStringLiteral(
                "the settings file is of serial number \"K2\", the connected device has reported "
                "no serial number: kept its own mic_sensitivity, serial_number, production_code, "
                "factory_calibration");
        QTest::newRow("no serial number reported")
                << QStringList {Limiter, unnamedSystem} << none << theirs
                << QStringList {KeptLimiter, Owner, unnamedSystem} << keptUnnamed;
        // Two empty serial numbers are not taken as a match. The file still takes the device's
        // values, and the log says the device reported none.
        QTest::newRow("the same empty serial number")
                << QStringList {Limiter, unnamedSystem} << none
                << QStringList {TheirLimiter, QString(TheirSystem).replace("K2", "")}
                << QStringList {KeptLimiter, unnamedSystem}
                << "the settings file is of serial number \"\", the connected device has reported "
                   "no serial number: kept its own mic_sensitivity, serial_number, "
                   "production_code, "
                   "factory_calibration";
        // With nothing reported, every identity key is dropped. The limiter line keeps only mode,
        // the device object is left empty, and the owner line stays.
        const QStringList leftOutAll = {QStringLiteral(R"(limiter=*&settings={"mode":0})"), Owner,
                                        QStringLiteral("system=*&device={}")};
        const QString leftOutAllLogged = QStringLiteral(
                "the settings file is of serial number \"K2\", the connected device has reported "
                "no serial number: the file's mic_sensitivity, serial_number, production_code, "
                "factory_calibration left out, as the device has not reported its own");
        // No replies at all. The next row shows that a restored file counts no more than no
        // replies at all.
        QTest::newRow("nothing reported")
                << none << none << theirs << leftOutAll << leftOutAllLogged;
        // An earlier file told the model its values, not the device's.
        QTest::newRow("only a file before") << none << QStringList {Limiter, System} << theirs
                                            << leftOutAll << leftOutAllLogged;
        // The reset after the replies clears what the device had reported, so the result is the
        // same as when nothing was reported.
        QTest::newRow("a new connection since") << QStringList {Limiter, System, "reset"} << none
                                                << theirs << leftOutAll << leftOutAllLogged;
        // Without an identity key there is nothing to keep.
        QTest::newRow("nothing reported, no identity in the file")
                << none << none << QStringList {LimiterWithout, Owner}
                << QStringList {LimiterWithout, Owner} << QString();
    }

    void lines()
    {
        QFETCH(QStringList, reported);
        QFETCH(QStringList, restored);
        QFETCH(QStringList, file);
        QFETCH(QStringList, expected);
        QFETCH(QString, logged);

        cKMV7_Settings model;
        // Replies are fed in order. A "reset" entry calls ResetReceivedFlags at its own position,
        // so only the replies after it count as reported.
        for (const QString &line : reported) {
            if (line == QLatin1String("reset"))
                model.ResetReceivedFlags();
            else
                feed(model, line);
        }
        // Restored lines go through ProcessRestoredMsg, invoked by name after the replies.
        for (const QString &line : restored)
            call(model, "ProcessRestoredMsg", Q_ARG(QString, line));

        // The capture starts after the setup, so only the call under test can add lines. matching
        // then keeps those carrying the method's name.
        LogCapture log;
        QCOMPARE(model.withOwnIdentity(file), expected);
        const QStringList lines = log.matching(QStringLiteral("cKMV7_Settings::withOwnIdentity"));
        // At most one line is expected, of the form "cKMV7_Settings::withOwnIdentity -> " followed
        // by the row's text.
        QCOMPARE(lines,
                 logged.isEmpty() ? QStringList()
                                  : QStringList("cKMV7_Settings::withOwnIdentity -> " + logged));
    }
};

QTEST_MAIN(tst_OwnIdentity)
#include "tst_ownidentity.moc"
