// The limiter settings, mic gain and the live values: what a reply emits, what a setter writes.
#include "ckmv7_settings.h"
#include "modeldriver.h"
#include "logcapture.h"
#include "signalrecorder.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace ModelDriver;

namespace {

// Drives a cKMV7_Settings model with device reply strings and slot calls, then checks what it
// emits, logs and writes back for the limiter settings, mic gain, limiter status, cpu, LED mask
// and live audio groups. Each test feeds a reply through feed and watches the result in three
// ways: SignalRecorder for the names and order of signals, Emissions for the first argument of one
// signal, and LogCapture for log lines. Setter tests first feed LimiterReply so the model holds an
// accepted copy, call a slot by name with callWith, and compare writeBack against LimiterWritten
// with one key edited. Data-driven tests pair each _data method with its test through QTest
// columns fetched by name. The two fixed-point helpers are reached through the meta-object system,
// and the test requires both to be invokable.
const QString LimiterReply = QStringLiteral(
        R"(limiter=*&settings={"mode":0,"allowed_levels":{"a":90,"a_enabled":1,"c":100,)"
        R"("c_enabled":0},"input_threshold":-20,"output_att":125,"gain_line_in":3,)"
        R"("max_reduction":12,"mic_correction":-25,"mic_sensitivity":473,)"
        R"("time_till_sanction":30,"sanc_time":60,"sanc_mic":4,"sanc_date":5,"sanc_tamper":1,)"
        R"("sanc_enable":1,"expiry":20231231,"expiry_enable":0,"mic_feedback":6,)"
        R"("line_in_type":7})");

// The reply above as the model writes it back: keys sorted, nothing added.
const QString LimiterWritten = QStringLiteral(
        R"(limiter=*&settings={"allowed_levels":{"a":90,"a_enabled":1,"c":100,"c_enabled":0},)"
        R"("expiry":20231231,"expiry_enable":0,"gain_line_in":3,"input_threshold":-20,)"
        R"("line_in_type":7,"max_reduction":12,"mic_correction":-25,"mic_feedback":6,)"
        R"("mic_sensitivity":473,"mode":0,"output_att":125,"sanc_date":5,"sanc_enable":1,)"
        R"("sanc_mic":4,"sanc_tamper":1,"sanc_time":60,"time_till_sanction":30})");

// The first argument of every emission of the signal `signature`, in order.
class Emissions
{
public:
    // The "2" prefix is the code Qt's SIGNAL() macro puts before a signature, and QSignalSpy needs
    // it to find the signal. The signature must be normalized, such as "ModeChanged(int)", or the
    // spy is invalid and records nothing.
    Emissions(cKMV7_Settings &model, const QByteArray &signature)
        : mSpy(&model, QByteArray("2" + signature).constData())
    { }
    // Collects argument 0 of each recorded call in emission order. A signal emitted twice yields
    // two entries, so comparing against a one-item list proves exactly one emission.
    QVariantList values() const
    {
        QVariantList result;
        for (const QList<QVariant> &args : mSpy)
            result << args.at(0);
        return result;
    }

private:
    // A QSignalSpy is a QObject and cannot be copied or moved, which is why ledMask keeps
    // Emissions objects behind unique_ptr in a vector.
    QSignalSpy mSpy;
};

} // namespace

// QtTest runs the private slots in declaration order. Each test builds its own model, so no state
// carries over between rows or tests.
class tst_LimiterGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void limiterReplyEmitsInOrder();
    void limiterReplyValues_data();
    void limiterReplyValues();
    void limiterSetters_data();
    void limiterSetters();
    void missingKeysAreNotAdded();
    void enabledFlagsFollowTheCheckBox_data();
    void enabledFlagsFollowTheCheckBox();
    void micGainReply_data();
    void micGainReply();

    void limiterStatus_data();
    void limiterStatus();
    void cpuReply();
    void ledMask_data();
    void ledMask();
    void realtimeLevels_data();
    void realtimeLevels();
    void audioReadBack_data();
    void audioReadBack();
    void numberConversions_data();
    void numberConversions();
};

void tst_LimiterGroups::initTestCase()
{
    // Runs once before all tests and pins the default QLocale to C, so number text built through
    // the default locale, with its decimal point and digit grouping, does not vary with the
    // machine.
    QLocale::setDefault(QLocale::c());
}

