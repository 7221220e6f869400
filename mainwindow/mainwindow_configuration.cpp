// The handlers of the limiter, time-slot, bypass and display pages: the weekly time-slot table
// and the bypass calendar mirrored into the widget arrays, the order of a day's slots, days that
// copy another day, and fields that depend on another field of their page.
#include "mainwindow.h"

#include "ckmv7_settings.h"
#include "stampcodec.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QSignalBlocker>

#include <vector>

namespace {

constexpr int NoCopy = -1;
constexpr int SecondsPerDay = 24 * 60 * 60;
// Consecutive slots of a day start at least this far apart.
constexpr int SlotGapSeconds = 60;
// What a cleared bypass row shows, as after the device's factory defaults.
constexpr int ClearedBypassDate = 20210101;

// Positions in the time-slot table: start time and reduction of each slot, then the copy-from
// day of each day.
int tableTimeIndex(int day, int slot)
{
    return 2 * cKMV7_Settings::TimeSlotsPerDay * day + 2 * slot;
}

// A day, slot or row from the device or a widget that the arrays do not hold is not used.
bool inRange(int value, int count, const char *method, const char *what)
{
    if (value >= 0 && value < count)
        return true;
    qDebug().noquote() << QStringLiteral("MainWindow::%1 -> %2 out of range, ignored: %3")
                                  .arg(QLatin1String(method), QLatin1String(what))
                                  .arg(value);
    return false;
}

// `stamp` moved by `seconds`, as HHMMSS; false when the result is no time of the same day.
bool shiftedStamp(int stamp, int seconds, int &shifted)
{
    const QTime time = StampCodec::timeFromStamp(stamp);
    if (!time.isValid())
        return false;
    const int result = time.msecsSinceStartOfDay() / 1000 + seconds;
    if (result < 0 || result >= SecondsPerDay)
        return false;
    shifted = StampCodec::stampFromTime(QTime::fromMSecsSinceStartOfDay(result * 1000));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Limiter and display pages

void MainWindow::on_comboBoxLimiterMode_currentIndexChanged(int index)
{
    if (index == 0)
        ui->spinBoxLimiterInputThreshold->setEnabled(false);
    else if (index == 1)
        ui->spinBoxLimiterInputThreshold->setEnabled(true);
    else
        return;
    // The two maximum-level switches follow what the device last reported; a changed check
    // state reaches the model like a click.
    const bool levelA = mDeviceSettings->mMaximumLevelAenabled;
    const bool levelC = mDeviceSettings->mMaximumLevelCenabled;
    ui->spinBoxLimiterMaxA->setEnabled(levelA);
    ui->spinBoxLimiterMaxC->setEnabled(levelC);
    ui->checkBoxLimiterMaxA->setEnabled(true);
    ui->checkBoxLimiterMaxA->setCheckState(levelA ? Qt::Checked : Qt::Unchecked);
    ui->checkBoxLimiterMaxC->setEnabled(true);
    ui->checkBoxLimiterMaxC->setCheckState(levelC ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::on_checkBoxLimiterMaxA_stateChanged(int arg1)
{
    ui->spinBoxLimiterMaxA->setEnabled(arg1 > 0);
}

void MainWindow::on_checkBoxLimiterMaxC_stateChanged(int arg1)
{
    ui->spinBoxLimiterMaxC->setEnabled(arg1 > 0);
}

void MainWindow::on_checkBoxSanctionTime_stateChanged(int arg1)
{
    ui->spinBoxLimiterTimeUntilSanction->setEnabled(arg1 > 0);
}

void MainWindow::on_checkBoxSanctionExpiryEnabled_stateChanged(int arg1)
{
    ui->dateEditSanctionExpiry->setEnabled(arg1 > 0);
}

void MainWindow::on_comboBoxExtDisplayType_currentIndexChanged(int index)
{
    // The first display model has only the large field and the bar.
    ui->comboBoxExtDisplayLarge->setEnabled(index > 0);
    ui->comboBoxExtDisplayBar->setEnabled(index > 0);
    ui->comboBoxExtDisplayLeft->setEnabled(index > 1);
    ui->comboBoxExtDisplayRight->setEnabled(index > 1);
}

void MainWindow::on_comboBoxLeqValueCalc_1_currentIndexChanged(int index)
{
    ui->spinBoxLeqValueCalc_1->setMaxLimit(leqSpanLimit(index));
}

void MainWindow::on_comboBoxLeqValueCalc_2_currentIndexChanged(int index)
{
    ui->spinBoxLeqValueCalc_2->setMaxLimit(leqSpanLimit(index));
}

int MainWindow::leqSpanLimit(int unit)
{
    // Up to 360 seconds or up to 60 minutes.
    constexpr int SecondsLimit = 360;
    constexpr int MinutesLimit = 60;
    return unit <= 0 ? SecondsLimit : MinutesLimit;
}

// ---------------------------------------------------------------------------------------------
// Time-slot page

void MainWindow::TimeSlotReductionChanged(int value, int day, int timeslot)
{
    if (inRange(day, Days, "TimeSlotReductionChanged", "day")
        && inRange(timeslot, SlotsPerDay, "TimeSlotReductionChanged", "slot"))
        mTimeSlotReduction[SlotsPerDay * day + timeslot]->setReduction(value);
}

void MainWindow::TimeSlotTimeStampChanged(int value, int day, int timeslot)
{
    if (inRange(day, Days, "TimeSlotTimeStampChanged", "day")
        && inRange(timeslot, SlotsPerDay, "TimeSlotTimeStampChanged", "slot"))
        mTimeSlotTime[SlotsPerDay * day + timeslot]->setTimeStamp(value);
}

void MainWindow::TimeSlotTimeCheckLimits(int value, int day, int timeslot)
{
    if (!inRange(day, Days, "TimeSlotTimeCheckLimits", "day"))
        return;
    TimeSlotTimeEdit *const *dayEdits = &mTimeSlotTime[SlotsPerDay * day];
    // A limit past midnight is no clock time: the neighbour keeps the limit it has.
    int limit = 0;
    if ((timeslot == 1 || timeslot == 2) && shiftedStamp(value, -SlotGapSeconds, limit))
        dayEdits[timeslot - 1]->setMaxTimeStamp(limit);
    if ((timeslot == 0 || timeslot == 1) && shiftedStamp(value, SlotGapSeconds, limit))
        dayEdits[timeslot + 1]->setMinTimeStamp(limit);
}

void MainWindow::TimeSlotCopyChanged(int value, int day)
{
    if (!inRange(day, Days, "TimeSlotCopyChanged", "day"))
        return;
    if (value != NoCopy && !inRange(value, Days, "TimeSlotCopyChanged", "copy-from day"))
        return;
    mTimeSlotCopy[day]->setCopyIndex(value);
}

void MainWindow::TimeSlotCloneStateChange(int day, int copyindex)
{
    if (!inRange(day, Days, "TimeSlotCloneStateChange", "day"))
        return;
    if (copyindex != NoCopy
        && !inRange(copyindex, Days, "TimeSlotCloneStateChange", "copy-from day"))
        return;
    // Read from the model's table, which a device reply fills completely before it tells the
    // page: the widgets of a later day still hold the previous values at this point.
    const QVariantList &table = mDeviceSettings->timeSlots();
    if (table.size() < cKMV7_Settings::TimeSlotTableLength) {
        qDebug().noquote() << QStringLiteral("MainWindow::TimeSlotCloneStateChange -> the "
                                             "time-slot table holds %1 entries, day %2 not shown")
                                      .arg(table.size())
                                      .arg(day);
        return;
    }
    const bool cloned = copyindex != NoCopy;
    for (int slot = 0; slot < SlotsPerDay; ++slot) {
        TimeSlotSpinBox *reduction = mTimeSlotReduction[SlotsPerDay * day + slot];
        TimeSlotTimeEdit *time = mTimeSlotTime[SlotsPerDay * day + slot];
        reduction->mCloneState = cloned;
        time->mCloneState = cloned;
        reduction->setEnabled(!cloned);
        time->setEnabled(!cloned);
        if (cloned) {
            reduction->mCloneValue = table.at(tableTimeIndex(copyindex, slot) + 1).toInt();
            time->mCloneValue = table.at(tableTimeIndex(copyindex, slot)).toInt();
        }
        // The day's own values stay stored; a copying day shows its clone values instead. Each
        // time edit announces what it shows, which renews the neighbour limits.
        reduction->setReduction(table.at(tableTimeIndex(day, slot) + 1).toInt());
        time->setTimeStamp(table.at(tableTimeIndex(day, slot)).toInt());
    }
}

// ---------------------------------------------------------------------------------------------
// Bypass calendar

std::array<QWidget *, MainWindow::BypassRowWidgets> MainWindow::bypassRow(int row) const
{
    return {mBypassEnabled[row], mBypassName[row],    mBypassStartDate[row], mBypassStartTime[row],
            mBypassEndDate[row], mBypassEndTime[row], mBypassYearly[row]};
}

void MainWindow::TimeBypassStartTimeChanged(int value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassStartTimeChanged", "bypass row"))
        mBypassStartTime[index]->setTimeStamp(value);
}

void MainWindow::TimeBypassEndTimeChanged(int value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassEndTimeChanged", "bypass row"))
        mBypassEndTime[index]->setTimeStamp(value);
}

void MainWindow::TimeBypassNameChanged(QString value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassNameChanged", "bypass row"))
        showBypassName(index, value);
}

void MainWindow::showBypassName(int row, const QString &name)
{
    // The name a new row is given is shown as the field's hint: what the user types replaces it,
    // wherever the click put the cursor. Until then the row keeps that name.
    const bool given = name == cKMV7_Settings::newBypassRowName();
    cBypassLineEdit *field = mBypassName[row];
    field->setPlaceholderText(given ? name : QString());
    // An answer of the device does not undo what the user is typing.
    if (field->isEditing())
        field->setTextBehind(given ? QString() : name);
    else
        field->setText(given ? QString() : name);
}

void MainWindow::TimeBypassEnabledChanged(Qt::CheckState value, int index)
{
    if (!inRange(index, BypassRows, "TimeBypassEnabledChanged", "bypass row"))
        return;
    // Setting the state echoes to the model's setter, which then finds nothing changed.
    cBypassCheckBox *enabled = mBypassEnabled[index];
    enabled->setEnabled(true);
    enabled->setCheckState(value);
    const bool usable = enabled->isChecked();
    for (QWidget *widget : bypassRow(index)) {
        if (widget != enabled)
            widget->setEnabled(usable);
    }
    // The user may add exactly one row after the last one the device reported.
    if (index + 1 < BypassRows)
        mBypassEnabled[index + 1]->setEnabled(true);
}

void MainWindow::showTickedBypassRow(int row)
{
    const QVariantList &rows = mDeviceSettings->bypassRows();
    if (row >= rows.size())
        return;
    // Usable at once, showing what the model will send of the row (a new row's defaults); what
    // the user types then goes out with it. Shown with the signals blocked: nothing of it is an
    // edit.
    const QVariantMap values = rows.at(row).toMap();
    const bool usable = mBypassEnabled[row]->isChecked();
    std::vector<QSignalBlocker> blockers;
    for (QWidget *widget : bypassRow(row)) {
        if (widget == mBypassEnabled[row])
            continue;
        blockers.emplace_back(widget);
        widget->setEnabled(usable);
    }
    showBypassName(row, values.value(QStringLiteral("name")).toString());
    mBypassStartDate[row]->setDateStamp(values.value(QStringLiteral("sd")).toInt());
    mBypassStartTime[row]->setTimeStamp(values.value(QStringLiteral("st")).toInt());
    mBypassEndDate[row]->setDateStamp(values.value(QStringLiteral("ed")).toInt());
    mBypassEndTime[row]->setTimeStamp(values.value(QStringLiteral("et")).toInt());
    mBypassYearly[row]->setChecked(values.value(QStringLiteral("ye")).toInt() != 0);
}

void MainWindow::TimeBypassRowCountChanged(int rows)
{
    // The rows past the device's last one are none of its: they show nothing and take nothing,
    // and only the first of them can be ticked to add a row. Cleared with their signals blocked,
    // as clearing them is no edit (an unticked box there would add a row to the device).
    for (int row = qMax(rows, 0); row < BypassRows; ++row) {
        std::vector<QSignalBlocker> blockers;
        for (QWidget *widget : bypassRow(row)) {
            blockers.emplace_back(widget);
            widget->setEnabled(false);
        }
        mBypassEnabled[row]->setChecked(false);
        showBypassName(row, QString());
        mBypassStartDate[row]->setDateStamp(ClearedBypassDate);
        mBypassStartTime[row]->setTimeStamp(0);
        mBypassEndDate[row]->setDateStamp(ClearedBypassDate);
        mBypassEndTime[row]->setTimeStamp(0);
        mBypassYearly[row]->setChecked(false);
    }
    if (rows >= 0 && rows < BypassRows)
        mBypassEnabled[rows]->setEnabled(true);
}

void MainWindow::TimeBypassYearlyChanged(Qt::CheckState value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassYearlyChanged", "bypass row"))
        mBypassYearly[index]->setCheckState(value);
}

void MainWindow::TimeBypassDateStartChanged(int value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassDateStartChanged", "bypass row"))
        mBypassStartDate[index]->setDateStamp(value);
}

void MainWindow::TimeBypassDateEndChanged(int value, int index)
{
    if (inRange(index, BypassRows, "TimeBypassDateEndChanged", "bypass row"))
        mBypassEndDate[index]->setDateStamp(value);
}
