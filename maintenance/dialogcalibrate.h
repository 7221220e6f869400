#pragma once

#include <QDialog>
#include <QString>

class Ui_DialogCalibrate;

// The progress dialog of a microphone calibration: a text (progress, or the reason of an abort)
// and a Cancel button, which is the only way out of it.
class DialogCalibrate : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCalibrate(QWidget *parent = nullptr);
    ~DialogCalibrate() override;

    // The text the dialog shows now.
    QString infoText() const;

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