void tst_LimiterGroups::limiterReplyEmitsInOrder()
{
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    LogCapture log;
    // The recorder and log exist before the reply is fed, so they see everything this single reply
    // causes.
    feed(model, LimiterReply);
    // One line per key, the nested levels among them, in a fixed order.
    QStringList logged;
    // The log lists the nested levels as a, c, a_enabled, c_enabled, while the signals below go A,
    // A enabled, C, C enabled. The two orders are checked separately and need not match.
    for (const char *keyValue : {"mode: 0",
                                 "a: 90",
                                 "c: 100",
                                 "a_enabled: 1",
                                 "c_enabled: 0",
                                 "input_threshold: -20",
                                 "output_att: 125",
                                 "gain_line_in: 3",
                                 "max_reduction: 12",
                                 "mic_correction: -25",
                                 "mic_sensitivity: 473",
                                 "time_till_sanction: 30",
                                 "sanc_time: 60",
                                 "sanc_mic: 4",
                                 "sanc_date: 5",
                                 "sanc_tamper: 1",
                                 "sanc_enable: 1",
                                 "expiry: 20231231",
                                 "expiry_enable: 0",
                                 "mic_feedback: 6",
                                 "line_in_type: 7"})
        logged << QStringLiteral("cKMV7_Settings::UpdateLimiterSettings-> ") + keyValue;
    QCOMPARE(log.messages(), logged);
    // Not every key has a signal. gain_line_in, sanc_mic, sanc_date, mic_feedback and line_in_type
    // are logged but emit nothing, mic_correction emits two signals, and GroupReported comes last,
    // after every value signal.
    QCOMPARE(recorder.names(),
             (QStringList {
                     "ModeChanged", "MaximumLevelAChanged", "MaximumLevelAenabledChanged",
                     "MaximumLevelCChanged", "MaximumLevelCenabledChanged", "InputThresholdChanged",
                     "OutputAttenuationChanged", "MaxReductionChanged", "MicCorrectionChanged",
                     "MicCorrectionTenthsChanged", "MicSensitivityChanged",
                     "SanctionEnabledChanged", "TimeUntilSanctionChanged", "SanctionTimeChanged",
                     "SanctionTamperEnabledChanged", "SanctionExpiryEnabledChanged",
                     "SanctionExpiryChanged", "GroupReported"}));
    // The enabled flags are public members read straight off the model; 1 and 0 in allowed_levels
    // become true and false.
    QVERIFY(model.mMaximumLevelAenabled);
    QVERIFY(!model.mMaximumLevelCenabled);
    // Accepted: the copies are equal and nothing is written.
    QCOMPARE(writeBack(model), QStringList());

    // Drops the reply's lines so that only the setter's line remains.
    log.clear();
    // The log records the argument as passed. The stored value is checked in limiterSetters, where
    // 5 is written as 1.
    callWith(model, "setMode", 3);
    QCOMPARE(log.messages(), QStringList {R"(jsonLimiterSettings["mode"] = 3)"});
}

// Each row feeds one settings object and expects exactly one emission of one signal with the given
// first argument. The missing-key rows show that the signal fires even when its key is absent.
void tst_LimiterGroups::limiterReplyValues_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariant>("expected");

    // mode is folded to 0 or 1: 2 gives 1 and -1 gives 0.
    QTest::newRow("mode above 0") << R"({"mode":2})" << QByteArray("ModeChanged(int)")
                                  << QVariant(1);
    QTest::newRow("mode below 0") << R"({"mode":-1})" << QByteArray("ModeChanged(int)")
                                  << QVariant(0);
    QTest::newRow("a") << R"({"allowed_levels":{"a":97}})"
                       << QByteArray("MaximumLevelAChanged(int)") << QVariant(97);
    QTest::newRow("c enabled") << R"({"allowed_levels":{"c_enabled":1}})"
                               << QByteArray("MaximumLevelCenabledChanged(bool)") << QVariant(true);
    // A top-level "a" is not read as a level. MaximumLevelAChanged still fires once, with 0,
    // because the nested key is absent.
    QTest::newRow("a at the top level is not a level")
            << R"({"a":97})" << QByteArray("MaximumLevelAChanged(int)") << QVariant(0);
    // output_att is held in tenths and divided as integers: 125 / 10 = 12, dropping the .5.
    QTest::newRow("output_att in tenths")
            << R"({"output_att":125})" << QByteArray("OutputAttenuationChanged(int)")
            << QVariant(12);
    // C++ integer division truncates toward zero, so -25 / 10 gives -2, not -3.
    QTest::newRow("mic_correction truncates toward 0")
            << R"({"mic_correction":-25})" << QByteArray("MicCorrectionChanged(int)")
            << QVariant(-2);
    // Divided by 10 as a double, 473 becomes 47.3.
    QTest::newRow("mic_sensitivity")
            << R"({"mic_sensitivity":473})" << QByteArray("MicSensitivityChanged(double)")
            << QVariant(47.3);
    // sanc_tamper is passed on as an int. sanc_enable below is a bool, and 3 still reads as true.
    QTest::newRow("sanc_tamper") << R"({"sanc_tamper":1})"
                                 << QByteArray("SanctionTamperEnabledChanged(int)") << QVariant(1);
    QTest::newRow("sanc_enable") << R"({"sanc_enable":3})"
                                 << QByteArray("SanctionEnabledChanged(bool)") << QVariant(true);
    // expiry is read as yyyymmdd digits: 20231231 splits into 2023, 12 and 31.
    QTest::newRow("expiry") << R"({"expiry":20231231})"
                            << QByteArray("SanctionExpiryChanged(QDate)")
                            << QVariant(QDate(2023, 12, 31));
    // Month 13 makes no valid date, so the signal carries a null QDate instead of being skipped.
    QTest::newRow("expiry month 13")
            << R"({"expiry":20231331})" << QByteArray("SanctionExpiryChanged(QDate)")
            << QVariant(QDate());
    // An empty object still emits the value signals, with 0 for numbers and a null date for
    // expiry.
    QTest::newRow("missing key") << "{}" << QByteArray("MaxReductionChanged(int)") << QVariant(0);
    QTest::newRow("missing expiry")
            << "{}" << QByteArray("SanctionExpiryChanged(QDate)") << QVariant(QDate());
}

