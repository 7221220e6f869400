// The microphone calibrator, stepped tick by tick, and its dialog.
#include "ccalibrator.h"
#include "ckmv7_settings.h"
#include "csimdevice.h"
#include "deviceprotocol.h"
#include "dialogcalibrate.h"
#include "dialogstyle.h"
#include "logcapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Everything the calibrator tells the model and the dialog, in order.
class Outputs : public QObject
{
public:
    explicit Outputs(cCalibrator &calibrator)
    {
        connect(&calibrator, &cCalibrator::CalibrationStarted, this,
                [this](const QString &m) { log << "Started(" + m + ")"; });
        connect(&calibrator, &cCalibrator::CalibrationFinished, this,
                [this] { log << QStringLiteral("Finished"); });
        connect(&calibrator, &cCalibrator::CalibrationAborted, this,
                [this](const QString &m) { log << "Aborted(" + m + ")"; });
        connect(&calibrator, &cCalibrator::MicCorrectionChanged, this,
                [this](int v) { log << QStringLiteral("Correction(%1)").arg(v); });
        // What goes back is in tenths: logged in dB, as the zero is.
        connect(&calibrator, &cCalibrator::MicCorrectionTenthsChanged, this,
                [this](int v) { log << QStringLiteral("Correction(%1)").arg(v / 10.0); });
        connect(&calibrator, &cCalibrator::MicSensitivityChanged, this, [this](double v) {
            log << QStringLiteral("Sensitivity(%1)")
                            .arg(QString::number(v, 'g', QLocale::FloatingPointShortest));
        });
        connect(&calibrator, &cCalibrator::MicGainChanged, this,
                [this](int v) { log << QStringLiteral("Gain(%1)").arg(v); });
        connect(&calibrator, &cCalibrator::TransmitMsg, this,
                [this](const QString &m) { log << "Transmit(" + m + ")"; });
    }
    QStringList log;
};

void call(cCalibrator &calibrator, const char *slot, QGenericArgument argument = {})
{
    QVERIFY2(QMetaObject::invokeMethod(&calibrator, slot, argument), slot);
}

void tick(cCalibrator &calibrator, int count = 1)
{
    for (int i = 0; i < count; ++i)
        call(calibrator, "TimeOut");
}

// The model's report of the device's limiter values while the calibrator is idle.
void reportDeviceValues(cCalibrator &calibrator)
{
    call(calibrator, "CurrentMicCorrection", Q_ARG(int, -2));
    call(calibrator, "CurrentMicSensitivity", Q_ARG(double, 47.3));
    call(calibrator, "CurrentMicGain", Q_ARG(int, 0));
}

// The calibrator and its dialog wired by name, as the main window wires them.
bool wireDialog(cCalibrator &calibrator, DialogCalibrate &dialog)
{
    return QObject::connect(&calibrator, SIGNAL(CalibrationStarted(QString)), &dialog,
                            SLOT(ShowWindow(QString)))
            && QObject::connect(&calibrator, SIGNAL(CalibrationFinished()), &dialog,
                                SLOT(HideWindow()))
            && QObject::connect(&calibrator, SIGNAL(CalibrationAborted(QString)), &dialog,
                                SLOT(ErrorMessage(QString)))
            && QObject::connect(&dialog, SIGNAL(CalibrationCancelled()), &calibrator,
                                SLOT(StopCalibration()));
}

const QString Started = QStringLiteral("Started(Please wait while calibrating...)");
const QStringList Restored {QStringLiteral("Correction(-2)"), QStringLiteral("Sensitivity(47.3)")};

} // namespace

class tst_Calibrator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readingsAreCheckedAndAveraged_data();
    void readingsAreCheckedAndAveraged();
    void cancelInEachState_data();
    void cancelInEachState();
    void abortLeavesTheCalibratorIdle();
    void dialogFollowsTheCalibration();
    void leavingTheDialogCancels_data();
    void leavingTheDialogCancels();
    void stepsWithItsOwnTimer();
    void calibratesTheSimulatedDevice();
};

