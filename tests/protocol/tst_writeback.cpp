// The settings model's write-back: which edits go out, when, in which order and as which text.
#include "ckmv7_settings.h"
#include "jsoncodec.h"
#include "logcapture.h"
#include "modeldriver.h"
#include "signalrecorder.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QSignalSpy>
#include <QtTest>

using namespace ModelDriver;

namespace {

const QString LimiterReply = QStringLiteral(
        R"(limiter=*&settings={"mode":0,"allowed_levels":{"a":90,"a_enabled":1,"c":100,)"
        R"("c_enabled":0},"input_threshold":-20,"output_att":0,"gain_line_in":3,)"
        R"("max_reduction":12,"mic_correction":0,"mic_sensitivity":473,"time_till_sanction":30,)"
        R"("sanc_time":60,"sanc_mic":0,"sanc_date":0,"sanc_tamper":0,"sanc_enable":0,)"
        R"("expiry":20261231,"expiry_enable":0,"mic_feedback":0,"line_in_type":1})");

const QString ExternalReply =
        QStringLiteral(R"j(display=*&external={"type":"KMV-R20","large":"dB(A)","bar":"Fast VU",)j"
                       R"("small_left":"Leq1","small_right":"Leq2"})");

const QString DisplaySettingsReply = QStringLiteral(
        R"(display=*&settings=[{"max":90,"filter":"a","timeunit":"m","timespan":15},)"
        R"({"max":95,"filter":"c","timeunit":"s","timespan":60}])");

const QString SystemReply =
        QStringLiteral(R"(system=*&device={"serial_number":"K7-0042","production_code":"M-17",)"
                       R"("factory_calibration":"473"})");

QString timeSlotsReply()
{
    QStringList entries;
    for (int day = 0; day < 7; ++day)
        entries << "70000"
                << "0"
                << "190000"
                << "5"
                << "230000"
                << "10";
    for (int day = 0; day < 7; ++day)
        entries << "-1";
    return QStringLiteral("timeslots=*&slots=[") + entries.join(',') + ']';
}

QTimer *saveTimer(cKMV7_Settings &model)
{
    QTimer *timer = model.findChild<QTimer *>(QStringLiteral("saveTimer"));
    Q_ASSERT(timer);
    return timer;
}

} // namespace

class tst_WriteBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // real timers
    void editIsWrittenOnceTwoSecondsLater();
    void laterEditOfAnotherGroupDelaysTheWholeBurst();
    void micGainIsSentWithinTheCheck();

    // the check and the write-back called directly
    void micGainOnlyWhenItDiffersFromTheLastSent();
    void displayAllWordByteOrder();
    void leq2EditSendsBothObjects();
    void everyGroupIsWrittenInItsPlace();
    void unreportedGroupIsNeverWritten();
    void resetDisarmsEveryGroup();
    void resetDropsChangesNotYetWritten();
    void echoOfAKeyNotReportedIsNotWritten();
    void writtenGroupStaysArmed_data();
    void writtenGroupStaysArmed();
    void replayedSettingsFileSendsNothing();
    void wrongKindReplyIsAJsonError_data();
    void wrongKindReplyIsAJsonError();
    void overlongLineIsNotSent();
    void unencodableGroupIsNotSent();
    void changeIsJudgedByTheEncodedText_data();
    void changeIsJudgedByTheEncodedText();
};