void tst_LimiterGroups::limiterReplyValues()
{
    QFETCH(QString, json);
    QFETCH(QByteArray, signal);
    QFETCH(QVariant, expected);

    cKMV7_Settings model;
    Emissions emitted(model, signal);
    // The row's JSON is appended to the settings prefix, giving one complete limiter reply per
    // row.
    feed(model, "limiter=*&settings=" + json);
    QCOMPARE(emitted.values(), QVariantList {expected});
}

// Each row names a slot, its argument, and the text in LimiterWritten that the call should turn
// into after. When before equals after, the call is expected to change nothing and write nothing.
void tst_LimiterGroups::limiterSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // setMode(5) is written as 1, the same folding as on read.
    QTest::newRow("mode") << QByteArray("setMode") << QVariant(5) << R"("mode":0)"
                          << R"("mode":1)";
    QTest::newRow("a") << QByteArray("setMaximumLevelA") << QVariant(95)
                       << R"({"a":90,"a_enabled":1,"c":100,"c_enabled":0})"
                       << R"({"a":95,"a_enabled":1,"c":100,"c_enabled":0})";
    // Enabled setters take a check-box state: 0, unchecked, writes 0, and 2, checked, writes 1.
    QTest::newRow("a unchecked") << QByteArray("setMaximumLevelAenabled") << QVariant(0)
                                 << R"("a_enabled":1)"
                                 << R"("a_enabled":0)";
    QTest::newRow("c checked") << QByteArray("setMaximumLevelCenabled") << QVariant(2)
                               << R"("c_enabled":0)"
                               << R"("c_enabled":1)";
    QTest::newRow("c") << QByteArray("setMaximumLevelC") << QVariant(104) << R"("c":100)"
                       << R"("c":104)";
    QTest::newRow("threshold") << QByteArray("setInputThreshold") << QVariant(-18)
                               << R"("input_threshold":-20)"
                               << R"("input_threshold":-18)";
    // The setter multiplies by ten, so 12 becomes 120. The .5 of the reported 125 is lost, the
    // object differs, and a write goes out.
    QTest::newRow("output_att 12 is 120, not 125")
            << QByteArray("setOutputAttenuation") << QVariant(12) << R"("output_att":125)"
            << R"("output_att":120)";
    QTest::newRow("max reduction")
            << QByteArray("setMaxReduction") << QVariant(9) << R"("max_reduction":12)"
            << R"("max_reduction":9)";
    // -3 times 10 writes -30.
    QTest::newRow("mic correction")
            << QByteArray("setMicCorrection") << QVariant(-3) << R"("mic_correction":-25)"
            << R"("mic_correction":-30)";
    // 47.39 times 10 is 473.9, truncated to 473. That equals the reported value, so no write is
    // expected; 51.27 in the next row likewise gives 512.
    QTest::newRow("sensitivity 47.39 is 473")
            << QByteArray("setMicSensitivity") << QVariant(47.39) << R"("mic_sensitivity":473,)"
            << R"("mic_sensitivity":473,)";
    QTest::newRow("sensitivity") << QByteArray("setMicSensitivity") << QVariant(51.27)
                                 << R"("mic_sensitivity":473)"
                                 << R"("mic_sensitivity":512)";
    // The argument is a check-box state, so 1, partially checked, writes 0.
    QTest::newRow("sanction 1 is unchecked")
            << QByteArray("setSanctionEnable") << QVariant(1) << R"("sanc_enable":1)"
            << R"("sanc_enable":0)";
    QTest::newRow("time till sanction")
            << QByteArray("setTimeUntilSanction") << QVariant(45) << R"("time_till_sanction":30)"
            << R"("time_till_sanction":45)";
    QTest::newRow("sanction time")
            << QByteArray("setSanctionTime") << QVariant(90) << R"("sanc_time":60)"
            << R"("sanc_time":90)";
    QTest::newRow("tamper selector 0")
            << QByteArray("setSanctionTamperEnable") << QVariant(0) << R"("sanc_tamper":1)"
            << R"("sanc_tamper":0)";
    // Selector 3 writes 1, which equals what was reported, so nothing goes out.
    QTest::newRow("tamper selector 3 is enabled")
            << QByteArray("setSanctionTamperEnable") << QVariant(3) << R"("sanc_tamper":1)"
            << R"("sanc_tamper":1)";
    // Check state 2 writes expiry_enable 1.
    QTest::newRow("expiry checked")
            << QByteArray("setSanctionExpiryEnable") << QVariant(2) << R"("expiry_enable":0)"
            << R"("expiry_enable":1)";
    // Dates are written back as yyyymmdd, so 3 February 2027 becomes 20270203.
    QTest::newRow("expiry date") << QByteArray("setExpiryDate") << QVariant(QDate(2027, 2, 3))
                                 << R"("expiry":20231231)"
                                 << R"("expiry":20270203)";
}

