#pragma once

#include <QDialog>
#include <QString>

class Ui_DialogCalibrate;

// The progress dialog of a microphone calibration: a text (progress, or the reason of an abort)
// and a Cancel button. Leaving the dialog in any way (Cancel, Esc, closing the window) cancels
// the calibration: CalibrationCancelled() is emitted and the dialog hides.
class DialogCalibrate : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCalibrate(QWidget *parent = nullptr);
    ~DialogCalibrate() override;

    // The text the dialog shows now.
    QString infoText() const;

public slots:
    // Esc and the window's close end here as well as Cancel.
    void reject() override;

signals:
    void CalibrationCancelled();

private slots:
    void on_pushButtonCancel_clicked();
    void HideWindow();
    void ShowWindow(QString msg);
    void ErrorMessage(QString msg);

private:
    Ui_DialogCalibrate *ui = nullptr;
};