void tst_WriteBack::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// One edit, and a second one of the same group 1 s later: one line, 2 s after the first.
void tst_WriteBack::editIsWrittenOnceTwoSecondsLater()
{
    cKMV7_Settings model;
    feed(model, LimiterReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    QElapsedTimer clock;
    clock.start();
    call(model, "setMaximumLevelA", Q_ARG(int, 95));
    QTest::qWait(1000);
    call(model, "setMaxReduction", Q_ARG(int, 9));

    QTRY_COMPARE_WITH_TIMEOUT(transmit.size(), 1, 3000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 1990 && elapsed <= 2900, qPrintable(QString::number(elapsed)));

    const QString line = transmit.at(0).at(0).toString();
    QVERIFY(line.startsWith("limiter=*&settings={\"allowed_levels\":{\"a\":95,"));
    QVERIFY(line.contains("\"max_reduction\":9,"));
    QVERIFY(!line.endsWith('\n'));

    // Nothing more until the device has answered and the page has been edited again: the checks
    // that run meanwhile start no second write.
    QTest::qWait(300);
    QVERIFY(!saveTimer(model)->isActive());
    QCOMPARE(transmit.size(), 1);
}

// The save timer restarts: time slots edited at 0 s and the external display at 1.5 s go out
// together about 3.5 s after the start, in the model's fixed order.
void tst_WriteBack::laterEditOfAnotherGroupDelaysTheWholeBurst()
{
    cKMV7_Settings model;
    feed(model, timeSlotsReply());
    feed(model, ExternalReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    QElapsedTimer clock;
    clock.start();
    call(model, "setTimeSlotCorrection", Q_ARG(int, 7), Q_ARG(int, 1), Q_ARG(int, 2));
    QTest::qWait(1500);
    call(model, "setType", Q_ARG(int, 2));

    QTest::qWait(700);
    QCOMPARE(transmit.size(), 0); // the first edit's 2 s have passed

    QTRY_COMPARE_WITH_TIMEOUT(transmit.size(), 2, 3000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 3490 && elapsed <= 4500, qPrintable(QString::number(elapsed)));
    QVERIFY(transmit.at(0).at(0).toString().startsWith("display=*&external={"));
    QVERIFY(transmit.at(1).at(0).toString().startsWith("timeslots=*&slots=["));
}

void tst_WriteBack::micGainIsSentWithinTheCheck()
{
    cKMV7_Settings model;
    feed(model, "limiter=*&micgain=-6");
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    QElapsedTimer clock;
    clock.start();
    call(model, "setMicGain", Q_ARG(int, 1));
    // Far sooner than the 2 s of the other groups, even on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(transmit.size(), 1, 1500);
    QVERIFY2(clock.elapsed() <= 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(sent(transmit), QStringList {"limiter=*&micgain=-6"});

    // Once: the flag stays clear until the next mic-gain reply.
    call(model, "setMicGain", Q_ARG(int, 2));
    QTest::qWait(300);
    QCOMPARE(transmit.size(), 1);
}

void tst_WriteBack::micGainOnlyWhenItDiffersFromTheLastSent()
{
    cKMV7_Settings model;
    feed(model, "limiter=*&micgain=-6");
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "setMicGain", Q_ARG(int, 0));
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 0);

    call(model, "setMicGain", Q_ARG(int, 3));
    checkAndWrite(model);
    QCOMPARE(sent(transmit), QStringList {"limiter=*&micgain=-6"});
}

void tst_WriteBack::displayAllWordByteOrder()
{
    cKMV7_Settings model;
    feed(model, "display=*&all=0x00000000");
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "setLcdTopLeft", Q_ARG(int, 1));
    call(model, "setLcdTopRight", Q_ARG(int, 2));
    call(model, "setLcdBottomLeft", Q_ARG(int, 3));
    call(model, "setLcdBottomRight", Q_ARG(int, 13)); // selector entry 13 is code 16
    checkAndWrite(model);

    QCOMPARE(sent(transmit), QStringList {"display=*&all=0x10030201"});
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 1);
}

void tst_WriteBack::leq2EditSendsBothObjects()
{
    cKMV7_Settings model;
    feed(model, DisplaySettingsReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "setLeq2MaxLevel", Q_ARG(int, 99));
    checkAndWrite(model);
    QCOMPARE(sent(transmit),
             QStringList {
                     R"(display=*&settings=[{"filter":"a","max":90,"timespan":15,)"
                     R"("timeunit":"m"},{"filter":"c","max":99,"timespan":60,"timeunit":"s"}])"});

    // Both device copies now equal their working copies.
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 1);
}