// Each setter changes its key only; the next write sends the whole object with it.
void tst_LimiterGroups::limiterSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, argument);
    QFETCH(QString, before);
    QFETCH(QString, after);

    cKMV7_Settings model;
    feed(model, LimiterReply);
    // Guards the row itself. If before were absent, replace would change nothing and the
    // comparison could pass for the wrong reason. replace also edits every occurrence, so each
    // before string must match only its own key.
    QVERIFY(LimiterWritten.contains(before));
    callWith(model, slot, argument);
    // replace edits in place, so it runs on a copy of the constant. An unchanged object is
    // expected to produce no write at all.
    const QStringList expected = before == after
            ? QStringList()
            : QStringList {QString(LimiterWritten).replace(before, after)};
    QCOMPARE(writeBack(model), expected);
}

// Keys the device did not send stay out of the object: reading one must not insert it.
void tst_LimiterGroups::missingKeysAreNotAdded()
{
    cKMV7_Settings model;
    feed(model, R"(limiter=*&settings={"mode":0,"gain_line_in":3})");
    // allowed_levels was absent, so the edit creates the nested object holding only the key that
    // was set.
    callWith(model, "setMaximumLevelA", 90);
    QCOMPARE(writeBack(model),
             QStringList {R"(limiter=*&settings={"allowed_levels":{"a":90},"gain_line_in":3,)"
                          R"("mode":0})"});

    // Levels that are not an object are unreadable: the reply is refused, and the edit goes out
    // with what the device reported before.
    feed(model, R"(limiter=*&settings={"allowed_levels":5,"mode":0})");
    // State 2 sets c_enabled 1 inside the levels kept from the first reply and edit. gain_line_in
    // is still present although the refused reply lacked it, which shows the refused reply changed
    // nothing.
    callWith(model, "setMaximumLevelCenabled", 2);
    QCOMPARE(writeBack(model),
             QStringList {R"(limiter=*&settings={"allowed_levels":{"a":90,"c_enabled":1},)"
                          R"("gain_line_in":3,"mode":0})"});
}

void tst_LimiterGroups::enabledFlagsFollowTheCheckBox_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");

    // state is a Qt::CheckState value; only 2, Qt::Checked, counts as enabled.
    QTest::newRow("unchecked") << 0 << false;
    QTest::newRow("partially checked") << 1 << false;
    QTest::newRow("checked") << 2 << true;
}

// The main window re-checks the boxes from these flags on a mode change; they must hold what the
// user chose, not a blanket true.
void tst_LimiterGroups::enabledFlagsFollowTheCheckBox()
{
    QFETCH(int, state);
    QFETCH(bool, enabled);

    cKMV7_Settings model;
    // Starting with A on and C off means each row flips at least one flag, so a setter that
    // ignored state would fail one of the two compares.
    feed(model, R"(limiter=*&settings={"allowed_levels":{"a_enabled":1,"c_enabled":0}})");
    QVERIFY(model.mMaximumLevelAenabled);
    QVERIFY(!model.mMaximumLevelCenabled);

    callWith(model, "setMaximumLevelAenabled", state);
    callWith(model, "setMaximumLevelCenabled", state);
    QCOMPARE(model.mMaximumLevelAenabled, enabled);
    QCOMPARE(model.mMaximumLevelCenabled, enabled);
}

