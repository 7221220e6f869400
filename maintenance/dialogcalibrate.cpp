/*
 * Shows the calibration progress text in a modal dialog. Cancel, Esc and closing the window all go
 * through reject, which emits CalibrationCancelled before the dialog hides.
 */
#include "dialogcalibrate.h"

#include "ui_dialogcalibrate.h"

DialogCalibrate::DialogCalibrate(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogCalibrate)
{
    ui->setupUi(this);
    setWindowTitle(tr("Microphone calibration"));
    // With the title-bar buttons removed, the window leaves the screen only through Cancel or Esc,
    // unless HideWindow hides it.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint
                   & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowMaximizeButtonHint);
    setModal(true);
    // Clears the placeholder text that the form sets.
    ui->labelInfo->setText(QString());
    hide();
}

DialogCalibrate::~DialogCalibrate()
{
    delete ui;
}

QString DialogCalibrate::infoText() const
{
    return ui->labelInfo->text();
}

void DialogCalibrate::on_pushButtonCancel_clicked()
{
    reject();
}

void DialogCalibrate::reject()
{
    emit CalibrationCancelled();
    // The signal goes out first, so any receiver can stop the calibration before QDialog hides the
    // dialog.
    QDialog::reject();
}

void DialogCalibrate::HideWindow()
{
    hide();
}

void DialogCalibrate::ShowWindow(QString msg)
{
    ui->labelInfo->setText(msg);
    show();
}

void DialogCalibrate::ErrorMessage(QString msg)
{
    ui->labelInfo->setText(msg);
}