// One write-back with every group edited: one line per group, in the model's fixed order.
void tst_WriteBack::everyGroupIsWrittenInItsPlace()
{
    cKMV7_Settings model;
    for (const QString &line : {QStringLiteral("display=*&all=0x00000000"), LimiterReply,
                                QStringLiteral("limiter=*&micgain=-6"), DisplaySettingsReply,
                                ExternalReply, timeSlotsReply(),
                                QStringLiteral(R"(cfg=*&timezone={"use_dst":0,"gm_time":%1})")
                                        .arg(QDateTime::currentSecsSinceEpoch()),
                                QStringLiteral(R"(timeslots=*&_bypass=[{"en":0}])"), SystemReply})
        feed(model, line);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "setUseDst", Q_ARG(int, 2));
    model.systemDevice().insert("serial_number", "K7-0043");
    call(model, "setBypassEnabled", Q_ARG(int, 2), Q_ARG(int, 0));
    call(model, "setTimeSlotCopy", Q_ARG(int, 2), Q_ARG(int, 3));
    call(model, "setType", Q_ARG(int, 3));
    call(model, "setLeq1MaxLevel", Q_ARG(int, 80));
    call(model, "setMicGain", Q_ARG(int, 1));
    call(model, "setMode", Q_ARG(int, 1));
    call(model, "setLcdTopLeft", Q_ARG(int, 4));
    call(model, "SaveTimerExpired");

    QStringList groups;
    for (const QString &line : sent(transmit))
        groups << line.section('=', 0, 1);
    QCOMPARE(groups,
             (QStringList {"display=*&all", "limiter=*&settings", "limiter=*&micgain",
                           "display=*&settings", "display=*&external", "timeslots=*&slots",
                           "cfg=*&timezone", "timeslots=*&_bypass", "system=*&device"}));
}

// A group the device has not reported since the connection starts no write, and does not go out
// with one that does: what it holds is what the pages started with, or another unit's. A settings
// file is not the device: its line does not make the group reported.
void tst_WriteBack::unreportedGroupIsNeverWritten()
{
    cKMV7_Settings model;
    feed(model, ExternalReply);
    call(model, "ProcessRestoredMsg", Q_ARG(QString, LimiterReply));
    QVERIFY(!model.isReported(cKMV7_Settings::LimiterSettingsGroup));
    QVERIFY(model.isReported(cKMV7_Settings::ExternalDisplayGroup));
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "setMode", Q_ARG(int, 1));
    call(model, "ProcessTimerExpired");
    QVERIFY(!saveTimer(model)->isActive());

    call(model, "setBar", Q_ARG(int, 2));
    call(model, "ProcessTimerExpired");
    QVERIFY(saveTimer(model)->isActive());
    call(model, "SaveTimerExpired");
    QVERIFY(!saveTimer(model)->isActive());

    QCOMPARE(sent(transmit),
             (QStringList {R"j(display=*&external={"bar":"Reduction","large":"dB(A)",)j"
                           R"("small_left":"Leq1","small_right":"Leq2","type":"KMV-R20"})"}));

    // The network settings go out only on demand, and not before the device has reported them.
    QSignalSpy failed(&model, &cKMV7_Settings::WriteBackFailed);
    model.setPromptHook([](const PromptRequest &) { return true; });
    call(model, "setIpAddress", Q_ARG(QString, "10.0.0.8"));
    call(model, "SendNewUsrSetup");
    QCOMPARE(transmit.size(), 1);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("network"));
}

void tst_WriteBack::resetDisarmsEveryGroup()
{
    cKMV7_Settings model;
    for (const QString &line :
         {LimiterReply, ExternalReply, DisplaySettingsReply, SystemReply, timeSlotsReply(),
          QStringLiteral("display=*&all=0x00000000"), QStringLiteral("limiter=*&micgain=-6")})
        feed(model, line);
    QSignalSpy tcpChanged(&model, &cKMV7_Settings::TcpChanged);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    model.ResetReceivedFlags();
    QCOMPARE(tcpChanged.size(), 1);
    QCOMPARE(tcpChanged.at(0).at(0).toBool(), false);

    call(model, "setMode", Q_ARG(int, 1));
    call(model, "setType", Q_ARG(int, 3));
    call(model, "setLeq1MaxLevel", Q_ARG(int, 80));
    call(model, "setLcdTopLeft", Q_ARG(int, 4));
    call(model, "setMicGain", Q_ARG(int, 5));
    call(model, "setTimeSlotCopy", Q_ARG(int, 2), Q_ARG(int, 3));
    model.systemDevice().insert("serial_number", "K7-0043");
    call(model, "ProcessTimerExpired");
    QVERIFY(!saveTimer(model)->isActive());
    QCOMPARE(transmit.size(), 0);

    // The device's next report arms the group again.
    feed(model, ExternalReply);
    call(model, "setType", Q_ARG(int, 3));
    call(model, "ProcessTimerExpired");
    QVERIFY(saveTimer(model)->isActive());
}