// payload is the raw micgain text, emitted lists the MicGainChanged arguments, and logged holds
// the one expected log line, empty for none.
void tst_LimiterGroups::micGainReply_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QVariantList>("emitted");
    QTest::addColumn<QString>("logged");

    QTest::newRow("-6") << "-6" << QVariantList {0} << QString();
    // 0 is logged as an error value, yet it still emits 0 and, as the write-back check shows,
    // still counts as accepted.
    QTest::newRow("0") << "0" << QVariantList {0}
                       << "cKMV7_Settings::UpdateLimiterMicGain -> gain error value: 0";
    // A trailing unit makes the int conversion fail: nothing is emitted and the group is not
    // armed.
    QTest::newRow("not a number")
            << "-6dB" << QVariantList()
            << "cKMV7_Settings::UpdateLimiterMicGain -> conversion to int failed";
}

void tst_LimiterGroups::micGainReply()
{
    QFETCH(QString, payload);
    QFETCH(QVariantList, emitted);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    Emissions gain(model, "MicGainChanged(int)");
    LogCapture log;
    feed(model, "limiter=*&micgain=" + payload);
    QCOMPARE(gain.values(), emitted);
    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});

    // Only an accepted reply arms the group.
    callWith(model, "setMicGain", 2);
    // One write is expected after an accepted reply and none after a refused one; emitted.size()
    // gives 1 or 0 to match.
    QCOMPARE(writeBack(model).size(), emitted.size());
}

void tst_LimiterGroups::limiterStatus_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QVariantList>("emitted"); // bypass, reduction, sanction

    // Every reduction row fits (gain_value - 5) / 10 truncated toward zero: -125 gives -13, -124
    // gives -12, -4 gives 0 and 19 gives 1. For bypass, only 1 is on; 0, -1 and a missing key are
    // off.
    QTest::newRow("-125") << R"({"bypass":1,"gain_value":-125,"sanction_type":0})"
                          << QVariantList {true, "-13dB", "Sanction"};
    QTest::newRow("-124") << R"({"bypass":0,"gain_value":-124,"sanction_type":1})"
                          << QVariantList {false, "-12dB", "Sanction - Cover"};
    QTest::newRow("-5") << R"({"gain_value":-5,"sanction_type":2})"
                        << QVariantList {false, "-1dB", "Sanction - Microphone"};
    QTest::newRow("-4") << R"({"gain_value":-4,"sanction_type":8})"
                        << QVariantList {false, "0dB", "Sanction - Clock"};
    QTest::newRow("positive truncates") << R"({"gain_value":19,"sanction_type":16})"
                                        << QVariantList {false, "1dB", "Sanction - Phase"};
    // sanction_type 3 is none of the single codes 0, 1, 2, 8 or 16, so it is reported as multiple.
    QTest::newRow("other sanction") << R"({"bypass":-1,"gain_value":0,"sanction_type":3})"
                                    << QVariantList {false, "0dB", "Sanction - Multiple!!"};
    // Text that is not JSON, and an array where an object is expected, are both refused with one
    // log line and no signals.
    QTest::newRow("not json") << "{bypass" << QVariantList();
    QTest::newRow("array") << "[1,2,3]" << QVariantList();
}

void tst_LimiterGroups::limiterStatus()
{
    QFETCH(QString, payload);
    QFETCH(QVariantList, emitted);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    Emissions bypass(model, "LedBypassIsOn(bool)");
    Emissions reduction(model, "ReductionChanged(QString)");
    Emissions sanction(model, "SanctionTypeChanged(QString)");
    LogCapture log;
    feed(model, "limiter=*&status=" + payload);

    // An empty expectation marks a refused reply, and the early return skips the value checks.
    if (emitted.isEmpty()) {
        QCOMPARE(recorder.names(), QStringList());
        QCOMPARE(log.messages(), QStringList {"cKMV7_Settings::UpdateLimiterStatus -> json error"});
        return;
    }
    QCOMPARE(recorder.names(),
             (QStringList {"LedBypassIsOn", "ReductionChanged", "SanctionTypeChanged"}));
    // Joining the three lists in a fixed order checks that each signal fired once with its own
    // value.
    QCOMPARE(bypass.values() + reduction.values() + sanction.values(), emitted);
}

void tst_LimiterGroups::cpuReply()
{
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    Emissions firmware(model, "FirmwareChanged(QString)");
    Emissions serial(model, "SerialNumberChanged(QString)");
    // The cpu object carries firm and ser strings, which are passed on unchanged as firmware and
    // serial number.
    feed(model, R"(limiter=*&cpu={"firm":"1.07","ser":"K7-0042"})");
    QCOMPARE(recorder.names(), (QStringList {"FirmwareChanged", "SerialNumberChanged"}));
    QCOMPARE(firmware.values() + serial.values(), (QVariantList {"1.07", "K7-0042"}));

    // The same model is reused, so the first reply's names are cleared and the refused reply is
    // judged alone.
    recorder.clear();
    LogCapture log;
    // An array is not accepted in place of the object.
    feed(model, R"(limiter=*&cpu=["1.07"])");
    QCOMPARE(recorder.names(), QStringList());
    QCOMPARE(log.messages(), QStringList {"cKMV7_Settings::UpdateLimiterCpu-> json error"});
}

