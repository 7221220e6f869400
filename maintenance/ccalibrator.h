#pragma once

#include <QObject>
#include <QString>

class QTimer;

// Measures the microphone sensitivity against a 94 dB SPL reference: sets the correction to 0,
// takes ten sensitivity readings from the settings model's live values, checks each reading and
// the A-weighted level against plausibility limits, and writes the mean back with the earlier
// correction. It talks to the model and its dialog through signals and slots only.
//
// Every end of a calibration (done, cancelled, aborted) stops the timer and leaves the calibrator
// idle, where it takes the model's values again: done sends the new sensitivity, cancel and abort
// the saved values. After an abort the dialog keeps showing the reason until the user leaves it.
// The correction is saved and given back as the device holds it, in tenths of a dB.
class cCalibrator : public QObject
{
    Q_OBJECT

public:
    enum State {
        Idle = 0, // no calibration; the timer is stopped
        Starting = 1, // the next tick saves the values and sets the correction to 0
        Ready = 2, // the next tick asks for a sample or finishes
        Waiting = 3, // waiting for a sensitivity reading
        Violated = 4, // a limit was violated; the next tick reports the abort and restores
        Finishing = 5 // the next tick sends the results
    };

    static constexpr int StepInterval = 250; // ms
    static constexpr int SampleCount = 10;
    // Plausibility limits, inclusive.
    static constexpr double MinSensitivity = 2.0; // mV/Pa
    static constexpr double MaxSensitivity = 15.0;
    static constexpr int MinLevelA = 75; // dB(A)
    static constexpr int MaxLevelA = 110;

    explicit cCalibrator(QObject *parent = nullptr);
    ~cCalibrator() override;

    void StartCalibration();
    // The device may have restarted or been swapped: a running calibration ends at once and
    // sends nothing, as what it saved belongs to the device as it was. The dialog says so until
    // the user leaves it. Returns whether a calibration ran.
    bool CancelForNewDevice();
    // Whether the running calibration has saved the correction and set it to 0, and the saved
    // correction in tenths of a dB.
    bool correctionSaved() const { return state != Idle && state != Starting; }
    int savedCorrectionTenths() const { return savedCorrection; }
    // Gives the correction (tenths) back to the settings model, for a calibration that a new
    // device session ended, once the same unit has reported itself again.
    void GiveBackCorrection(int tenths);

    int getState() const { return state; }
    bool isTimerActive() const;

signals:
    void CalibrationStarted(QString msg);
    void CalibrationFinished();
    // Right after CalibrationFinished: what went back to the model; `measured` when all ten
    // readings were in, else the saved sensitivity.
    void CalibrationResult(double sensitivity, int correctionTenths, bool measured);
    void CalibrationAborted(QString msg);
    void MicCorrectionChanged(int value);
    // The saved correction going back, in tenths of a dB.
    void MicCorrectionTenthsChanged(int tenths);
    void MicSensitivityChanged(double value);
    void MicGainChanged(int index);
    void TransmitMsg(QString msg);

private slots:
    void TimeOut();
    void CurrentMicCorrection(int value);
    // The correction as the device holds it, in tenths; it follows CurrentMicCorrection.
    void CurrentMicCorrectionTenths(int tenths);
    void CurrentMicSensitivity(double value);
    void CurrentMicGain(int value);
    void MeasuredMicAlevel(int value);
    void MeasuredMicAmV(double value);
    void StopCalibration();

private:
    // Back to idle, with the timer stopped.
    void end();

    QTimer *timer = nullptr;
    // Tenths of a dB.
    int currentCorrection = 0;
    int savedCorrection = 0;
    int currentGain = 0;
    double currentSensitivity = 0.0;
    double resultSensitivity = 0.0;
    // All ten readings are in: resultSensitivity is their mean.
    bool measured = false;
    int state = Idle;
    int samplesLeft = 0;
    double sampleSum = 0.0;
    QString abortText;
};