// A change that waits for the write-back when a new device session begins was made on what the
// device before reported: it is dropped, and the next device's report is what the group holds.
// The lines a backup would write go with it.
void tst_WriteBack::resetDropsChangesNotYetWritten()
{
    cKMV7_Settings model;
    feed(model, LimiterReply);
    feed(model, timeSlotsReply());
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    call(model, "setTimeSlotCopy", Q_ARG(int, 2), Q_ARG(int, 3));
    call(model, "ProcessTimerExpired");
    QVERIFY(saveTimer(model)->isActive());
    QVERIFY(!model.cachedItem(cKMV7_Settings::CachedTimeSlots).isEmpty());

    model.ResetReceivedFlags();
    QVERIFY(!saveTimer(model)->isActive());
    QVERIFY(!model.isReported(cKMV7_Settings::TimeSlotsGroup));
    for (int item = 0; item < cKMV7_Settings::CachedItemCount; ++item)
        QCOMPARE(model.cachedItem(cKMV7_Settings::CachedItem(item)), QString());
    // The new device reports its limiter settings before its table: the table waits unwritten.
    feed(model, LimiterReply);
    call(model, "setMaxReduction", Q_ARG(int, 9));
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 1);
    QVERIFY(sent(transmit).first().startsWith("limiter=*&settings="));
    feed(model, timeSlotsReply());
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 1);
    QCOMPARE(model.timeSlots().at(49 - 7 + 3).toInt(), -1);
}

// A widget shown a key the device did not send answers with its own value; that is no edit of
// the user's and is not written on the device's behalf, in a nested object as at the top.
void tst_WriteBack::echoOfAKeyNotReportedIsNotWritten()
{
    cKMV7_Settings model;
    // What the maximum-level check boxes and the Leq unit selector do when they are set.
    connect(&model, &cKMV7_Settings::MaximumLevelAenabledChanged, &model, [&model](bool on) {
        call(model, "setMaximumLevelAenabled", Q_ARG(int, on ? Qt::Checked : Qt::Unchecked));
    });
    connect(&model, &cKMV7_Settings::MaximumLevelCenabledChanged, &model, [&model](bool on) {
        call(model, "setMaximumLevelCenabled", Q_ARG(int, on ? Qt::Checked : Qt::Unchecked));
    });
    connect(&model, &cKMV7_Settings::Leq1TimeUnitChanged, &model,
            [&model](int index) { call(model, "setLeq1TimeUnit", Q_ARG(int, index)); });
    QString limiter = LimiterReply;
    limiter.replace(R"("allowed_levels":{"a":90,"a_enabled":1,"c":100,"c_enabled":0},)", "");
    feed(model, limiter);
    feed(model,
         R"(display=*&settings=[{"max":90,"filter":"a","timespan":15},)"
         R"({"max":95,"filter":"c","timeunit":"s","timespan":60}])");
    feed(model, R"(limiter=*&settings={"mode":0,"allowed_levels":{"a":90,"c":100}})");
    QCOMPARE(writeBack(model), QStringList());

    call(model, "setMaxReduction", Q_ARG(int, 9));
    call(model, "setLeq1MaxLevel", Q_ARG(int, 80));
    QCOMPARE(writeBack(model),
             (QStringList {R"(limiter=*&settings={"allowed_levels":{"a":90,"c":100},)"
                           R"("max_reduction":9,"mode":0})",
                           R"(display=*&settings=[{"filter":"a","max":80,"timespan":15},)"
                           R"({"filter":"c","max":95,"timespan":60,"timeunit":"s"}])"}));
}