// Each payload is four comma-separated hexadecimal words, with or without 0x. Only the first word
// sets LEDs, as the ffff words in the second row show.
void tst_LimiterGroups::ledMask_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("leds"); // in emission order, empty when nothing is emitted
    QTest::addColumn<QString>("logged");

    // Bit 12 alone lights the first LED in the table, audio present.
    QTest::newRow("audio present") << "0x1000,0x0,0x0,0x0"
                                   << "100000000000" << QString();
    // 0x3e is bits 1 to 5, which light Reduction1 to Reduction5 in the last five places.
    QTest::newRow("reductions, no prefix") << "3e,ffff,ffff,ffff"
                                           << "000000011111" << QString();
    // 0xffff01c1 sets only bits that map to no LED, so every LED stays off, though all twelve
    // still emit.
    QTest::newRow("bits 0, 6 to 8 and 16 up mean nothing") << "0xffff01c1,0,0,0"
                                                           << "000000000000" << QString();
    // 0xfe3e is bits 1 to 5 and 9 to 15, twelve bits for twelve LEDs.
    QTest::newRow("all of the table") << "0xfe3e,0,0,0"
                                      << "111111111111" << QString();
    // 0x4404 sets bits 2, 10 and 14: bit 14 lights audio reduction, bit 10 time slot 2, and bit 2
    // Reduction2.
    QTest::newRow("reduction and slot 2 in order") << "0x4404,0,0,0"
                                                   << "010001001000" << QString();
    // Fewer than four words are refused, and the log gives the count.
    QTest::newRow("three words")
            << "0x1000,0x0,0x0" << QString()
            << "cKMV7_Settings::setLedMaskValues -> incomplete data received: 3";
    QTest::newRow("not hexadecimal")
            << "0x1000,0x0,0xg,0x0" << QString()
            << "cKMV7_Settings::setLedMaskValues -> error while converting to int";
}

void tst_LimiterGroups::ledMask()
{
    QFETCH(QString, payload);
    QFETCH(QString, leds);
    QFETCH(QString, logged);

    const QByteArrayList signalNames = {
            "LedAudioPresentIsOn", "LedAudioReductionIsOn", "LedOverloadIsOn",
            "LedSanctionIsOn",     "LedTimeSlot1IsOn",      "LedTimeSlot2IsOn",
            "LedTimeSlot3IsOn",    "LedReduction1IsOn",     "LedReduction2IsOn",
            "LedReduction3IsOn",   "LedReduction4IsOn",     "LedReduction5IsOn",
    };
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    // One spy per LED, in table order, so position i of shown matches signalNames[i].
    std::vector<std::unique_ptr<Emissions>> emissions;
    for (const QByteArray &name : signalNames)
        emissions.push_back(std::make_unique<Emissions>(model, name + "(bool)"));
    LogCapture log;
    feed(model, "display=*&ledmask=" + payload);

    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});
    // A refused mask emits no LED signal at all.
    if (leds.isEmpty()) {
        QCOMPARE(recorder.names(), QStringList());
        return;
    }
    QStringList expectedNames;
    for (const QByteArray &name : signalNames)
        expectedNames << QString::fromLatin1(name);
    // An accepted mask emits all twelve LED signals, lit or not, in table order.
    QCOMPARE(recorder.names(), expectedNames);
    QString shown;
    for (const auto &emitted : emissions)
        shown += emitted->values().value(0).toBool() ? '1' : '0';
    QCOMPARE(shown, leds);
}

void tst_LimiterGroups::realtimeLevels_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QVariantList>("levels"); // Leq1, Leq2, mic A, mic C
    QTest::addColumn<QString>("logged");

    // Items 0, 1, 4 and 5 give Leq1, Leq2, mic A and mic C; items 2 and 3 do not change the result
    // in these rows. Every row fits adding 50 and dividing by 100 with truncation toward zero:
    // 9350 gives 94, 8849 gives 88, -50 gives 0 and 149 gives 1.
    QTest::newRow("example") << "[9350,8849,0,0,-50,149]" << QVariantList {94, 88, 0, 1}
                             << QString();
    // -149 + 50 = -99 gives 0, -151 + 50 = -101 gives -1, and -250 + 50 = -200 gives -2.
    QTest::newRow("negative truncates toward 0")
            << "[-149,-151,1,1,-250,0]" << QVariantList {0, -1, -2, 0} << QString();
    // The expected 21474836 rules out a sum with 50 that wraps around int, which would give a
    // negative level.
    QTest::newRow("largest int") << "[2147483647,0,0,0,0,0]" << QVariantList {21474836, 0, 0, 0}
                                 << QString();
    // The array needs exactly six items; five is refused, and the log gives the count.
    QTest::newRow("five items") << "[1,2,3,4,5]" << QVariantList()
                                << "cKMV7_Settings::UpdateAduaLeq -> incomplete data received: 5";
    // An object where an array is expected is refused.
    QTest::newRow("object") << R"({"leq1":1})" << QVariantList()
                            << "cKMV7_Settings::UpdateAduaLeq -> json array error";
}

