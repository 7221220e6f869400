// The handlers of the limiter, time-slot, bypass and display pages.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::on_comboBoxLimiterMode_currentIndexChanged(int index)
{
    Q_UNUSED(index)
}

void MainWindow::on_checkBoxLimiterMaxA_stateChanged(int arg1)
{
    Q_UNUSED(arg1)
}

void MainWindow::on_checkBoxLimiterMaxC_stateChanged(int arg1)
{
    Q_UNUSED(arg1)
}

void MainWindow::on_comboBoxExtDisplayType_currentIndexChanged(int index)
{
    Q_UNUSED(index)
}

void MainWindow::on_checkBoxSanctionTime_stateChanged(int arg1)
{
    Q_UNUSED(arg1)
}

void MainWindow::on_checkBoxSanctionExpiryEnabled_stateChanged(int arg1)
{
    Q_UNUSED(arg1)
}

void MainWindow::on_comboBoxLeqValueCalc_1_currentIndexChanged(int index)
{
    Q_UNUSED(index)
}

void MainWindow::on_comboBoxLeqValueCalc_2_currentIndexChanged(int index)
{
    Q_UNUSED(index)
}

void MainWindow::TimeSlotReductionChanged(int value, int day, int timeslot)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
    Q_UNUSED(timeslot)
}

void MainWindow::TimeSlotTimeStampChanged(int value, int day, int timeslot)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
    Q_UNUSED(timeslot)
}

void MainWindow::TimeSlotTimeCheckLimits(int value, int day, int timeslot)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
    Q_UNUSED(timeslot)
}

void MainWindow::TimeSlotCopyChanged(int value, int day)
{
    Q_UNUSED(value)
    Q_UNUSED(day)
}

void MainWindow::TimeSlotCloneStateChange(int day, int copyindex)
{
    Q_UNUSED(day)
    Q_UNUSED(copyindex)
}

void MainWindow::TimeBypassStartTimeChanged(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassEndTimeChanged(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassNameChanged(QString value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassEnabledChanged(Qt::CheckState value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassYearlyChanged(Qt::CheckState value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassDateStartChanged(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}

void MainWindow::TimeBypassDateEndChanged(int value, int index)
{
    Q_UNUSED(value)
    Q_UNUSED(index)
}