void tst_WriteBack::writtenGroupStaysArmed_data()
{
    QTest::addColumn<QString>("answer"); // the device's answer to the first write; empty: lost

    QTest::newRow("answer lost") << QString();
    QTest::newRow("malformed answer") << QStringLiteral(R"(limiter=*&settings={"mode":)");
    QTest::newRow("answer of the wrong kind") << QStringLiteral("limiter=*&settings=[1]");
}

// Whatever became of the device's answer to a write, the user's next edit of the group is
// written too, with the first edit in it.
void tst_WriteBack::writtenGroupStaysArmed()
{
    QFETCH(QString, answer);

    cKMV7_Settings model;
    feed(model, LimiterReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    call(model, "setMaximumLevelA", Q_ARG(int, 95));
    call(model, "ProcessTimerExpired");
    call(model, "SaveTimerExpired");
    QCOMPARE(transmit.size(), 1);
    if (!answer.isEmpty())
        feed(model, answer);

    call(model, "setMaxReduction", Q_ARG(int, 9));
    call(model, "ProcessTimerExpired");
    QVERIFY(saveTimer(model)->isActive());
    call(model, "SaveTimerExpired");
    QCOMPARE(transmit.size(), 2);
    const QString line = transmit.at(1).at(0).toString();
    QVERIFY2(line.contains(R"("a":95,)") && line.contains(R"("max_reduction":9,)"),
             qPrintable(line));
}

// Loading a settings file replays the cached items as replies: every group ends armed with its
// working copy equal to its device copy, so nothing goes out until a page is edited.
void tst_WriteBack::replayedSettingsFileSendsNothing()
{
    cKMV7_Settings source;
    for (const QString &line :
         {LimiterReply, ExternalReply, DisplaySettingsReply, SystemReply, timeSlotsReply(),
          QStringLiteral("display=*&all=0x0f0e0d0c"),
          QStringLiteral(R"(timeslots=*&_bypass=[{"ed":20260102,"en":1,)"
                         R"("et":120000,"name":"x","sd":20260101,)"
                         R"("st":80000,"ye":0}])"),
          QStringLiteral(R"(cfg=*&timezone={"std_name":"UTC","use_dst":0,)")
                  + QStringLiteral(R"("gm_time":%1})").arg(QDateTime::currentSecsSinceEpoch())})
        feed(source, line);

    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    for (int item = 0; item < cKMV7_Settings::CachedItemCount; ++item)
        feed(model, source.cachedItem(cKMV7_Settings::CachedItem(item)) + '\n');
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 0);

    // Armed: an edit now starts the write-back.
    call(model, "setLcdTopLeft", Q_ARG(int, 0));
    call(model, "ProcessTimerExpired");
    QVERIFY(saveTimer(model)->isActive());
}

// A reply that decodes to the wrong kind is as unusable as one that does not decode.
void tst_WriteBack::wrongKindReplyIsAJsonError_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("parser");

    QTest::newRow("limiter: array") << "limiter=*&settings=[1,2]"
                                    << "UpdateLimiterSettings";
    QTest::newRow("limiter: null") << "limiter=*&settings=null"
                                   << "UpdateLimiterSettings";
    QTest::newRow("limiter: number") << "limiter=*&settings=5"
                                     << "UpdateLimiterSettings";
    QTest::newRow("external: string") << R"(display=*&external="KMV-R20")"
                                      << "UpdateDisplayExternal";
    QTest::newRow("time slots: object") << R"(timeslots=*&slots={"a":1})"
                                        << "UpdateTimeSlotsSlots";
    QTest::newRow("bypass: true") << "timeslots=*&_bypass=true"
                                  << "UpdateTimeSlotsBypass";
    QTest::newRow("system: array") << "system=*&device=[]"
                                   << "UpdateSystem";
    // The time-zone parser logs under its setter's name.
    QTest::newRow("time zone: number") << "cfg=*&timezone=1"
                                       << "setTimeZone";
}