void tst_LimiterGroups::realtimeLevels()
{
    QFETCH(QString, payload);
    QFETCH(QVariantList, levels);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    Emissions leq1(model, "Leq1RealtimeValue(int)");
    Emissions leq2(model, "Leq2RealtimeValue(int)");
    Emissions micA(model, "MicAweighted(int)");
    Emissions micC(model, "MicCweighted(int)");
    LogCapture log;
    feed(model, "adau=*&leq=" + payload);

    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});
    QCOMPARE(leq1.values() + leq2.values() + micA.values() + micC.values(), levels);
    // Order is checked only when values were emitted; for refused rows, the empty value lists
    // already show that nothing fired.
    if (!levels.isEmpty())
        QCOMPARE(recorder.names(),
                 (QStringList {"Leq1RealtimeValue", "Leq2RealtimeValue", "MicAweighted",
                               "MicCweighted"}));
}

void tst_LimiterGroups::audioReadBack_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("lineLevel");
    QTest::addColumn<double>("micMv");
    QTest::addColumn<QString>("logged");

    // Eight comma-separated hexadecimal fields: field 4 gives the line level and field 6 the mic
    // voltage, and the other fields do not change the result in these rows. The line levels fit
    // 20·log10 of the fixed-point value as an int: 1.0 gives 0, 10.0 gives 20, and 0.5 gives
    // -6.02, which becomes -6.
    QTest::newRow("1.0 and 0.004") << "0,6,0,0,0x08000000,0,0x00083127,0" << 0 << 8.0 << QString();
    // 50000000 has no 0x prefix and is still read as hexadecimal 0x50000000, which is 10.0 with
    // five integer bits.
    QTest::newRow("10.0") << "0,6,0,0,50000000,0,0,0" << 20 << 0.0 << QString();
    // The mic word 0x88000000 is -1.0 in sign-magnitude and is expected as -2000.0. The same
    // factor of 2000 takes the first row's 0.004 to 8.0.
    QTest::newRow("0.5, negative mic")
            << "0,6,1,2,0x04000000,3,0x88000000,4" << -6 << -2000.0 << QString();
    // A line value of zero or below has no logarithm, so the level is expected to be the smallest
    // int.
    QTest::newRow("zero has no level")
            << "0,6,0,0,0,0,0,0" << std::numeric_limits<int>::min() << 0.0 << QString();
    QTest::newRow("negative has no level")
            << "0,6,0,0,0x88000000,0,0,0" << std::numeric_limits<int>::min() << 0.0 << QString();
    // Fewer than eight fields are refused, and the log gives the count. The level columns are
    // unused in refused rows.
    QTest::newRow("seven fields")
            << "0,6,0,0,0,0,0" << 0 << 0.0
            << "cKMV7_Settings::UpdateAdauRead -> incomplete data received: 7";
    QTest::newRow("not hexadecimal")
            << "0,6,0,0,0x0800000g,0,0,0" << 0 << 0.0
            << "cKMV7_Settings::UpdateAdauRead -> error while converting to int";
}

void tst_LimiterGroups::audioReadBack()
{
    QFETCH(QString, payload);
    QFETCH(int, lineLevel);
    QFETCH(double, micMv);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    Emissions line(model, "LineAweighted(int)");
    Emissions filter(model, "LineFilterText(QString)");
    Emissions mic(model, "MicAmV(double)");
    LogCapture log;
    feed(model, "adau=*&read=" + payload);

    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});
    // A refused reply emits nothing at all.
    if (!logged.isEmpty()) {
        QCOMPARE(recorder.names(), QStringList());
        return;
    }
    QCOMPARE(recorder.names(), (QStringList {"LineAweighted", "LineFilterText", "MicAmV"}));
    QCOMPARE(line.values(), QVariantList {lineLevel});
    // The filter text is dBC in every accepted row here.
    QCOMPARE(filter.values(), QVariantList {"dBC"});
    // The mic value is compared within 0.001 rather than exactly, and a failure message shows what
    // was emitted.
    QVERIFY2(qAbs(mic.values().value(0).toDouble() - micMv) < 0.001,
             qPrintable(mic.values().value(0).toString()));
}