void tst_Calibrator::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_Calibrator::readingsAreCheckedAndAveraged_data()
{
    QTest::addColumn<QVector<double>>("readings");
    QTest::addColumn<QVector<int>>("levels"); // the A level reported before each reading
    QTest::addColumn<QStringList>("expected");

    const QVector<int> normal(10, 94);
    auto finished = [](const QString &sensitivity) {
        return QStringList {Started, "Correction(0)", "Correction(-2)",
                            "Sensitivity(" + sensitivity + ")", "Finished"};
    };
    auto aborted = [](const QString &reason) {
        return QStringList {Started, "Correction(0)", "Aborted(" + reason + ")"} + Restored;
    };

    QTest::newRow("ten readings of 10.0") << QVector<double>(10, 10.0) << normal << finished("10");
    QTest::newRow("the limits 2.0 and 15.0 are accepted")
            << QVector<double>({2.0, 15.0, 2.0, 15.0, 2.0, 15.0, 2.0, 15.0, 2.0, 15.0}) << normal
            << finished("8.5");
    // A plain mean of these is just below 2.2, which the model would store as 21 tenths.
    QTest::newRow("the mean is rounded to tenths")
            << QVector<double>(10, 2.2) << normal << finished("2.2");
    QTest::newRow("the level limits 75 and 110 are accepted")
            << QVector<double>(10, 8.0)
            << QVector<int>({75, 110, 75, 110, 75, 110, 75, 110, 75, 110}) << finished("8");
    QTest::newRow("1.99 aborts") << QVector<double>({8.0, 8.0, 1.99}) << normal
                                 << aborted("Invalid microphone sensitivity level");
    QTest::newRow("15.01 aborts") << QVector<double>({15.01}) << normal
                                  << aborted("Invalid microphone sensitivity level");
    QTest::newRow("a level of 74 aborts") << QVector<double>({8.0, 8.0}) << QVector<int>({94, 74})
                                          << aborted("Invalid mic dBA level");
    QTest::newRow("a level of 111 aborts")
            << QVector<double>({8.0}) << QVector<int>({111}) << aborted("Invalid mic dBA level");
}

void tst_Calibrator::readingsAreCheckedAndAveraged()
{
    QFETCH(QVector<double>, readings);
    QFETCH(QVector<int>, levels);
    QFETCH(QStringList, expected);

    cCalibrator calibrator;
    Outputs outputs(calibrator);
    reportDeviceValues(calibrator);
    call(calibrator, "MeasuredMicAlevel", Q_ARG(int, 20)); // idle: ignored

    calibrator.StartCalibration();
    tick(calibrator); // saves the device values, correction 0
    // The model's echo of that change must not replace what was saved.
    call(calibrator, "CurrentMicCorrection", Q_ARG(int, 0));
    call(calibrator, "CurrentMicSensitivity", Q_ARG(double, 1.0));

    for (int i = 0; i < readings.size(); ++i) {
        tick(calibrator); // asks for the next reading
        QCOMPARE(calibrator.getState(), int(cCalibrator::Waiting));
        call(calibrator, "MeasuredMicAlevel", Q_ARG(int, levels.at(i)));
        call(calibrator, "MeasuredMicAmV", Q_ARG(double, readings.at(i)));
        if (calibrator.getState() == cCalibrator::Violated)
            break;
        // Between readings neither a level nor a reading counts.
        call(calibrator, "MeasuredMicAlevel", Q_ARG(int, 20));
        call(calibrator, "MeasuredMicAmV", Q_ARG(double, 99.0));
    }
    // Done or aborted, the calibration ends on its next tick or the one after.
    tick(calibrator, 2);
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));
    QVERIFY(!calibrator.isTimerActive());
    tick(calibrator, 2);
    QCOMPARE(outputs.log, expected);
}