void tst_WriteBack::wrongKindReplyIsAJsonError()
{
    QFETCH(QString, reply);
    QFETCH(QString, parser);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    LogCapture log;
    feed(model, reply);
    QVERIFY2(!log.matching(parser).isEmpty(), qPrintable(log.messages().join('\n')));
    QVERIFY2(log.matching("json").size() == 1, qPrintable(log.messages().join('\n')));
    QVERIFY2(recorder.names().isEmpty(), qPrintable(recorder.names().join(' ')));

    // Not armed: an edit of every group starts no write.
    call(model, "setMode", Q_ARG(int, 1));
    call(model, "setType", Q_ARG(int, 1));
    call(model, "setTimeSlotCopy", Q_ARG(int, 2), Q_ARG(int, 3));
    call(model, "setBypassName", Q_ARG(QString, "x"), Q_ARG(int, 0));
    call(model, "setUseDst", Q_ARG(int, 2));
    model.systemDevice().insert("serial_number", "K7-0043");
    call(model, "ProcessTimerExpired");
    QVERIFY(!saveTimer(model)->isActive());
}

// A line longer than the links accept is refused by them; the model must not take the group as
// written.
void tst_WriteBack::overlongLineIsNotSent()
{
    cKMV7_Settings model;
    QString reply = LimiterReply;
    reply.replace("\"mode\":0", "\"mode\":0,\"note\":\"" + QString(760, 'x') + '"');
    feed(model, reply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QSignalSpy failed(&model, &cKMV7_Settings::WriteBackFailed);
    LogCapture log;

    call(model, "setMode", Q_ARG(int, 1));
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 0);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("limiter settings"));
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);

    // The device copy is unchanged: the group still differs and is tried again.
    call(model, "SaveTimerExpired");
    QCOMPARE(failed.size(), 2);
    QCOMPARE(transmit.size(), 0);
}

void tst_WriteBack::unencodableGroupIsNotSent()
{
    cKMV7_Settings model;
    feed(model, SystemReply);
    feed(model, ExternalReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QSignalSpy failed(&model, &cKMV7_Settings::WriteBackFailed);
    LogCapture log;

    model.systemDevice().insert("position", QPoint(1, 2)); // no JSON form
    call(model, "setType", Q_ARG(int, 0));
    checkAndWrite(model);

    QCOMPARE(sent(transmit),
             QStringList {R"j(display=*&external={"bar":"Fast VU","large":"dB(A)",)j"
                          R"("small_left":"Leq1","small_right":"Leq2",)"
                          R"("type":"Disabled"})"});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("system device"));
    QCOMPARE(log.messages(QtWarningMsg).size(), 1);
}

// A group goes out when its text would differ from the device's: a value of another kind that is
// written alike is no change, one written differently is.
void tst_WriteBack::changeIsJudgedByTheEncodedText_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<bool>("written");
    QTest::newRow("same text") << QVariant("473") << QVariant("473") << false;
    QTest::newRow("other text") << QVariant("473") << QVariant("474") << true;
    QTest::newRow("int and the same double") << QVariant(5) << QVariant(5.0) << true;
    QTest::newRow("int and uint alike") << QVariant(5) << QVariant(5u) << false;
    QTest::newRow("doubles alike in six digits")
            << QVariant(0.1234) << QVariant(0.1234 + 1e-12) << false;
    QTest::newRow("doubles apart in six digits") << QVariant(0.1234) << QVariant(0.12341) << true;
    QTest::newRow("nested list") << QVariant(QVariantList {1, QVariantMap {{"a", 2}}})
                                 << QVariant(QVariantList {1, QVariantMap {{"a", 3}}}) << true;
}

void tst_WriteBack::changeIsJudgedByTheEncodedText()
{
    QFETCH(QVariant, held);
    QFETCH(QVariant, edited);
    QFETCH(bool, written);
    cKMV7_Settings model;
    // The device reports the value (of the kind the codec reads it as), then the page edits the
    // working copy.
    const QVariantMap device {{"serial_number", "K7-0042"}, {"factory_calibration", held}};
    feed(model,
         QStringLiteral("system=*&device=") + QString::fromUtf8(JsonCodec::JsonEncode(device)));
    model.systemDevice().insert("factory_calibration", edited);
    QCOMPARE(writeBack(model).size(), written ? 1 : 0);
}

QTEST_GUILESS_MAIN(tst_WriteBack)
#include "tst_writeback.moc"