void tst_LimiterGroups::numberConversions_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<uint>("bits");
    QTest::addColumn<uint>("word");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("refused");

    // In sign-magnitude, bit 31 is the sign and the other 31 bits are a magnitude divided by 2 to
    // the power 32 - bits. 0x88000000 has magnitude 0x08000000 = 2^27, and 2^27 / 2^27 = 1.0, so
    // the result is -1.0.
    QTest::newRow("sign-magnitude -1.0")
            << QByteArray("ConvertFixedToFloat") << 5u << 0x88000000u << -1.0 << false;
    // 0x7C000000 is 31 × 2^26, which divided by 2^27 gives 15.5.
    QTest::newRow("sign-magnitude 15.5")
            << QByteArray("ConvertFixedToFloat") << 5u << 0x7C000000u << 15.5 << false;
    QTest::newRow("sign-magnitude -0.75")
            << QByteArray("ConvertFixedToFloat") << 5u << 0x86000000u << -0.75 << false;
    // With one bit the divisor is 2^31, so magnitude 0x40000000 = 2^30 gives 0.5, made negative by
    // the sign bit.
    QTest::newRow("sign-magnitude, one bit")
            << QByteArray("ConvertFixedToFloat") << 1u << 0xC0000000u << -0.5 << false;
    // With 31 bits the divisor is 2, so 7 / 2 = 3.5.
    QTest::newRow("sign-magnitude, 31 bits")
            << QByteArray("ConvertFixedToFloat") << 31u << 7u << 3.5 << false;
    // Two's complement reads the word as a signed 32-bit int over the same divisor, so 0xF8000000
    // is -2^27, giving -1.0.
    QTest::newRow("two's complement -1.0")
            << QByteArray("decompose_number") << 5u << 0xF8000000u << -1.0 << false;
    QTest::newRow("two's complement 1.0")
            << QByteArray("decompose_number") << 5u << 0x08000000u << 1.0 << false;
    // 0xFE000000 is -2^25, which divided by 2^27 gives -0.25.
    QTest::newRow("two's complement -0.25")
            << QByteArray("decompose_number") << 5u << 0xFE000000u << -0.25 << false;
    // 0xFFFFFFFF is -1, and -1 / 2 = -0.5.
    QTest::newRow("two's complement, 31 bits")
            << QByteArray("decompose_number") << 31u << 0xFFFFFFFFu << -0.5 << false;
    // Refused rows expect 0.0 and one log line, so a refused call must still overwrite the result.
    QTest::newRow("sign-magnitude, 0 bits")
            << QByteArray("ConvertFixedToFloat") << 0u << 0x88000000u << 0.0 << true;
    QTest::newRow("sign-magnitude, 32 bits")
            << QByteArray("ConvertFixedToFloat") << 32u << 0x88000000u << 0.0 << true;
    QTest::newRow("two's complement, 0 bits")
            << QByteArray("decompose_number") << 0u << 0xF8000000u << 0.0 << true;
    QTest::newRow("two's complement, 40 bits")
            << QByteArray("decompose_number") << 40u << 0xF8000000u << 0.0 << true;
}

// A bit size outside 1 to 31 would shift by 32 or more; it is refused.
void tst_LimiterGroups::numberConversions()
{
    QFETCH(QByteArray, method);
    QFETCH(uint, bits);
    QFETCH(uint, word);
    QFETCH(double, expected);
    QFETCH(bool, refused);

    cKMV7_Settings model;
    LogCapture log;
    // 42.0 is a marker: any row, refused or not, must replace it with the expected value.
    double result = 42.0;
    // invokeMethod matches argument type names as written, so decompose_number is called with
    // uint32_t and ConvertFixedToFloat with uint. The invoked check requires each name to match.
    const bool invoked = method == "decompose_number"
            ? QMetaObject::invokeMethod(&model, method.constData(), Qt::DirectConnection,
                                        Q_RETURN_ARG(double, result), Q_ARG(uint32_t, bits),
                                        Q_ARG(uint32_t, word))
            : QMetaObject::invokeMethod(&model, method.constData(), Qt::DirectConnection,
                                        Q_RETURN_ARG(double, result), Q_ARG(uint, bits),
                                        Q_ARG(uint, word));
    QVERIFY(invoked);
    QCOMPARE(result, expected);
    // Exactly one matching log line is expected for a refused size and none otherwise.
    QCOMPARE(log.matching("bit size out of range").size(), refused ? 1 : 0);
}

// Runs the tests with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_LimiterGroups)
#include "tst_limitergroups.moc"