void tst_Calibrator::cancelInEachState_data()
{
    QTest::addColumn<int>("readings"); // accepted readings before the cancel; -1: none asked for
    QTest::addColumn<bool>("abort");
    QTest::addColumn<QStringList>("expected");

    // Before the first tick nothing was saved: nothing goes to the device.
    QTest::newRow("before the first tick") << -1 << false << QStringList {Started, "Finished"};
    QTest::newRow("waiting for the first reading")
            << 0 << false << (QStringList {Started, "Correction(0)"} + Restored << "Finished");
    QTest::newRow("after four readings")
            << 4 << false << (QStringList {Started, "Correction(0)"} + Restored << "Finished");
    // The abort restored the values already; the dialog's Cancel then changes nothing.
    QTest::newRow("after an abort")
            << 2 << true
            << (QStringList {Started, "Correction(0)", "Aborted(Invalid mic dBA level)"}
                + Restored);
}

void tst_Calibrator::cancelInEachState()
{
    QFETCH(int, readings);
    QFETCH(bool, abort);
    QFETCH(QStringList, expected);

    cCalibrator calibrator;
    Outputs outputs(calibrator);
    reportDeviceValues(calibrator);
    calibrator.StartCalibration();
    if (readings >= 0) {
        tick(calibrator, 2);
        for (int i = 0; i < readings; ++i) {
            call(calibrator, "MeasuredMicAmV", Q_ARG(double, 8.0));
            tick(calibrator);
        }
        if (abort) {
            call(calibrator, "MeasuredMicAlevel", Q_ARG(int, 60));
            tick(calibrator, 3);
        }
    }

    call(calibrator, "StopCalibration");
    tick(calibrator);
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));
    QVERIFY(!calibrator.isTimerActive());
    tick(calibrator, 2);
    QCOMPARE(outputs.log, expected);

    // Idle again: the model's reports are taken, and a new calibration saves them.
    outputs.log.clear();
    call(calibrator, "CurrentMicCorrection", Q_ARG(int, 3));
    calibrator.StartCalibration();
    tick(calibrator);
    call(calibrator, "StopCalibration");
    tick(calibrator);
    QCOMPARE(outputs.log,
             (QStringList {Started, "Correction(0)", "Correction(3)", "Sensitivity(47.3)",
                           "Finished"}));
}

void tst_Calibrator::abortLeavesTheCalibratorIdle()
{
    cCalibrator calibrator;
    Outputs outputs(calibrator);
    reportDeviceValues(calibrator);
    calibrator.StartCalibration();
    tick(calibrator, 2);
    call(calibrator, "MeasuredMicAmV", Q_ARG(double, 30.0));
    tick(calibrator);
    QCOMPARE(
            outputs.log,
            (QStringList {Started, "Correction(0)", "Aborted(Invalid microphone sensitivity level)"}
             + Restored));
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));
    QVERIFY(!calibrator.isTimerActive());

    // The model's values after the abort are what the next calibration saves and restores.
    outputs.log.clear();
    call(calibrator, "CurrentMicCorrection", Q_ARG(int, 4));
    call(calibrator, "CurrentMicSensitivity", Q_ARG(double, 12.5));
    calibrator.StartCalibration();
    tick(calibrator, 2);
    call(calibrator, "StopCalibration");
    tick(calibrator);
    QCOMPARE(outputs.log,
             (QStringList {Started, "Correction(0)", "Correction(4)", "Sensitivity(12.5)",
                           "Finished"}));
}

