#include "ccalibrator.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

cCalibrator::cCalibrator(QObject *parent)
    : QObject(parent)
    , timer(new QTimer)
{
    timer->setInterval(StepInterval);
    connect(timer, &QTimer::timeout, this, &cCalibrator::TimeOut);
}

cCalibrator::~cCalibrator()
{
    delete timer;
}

void cCalibrator::StartCalibration()
{
    emit CalibrationStarted(tr("Please wait while calibrating..."));
    state = Starting;
    timer->start();
}

bool cCalibrator::CancelForNewDevice()
{
    if (state == Idle)
        return false;
    qDebug() << "cCalibrator::CancelForNewDevice -> the device may have changed; the calibration "
                "is cancelled and nothing is sent";
    end();
    emit CalibrationAborted(tr("Calibration cancelled: the KMV-7 was connected anew"));
    return true;
}

void cCalibrator::GiveBackCorrection(int tenths)
{
    qDebug().noquote()
            << QStringLiteral("cCalibrator::GiveBackCorrection -> %1 tenths of a dB").arg(tenths);
    emit MicCorrectionTenthsChanged(tenths);
}

bool cCalibrator::isTimerActive() const
{
    return timer->isActive();
}

void cCalibrator::end()
{
    state = Idle;
    timer->stop();
}

void cCalibrator::TimeOut()
{
    switch (state) {
    case Idle:
        timer->stop();
        break;
    case Starting:
        savedCorrection = currentCorrection;
        resultSensitivity = currentSensitivity;
        measured = false;
        samplesLeft = SampleCount;
        sampleSum = 0.0;
        emit MicCorrectionChanged(0);
        state = Ready;
        break;
    case Ready:
        qDebug() << "cCalibrator::TimeOut -> samples left:" << samplesLeft;
        if (samplesLeft != 0) {
            --samplesLeft;
            state = Waiting;
        } else {
            // The device keeps the sensitivity in tenths; rounding here keeps the mean of ten
            // readings of 2.2 from becoming 2.1 in the model's truncating setter.
            resultSensitivity = std::round(sampleSum / SampleCount * 10.0) / 10.0;
            measured = true;
            state = Finishing;
        }
        break;
    case Waiting:
        break;
    case Violated:
        // No CalibrationFinished(): the dialog stays open with the reason until the user leaves.
        emit CalibrationAborted(abortText);
        emit MicCorrectionTenthsChanged(savedCorrection);
        emit MicSensitivityChanged(resultSensitivity);
        end();
        break;
    case Finishing:
        emit MicCorrectionTenthsChanged(savedCorrection);
        emit MicSensitivityChanged(resultSensitivity);
        end();
        emit CalibrationFinished();
        // After the dialog has closed: the result may be shown in a box of its own.
        emit CalibrationResult(resultSensitivity, savedCorrection, measured);
        break;
    default:
        end();
        break;
    }
}

// The model's reports are taken only while idle, so the echoes of the calibrator's own changes
// during a calibration do not overwrite what it saved.
void cCalibrator::CurrentMicCorrection(int value)
{
    if (state == Idle)
        currentCorrection = value * 10;
}

void cCalibrator::CurrentMicCorrectionTenths(int tenths)
{
    if (state == Idle)
        currentCorrection = tenths;
}

void cCalibrator::CurrentMicSensitivity(double value)
{
    if (state == Idle)
        currentSensitivity = value;
}

void cCalibrator::CurrentMicGain(int value)
{
    if (state == Idle)
        currentGain = value;
}

void cCalibrator::MeasuredMicAlevel(int value)
{
    if (state != Waiting || (value >= MinLevelA && value <= MaxLevelA))
        return;
    qDebug().noquote()
            << QStringLiteral("Calibration aborted due to invalid mic level: %1 dBA").arg(value);
    abortText = tr("Invalid mic dBA level");
    state = Violated;
}

void cCalibrator::MeasuredMicAmV(double value)
{
    if (state != Waiting)
        return;
    if (value < MinSensitivity || value > MaxSensitivity) {
        qDebug().noquote() << QStringLiteral(
                                      "Calibration aborted due to invalid mic sensitivy: %1 mV/Pa")
                                      .arg(value);
        abortText = tr("Invalid microphone sensitivity level");
        state = Violated;
        return;
    }
    qDebug().noquote() << QStringLiteral("Measured mic sensitivy: %1 mV/Pa").arg(value);
    sampleSum += value;
    state = Ready;
}

void cCalibrator::StopCalibration()
{
    if (state == Idle) {
        // After an abort the values are restored already; leaving the dialog changes nothing.
        qDebug() << "cCalibrator::StopCalibration -> no calibration runs";
        return;
    }
    if (state == Starting) {
        // Nothing has been saved yet, so there is nothing to restore: the device keeps its
        // correction and sensitivity untouched.
        end();
        emit CalibrationFinished();
        return;
    }
    state = Finishing;
}