void tst_Calibrator::dialogFollowsTheCalibration()
{
    LogCapture log;
    cCalibrator calibrator;
    DialogCalibrate dialog;
    QVERIFY(wireDialog(calibrator, dialog));

    QCOMPARE(dialog.objectName(), QStringLiteral("DialogCalibrate"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Microphone calibration"));
    QCOMPARE(dialog.styleSheet(), DialogStyle::styleSheet());
    QCOMPARE(dialog.size(), QSize(447, 117));
    QVERIFY(dialog.isModal());
    QVERIFY(!dialog.isVisible());
    for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!dialog.windowFlags().testFlag(hint));
    auto *info = dialog.findChild<QLabel *>(QStringLiteral("labelInfo"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonCancel"));
    QVERIFY(info && cancel);
    QVERIFY(info->text().isEmpty());
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    calibrator.StartCalibration();
    QVERIFY(dialog.isVisible());
    QCOMPARE(info->text(), QStringLiteral("Please wait while calibrating..."));
    tick(calibrator, 2);
    call(calibrator, "MeasuredMicAmV", Q_ARG(double, 30.0));
    tick(calibrator);
    // The calibrator has ended; the dialog keeps the reason until the user leaves it.
    QCOMPARE(info->text(), QStringLiteral("Invalid microphone sensitivity level"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));

    QSignalSpy finished(&calibrator, &cCalibrator::CalibrationFinished);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    tick(calibrator);
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));
    QCOMPARE(finished.count(), 0);
    QVERIFY(log.matching(QStringLiteral("QObject::connect")).isEmpty());
}

void tst_Calibrator::leavingTheDialogCancels_data()
{
    QTest::addColumn<int>("way"); // 0: Cancel, 1: Esc, 2: the window closed
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("window closed") << 2;
}

// However the user leaves the dialog, the measurement is dropped: the readings that still come
// change nothing, and the saved values go back to the model.
void tst_Calibrator::leavingTheDialogCancels()
{
    QFETCH(int, way);

    cCalibrator calibrator;
    DialogCalibrate dialog;
    QVERIFY(wireDialog(calibrator, dialog));
    Outputs outputs(calibrator);
    reportDeviceValues(calibrator);

    calibrator.StartCalibration();
    QVERIFY(dialog.isVisible());
    tick(calibrator, 2);
    call(calibrator, "MeasuredMicAmV", Q_ARG(double, 8.0));
    tick(calibrator);
    QCOMPARE(calibrator.getState(), int(cCalibrator::Waiting));

    switch (way) {
    case 0:
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonCancel")),
                          Qt::LeftButton);
        break;
    case 1:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case 2:
        dialog.close();
        break;
    }
    QVERIFY(!dialog.isVisible());

    for (int i = 0; i < cCalibrator::SampleCount; ++i) {
        call(calibrator, "MeasuredMicAmV", Q_ARG(double, 8.0));
        tick(calibrator);
    }
    QCOMPARE(outputs.log, (QStringList {Started, "Correction(0)"} + Restored << "Finished"));
    QCOMPARE(calibrator.getState(), int(cCalibrator::Idle));
    QVERIFY(!calibrator.isTimerActive());
    QVERIFY(!dialog.isVisible());
}

void tst_Calibrator::stepsWithItsOwnTimer()
{
    cCalibrator calibrator;
    Outputs outputs(calibrator);
    reportDeviceValues(calibrator);
    QSignalSpy correction(&calibrator, &cCalibrator::MicCorrectionChanged);
    QElapsedTimer clock;
    clock.start();
    calibrator.StartCalibration();
    QVERIFY(correction.wait(1000));
    QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(correction.last().at(0).toInt(), 0);

    // Two readings a tick apart each, then Cancel: the next tick restores and finishes.
    QTRY_COMPARE_WITH_TIMEOUT(calibrator.getState(), int(cCalibrator::Waiting), 1000);
    call(calibrator, "MeasuredMicAmV", Q_ARG(double, 8.0));
    QTRY_COMPARE_WITH_TIMEOUT(calibrator.getState(), int(cCalibrator::Waiting), 1000);
    call(calibrator, "StopCalibration");
    QSignalSpy finished(&calibrator, &cCalibrator::CalibrationFinished);
    QVERIFY(finished.wait(1000));
    QCOMPARE(outputs.log, (QStringList {Started, "Correction(0)"} + Restored << "Finished"));

    // Idle, with the timer stopped: nothing more is emitted.
    QVERIFY(!calibrator.isTimerActive());
    QTest::qWait(600);
    QCOMPARE(outputs.log.size(), 5);
}

void tst_Calibrator::calibratesTheSimulatedDevice()
{
    const QString limiterItem = QStringLiteral("limiter=*&settings");
    auto deviceLimiter = [&](cSimDevice &device) {
        return QJsonDocument::fromJson(device.storedValue(limiterItem).toUtf8()).object();
    };

    // A microphone of 2.3 mV/Pa, whose readings arrive just below that through the DSP words, and
    // a correction of -3 dB to keep.
    cSimDevice device;
    device.setLevelsMoving(false);
    cSimDevice::LiveLevels live = device.liveLevels();
    live.micMvPerPa = 2.3;
    live.micA = 9400;
    device.setLiveLevels(live);
    QJsonObject limiter = deviceLimiter(device);
    limiter.insert(QStringLiteral("mic_correction"), -35);
    limiter.insert(QStringLiteral("mic_sensitivity"), 473);
    QVERIFY(device.setStoredValue(
            limiterItem, QString::fromUtf8(QJsonDocument(limiter).toJson(QJsonDocument::Compact))));

    // The model and the calibrator wired by signature as the main window wires them; the model's
    // messages go to the device, whose lines come back as a link delivers them.
    cKMV7_Settings model;
    cCalibrator calibrator;
    {
        LogCapture log;
        const char *wiring[][4] = {
                {"m", SIGNAL(MicCorrectionChanged(int)), "c", SLOT(CurrentMicCorrection(int))},
                {"m", SIGNAL(MicCorrectionTenthsChanged(int)), "c",
                 SLOT(CurrentMicCorrectionTenths(int))},
                {"m", SIGNAL(MicSensitivityChanged(double)), "c",
                 SLOT(CurrentMicSensitivity(double))},
                {"m", SIGNAL(MicGainChanged(int)), "c", SLOT(CurrentMicGain(int))},
                {"m", SIGNAL(MicAweighted(int)), "c", SLOT(MeasuredMicAlevel(int))},
                {"m", SIGNAL(MicAmV(double)), "c", SLOT(MeasuredMicAmV(double))},
                {"c", SIGNAL(MicCorrectionChanged(int)), "m", SLOT(setMicCorrection(int))},
                {"c", SIGNAL(MicCorrectionTenthsChanged(int)), "m",
                 SLOT(setMicCorrectionTenths(int))},
                {"c", SIGNAL(MicSensitivityChanged(double)), "m", SLOT(setMicSensitivity(double))},
                {"c", SIGNAL(MicGainChanged(int)), "m", SLOT(setMicGain(int))},
        };
        for (const auto &w : wiring) {
            QObject *from = w[0][0] == 'm' ? static_cast<QObject *>(&model) : &calibrator;
            QObject *to = w[2][0] == 'm' ? static_cast<QObject *>(&model) : &calibrator;
            QVERIFY2(connect(from, w[1], to, w[3]), w[1]);
        }
        QVERIFY(log.matching(QStringLiteral("QObject::connect")).isEmpty());
    }
    connect(&model, &cKMV7_Settings::TransmitMsg, &device,
            [&](const QString &msg) { device.receiveMessage(msg, cSimDevice::InProcess); });
    connect(&device, &cSimDevice::lineSent, &model, [&](cSimDevice::Channel, const QString &line) {
        QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::QueuedConnection,
                                  Q_ARG(QString, line));
    });

    QSignalSpy sensitivity(&model, &cKMV7_Settings::MicSensitivityChanged);
    device.receiveMessage(QStringLiteral("limiter=*&settings=?\n"));
    QVERIFY(sensitivity.wait(1000));
    QCOMPARE(sensitivity.last().at(0).toDouble(), 47.3);

    // The poll, faster than the main window's, so that each tick finds its reading.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &device,
            [&] { device.receiveMessage(QString::fromLatin1(DeviceProtocol::PollLine)); });
    poll.start(50);

    QSignalSpy finished(&calibrator, &cCalibrator::CalibrationFinished);
    calibrator.StartCalibration();
    QVERIFY(finished.wait(8000));

    // The model writes the results back: the mean in tenths, the correction as it was, to the
    // tenth the page cannot show.
    QTRY_COMPARE_WITH_TIMEOUT(deviceLimiter(device).value("mic_sensitivity").toInt(), 23, 5000);
    QCOMPARE(deviceLimiter(device).value("mic_correction").toInt(), -35);
}

QTEST_MAIN(tst_Calibrator)
#include "tst_calibrator.moc"
