// The widget set-up that the form itself does not hold: the graph switches, the event table, the
// combo boxes' items, the arrays of the time-slot and bypass widgets with their positions, the
// menu buttons' page numbers, and the connections that come with them.
#include "mainwindow.h"

#include "ckmv7_settings.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>

namespace {

// One combo box entry: the source text, marked for translation in the MainWindow context, and the
// value that fill stores as the item's data. Because fill adds the entries in table order, each
// entry's index in the box equals its position in the table.
struct ComboItem
{
    // The untranslated text. fill translates it once, when it adds the item, using the translation
    // loaded at that moment.
    const char *text;
    // Stored as the item's data, readable through itemData. In every table here it equals the
    // entry's position; for example, "Minutes" is index 1 with data 1.
    int data;
};

// The display choices of the four LCD corners, in the device's order.
const ComboItem LcdCornerItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Space"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "Date"), 1},
        {QT_TRANSLATE_NOOP("MainWindow", "Time"), 2},
        {QT_TRANSLATE_NOOP("MainWindow", "Time Caroussel"), 3},
        {QT_TRANSLATE_NOOP("MainWindow", "Line Unweighted"), 4},
        {QT_TRANSLATE_NOOP("MainWindow", "Line A-weighted"), 5},
        {QT_TRANSLATE_NOOP("MainWindow", "Line C-weighted"), 6},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq1"), 7},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq2"), 8},
        {QT_TRANSLATE_NOOP("MainWindow", "Mic dB(Z) (Slow)"), 9},
        {QT_TRANSLATE_NOOP("MainWindow", "Mic dB(A) (Slow)"), 10},
        {QT_TRANSLATE_NOOP("MainWindow", "Mic dB(C) (Slow)"), 11},
        {QT_TRANSLATE_NOOP("MainWindow", "Reduction"), 12},
        {QT_TRANSLATE_NOOP("MainWindow", "VCA Gain"), 13},
};
// Fills both Leq weighting boxes, so the same index means the same weighting in each.
const ComboItem LeqFilterItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "A-weighted"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "C-weighted"), 1},
        {QT_TRANSLATE_NOOP("MainWindow", "Unweighted"), 2},
};
// Fills both Leq calculation boxes, comboBoxLeqValueCalc_1 and _2.
const ComboItem LeqTimeUnitItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Seconds"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "Minutes"), 1},
};
// Fills only comboBoxExtDisplayType. Data 0 is its Disabled entry.
const ComboItem ExternalTypeItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Disabled"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "KMV-R20"), 1},
        {QT_TRANSLATE_NOOP("MainWindow", "KMV-R31"), 2},
        {QT_TRANSLATE_NOOP("MainWindow", "KMV-X9"), 3},
};
// Fills the large, left and right external display boxes alike.
const ComboItem ExternalValueItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "dB(A)"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "dB(C)"), 1},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq1"), 2},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq2"), 3},
};
// Fills only comboBoxExtDisplayBar.
const ComboItem ExternalBarItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Fast response"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "Slow response"), 1},
        {QT_TRANSLATE_NOOP("MainWindow", "Reduction"), 2},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq1"), 3},
        {QT_TRANSLATE_NOOP("MainWindow", "Leq2"), 4},
};
// Fills only comboBoxLimiterMode.
const ComboItem LimiterModeItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Live limiter"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "Line limiter"), 1},
};
// Fills only comboBoxLimiterSanctionTamper.
const ComboItem SanctionTamperItems[] = {
        {QT_TRANSLATE_NOOP("MainWindow", "Disabled"), 0},
        {QT_TRANSLATE_NOOP("MainWindow", "Enabled"), 1},
};

// The combo boxes are already wired, so adding the first item reports index 0 to their
// receivers; that happens before any device is connected.
template<size_t N>
void fill(QComboBox *combo, const ComboItem (&items)[N])
{
    // Clearing first removes any items already in the box. The box then holds exactly the table's
    // entries, and each index matches its data value.
    combo->clear();
    // N is deduced from the array, so a new table entry needs no count changed anywhere else.
    for (const ComboItem &item : items)
        combo->addItem(QCoreApplication::translate("MainWindow", item.text), item.data);
}

} // namespace

// Creates mEventsNoAnswer and mEventsDeadline, which the event history methods use unchecked, so
// it must run before any event request. It also needs mDeviceSettings to exist, because that
// object is wired here as model. A failed connection is recorded in mWiringFailed by wire and does
// not stop the set-up.
void MainWindow::InitGui()
{
    // Only shortens the many widget names below.
    Ui::MainWindow &f = *ui;

    // The sample page shows today. The graph itself gets a date only when
    // on_dateEditSampleDate_userDateChanged runs, for example from
    // on_radioButtonSampleLogging_clicked.
    f.dateEditSampleDate->setDate(QDate::currentDate());

    // The curve number of each switch is its index in this list.
    const struct
    {
        // The switch that shows or hides one curve.
        checkBoxST *box;
        // A CSS hex colour for the caption. The two max curves reuse the colour of their base
        // curve, dB(A) and dB(C).
        const char *colour;
        // The value name with its unit: dBSPL for sound levels, plain dB for the line curve.
        QString caption;
    } graphSwitches[] = {
            {f.checkBoxGraph_dBA, "#3734eb", tr("dB(A)") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_dBC, "#089e00", tr("dB(C)") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_Leq1, "#ffaaaa", tr("Leq1") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_Leq2, "#9e008e", tr("Leq2") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_Line, "#000000", tr("Line") + QStringLiteral(" - ") + tr("dB")},
            {f.checkBoxGraph_Peak, "#bd0202", tr("Peak") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_dB_maxA, "#3734eb",
             tr("dB(A) max") + QStringLiteral(" - ") + tr("dBSPL")},
            {f.checkBoxGraph_dB_maxC, "#089e00",
             tr("dB(C) max") + QStringLiteral(" - ") + tr("dBSPL")},
    };
    // Curve numbers run from 0 to 7 in list order. For example, checkBoxGraph_Line gets 4 and
    // checkBoxGraph_dB_maxC gets 7.
    int curve = 0;
    for (const auto &graphSwitch : graphSwitches) {
        graphSwitch.box->setIndex(curve++);
        wire(graphSwitch.box, SIGNAL(GraphVisibleChanged(int, int)), f.customPlot,
             SLOT(GraphVisibleChanged(int, int)));
    }
    // Ticking waits until every switch is numbered and wired. Any signal a tick produces therefore
    // reaches the plot with that switch's own curve number.
    for (const auto &graphSwitch : graphSwitches)
        graphSwitch.box->setChecked(true);
    // The :disabled rule greys a caption whatever its curve colour.
    for (const auto &graphSwitch : graphSwitches)
        graphSwitch.box->setStyleSheet(
                QStringLiteral("QCheckBox {color:%1} QCheckBox:disabled {color: #787878;}")
                        .arg(QLatin1String(graphSwitch.colour)));
    for (const auto &graphSwitch : graphSwitches)
        graphSwitch.box->setText(graphSwitch.caption);
    // The history requests the graph hands out on its own go out like the others.
    connect(f.customPlot, &QSoundPressureGraph::RequestReady, this, &MainWindow::TransmitMsg);

    // Above the table: an empty table would read as a day without events.
    mEventsNoAnswer = new QLabel(f.groupBoxEventLogging);
    // The object name lets the label be found by name, for example with findChild.
    mEventsNoAnswer->setObjectName(QStringLiteral("labelEventsNoAnswer"));
    // It stays hidden until showEventsNoAnswer(true), which runs after the last unanswered try.
    mEventsNoAnswer->hide();
    // Index 0 puts it ahead of every widget the form placed in that layout.
    f.verticalLayout_10->insertWidget(0, mEventsNoAnswer);
    // sendEventsRequest starts this timer and on_dateEditEventDate_userDateChanged stops it, so
    // both need it to exist.
    mEventsDeadline = new QTimer(this);
    // Single shot: each request starts it once. When it fires, eventsDeadlinePassed either asks
    // again, up to EventsRequestTries tries in all, or shows the no-answer label.
    mEventsDeadline->setSingleShot(true);
    connect(mEventsDeadline, &QTimer::timeout, this, &MainWindow::eventsDeadlinePassed);
    // eventsAnswered accepts a reply for the day asked, or for day 0. It ignores any other day, so
    // a stale reply does not end the retries.
    connect(mDeviceSettings, &cKMV7_Settings::EventsAnswered, this, &MainWindow::eventsAnswered);

    // The events page also shows today. Its table fills only once a day is asked for.
    f.dateEditEventDate->setDate(QDate::currentDate());

    QTableWidget *events = f.tableWidgetEventsLogging;
    // AddEventsDataToTableWidget puts the centred timestamp in column 0 and the description in
    // column 1.
    events->setColumnCount(2);
    events->setHorizontalHeaderLabels({tr("Time"), tr("Event description")});
    events->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Read-only, with no selection and no editing: the table only shows what the device sent.
    events->setSelectionMode(QAbstractItemView::NoSelection);
    // The description column takes whatever width the time column leaves.
    events->horizontalHeader()->setStretchLastSection(true);
    events->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Fixed texts: the leading blanks line the gains up in the box.
    f.comboBoxLimiterMicGain->clear();
    // Unlike the boxes filled by fill, the data here is the gain in dB (-6, 30 or 60), not the
    // index.
    f.comboBoxLimiterMicGain->addItem(QStringLiteral("     -6dB"), -6);
    f.comboBoxLimiterMicGain->addItem(QStringLiteral("    +30dB"), 30);
    f.comboBoxLimiterMicGain->addItem(QStringLiteral("    +60dB"), 60);
    fill(f.comboBoxLimiterMode, LimiterModeItems);
    fill(f.comboBoxLimiterSanctionTamper, SanctionTamperItems);

    // The loop below reads these 21 boxes as SlotsPerDay * day + slot, so they must be in
    // day-major order. With three slots a day, day 1 slot 2 would be entry 5, spinBoxReduction_6.
    mTimeSlotReduction = {
            f.spinBoxReduction_1,  f.spinBoxReduction_2,  f.spinBoxReduction_3,
            f.spinBoxReduction_4,  f.spinBoxReduction_5,  f.spinBoxReduction_6,
            f.spinBoxReduction_7,  f.spinBoxReduction_8,  f.spinBoxReduction_9,
            f.spinBoxReduction_10, f.spinBoxReduction_11, f.spinBoxReduction_12,
            f.spinBoxReduction_13, f.spinBoxReduction_14, f.spinBoxReduction_15,
            f.spinBoxReduction_16, f.spinBoxReduction_17, f.spinBoxReduction_18,
            f.spinBoxReduction_19, f.spinBoxReduction_20, f.spinBoxReduction_21,
    };
    // Same day-major order as the reduction boxes, one time edit per slot.
    mTimeSlotTime = {
            f.timeEditor_1,  f.timeEditor_2,  f.timeEditor_3,  f.timeEditor_4,  f.timeEditor_5,
            f.timeEditor_6,  f.timeEditor_7,  f.timeEditor_8,  f.timeEditor_9,  f.timeEditor_10,
            f.timeEditor_11, f.timeEditor_12, f.timeEditor_13, f.timeEditor_14, f.timeEditor_15,
            f.timeEditor_16, f.timeEditor_17, f.timeEditor_18, f.timeEditor_19, f.timeEditor_20,
            f.timeEditor_21,
    };
    // One copy chooser per day, read as mTimeSlotCopy[day]. Days must therefore not exceed these
    // seven entries.
    mTimeSlotCopy = {
            f.comboBoxTimeSlots_1, f.comboBoxTimeSlots_2, f.comboBoxTimeSlots_3,
            f.comboBoxTimeSlots_4, f.comboBoxTimeSlots_5, f.comboBoxTimeSlots_6,
            f.comboBoxTimeSlots_7,
    };
    // Only sends and receives the connections below. wire takes const pointers, so this pointer
    // needs no write access.
    const cKMV7_Settings *model = mDeviceSettings;
    for (int day = 0; day < Days; ++day) {
        for (int slot = 0; slot < SlotsPerDay; ++slot) {
            TimeSlotSpinBox *reduction = mTimeSlotReduction[SlotsPerDay * day + slot];
            TimeSlotTimeEdit *time = mTimeSlotTime[SlotsPerDay * day + slot];
            // Each widget is told its day and slot. One model receiver then serves every widget in
            // the grid.
            reduction->setDay(day);
            reduction->setTimeSlot(slot);
            time->setDay(day);
            time->setTimeSlot(slot);
            wire(reduction, SIGNAL(MouseUpEvent(int, int, int)), model,
                 SLOT(setTimeSlotCorrection(int, int, int)));
            wire(time, SIGNAL(MouseUpEvent(int, int, int)), model,
                 SLOT(setTimeSlotTimeStamp(int, int, int)));
            // Time edits also reach the window's TimeSlotTimeCheckLimits, in addition to the model
            // setter.
            wire(time, SIGNAL(TimeStampChanged(int, int, int)), this,
                 SLOT(TimeSlotTimeCheckLimits(int, int, int)));
        }
        // The chooser fills its own list of the other days, with its signals blocked.
        st_combobox *copy = mTimeSlotCopy[day];
        // The day is set before the chooser is wired, so it is in place before the chooser emits
        // anything.
        copy->setDay(day);
        wire(copy, SIGNAL(CopyIndexChanged(int, int)), model, SLOT(setTimeSlotCopy(int, int)));
        wire(copy, SIGNAL(CloneChanged(int, int)), this, SLOT(TimeSlotCloneStateChange(int, int)));
    }
    // The way back: the model's changes reach the window's slots through these, the reverse of the
    // per-widget wiring above.
    wire(model, SIGNAL(TimeSlotReductionChanged(int, int, int)), this,
         SLOT(TimeSlotReductionChanged(int, int, int)));
    wire(model, SIGNAL(TimeSlotTimeStampChanged(int, int, int)), this,
         SLOT(TimeSlotTimeStampChanged(int, int, int)));
    wire(model, SIGNAL(TimeSlotCopyChanged(int, int)), this, SLOT(TimeSlotCopyChanged(int, int)));
    // The default button calls the model directly, with no window slot in between.
    wire(f.pushButtonTimeSlotsDefault, SIGNAL(clicked()), model, SLOT(RestoreDefaultTimeSlots()));

    // Each of these seven-entry arrays is read by row index, so BypassRows must not exceed seven.
    mBypassStartTime = {f.timeEditBypassStart_1, f.timeEditBypassStart_2, f.timeEditBypassStart_3,
                        f.timeEditBypassStart_4, f.timeEditBypassStart_5, f.timeEditBypassStart_6,
                        f.timeEditBypassStart_7};
    mBypassEndTime = {f.timeEditBypassEnd_1, f.timeEditBypassEnd_2, f.timeEditBypassEnd_3,
                      f.timeEditBypassEnd_4, f.timeEditBypassEnd_5, f.timeEditBypassEnd_6,
                      f.timeEditBypassEnd_7};
    mBypassName = {f.lineEditBypassName_1, f.lineEditBypassName_2, f.lineEditBypassName_3,
                   f.lineEditBypassName_4, f.lineEditBypassName_5, f.lineEditBypassName_6,
                   f.lineEditBypassName_7};
    mBypassEnabled = {f.checkBoxBypassEnabled_1, f.checkBoxBypassEnabled_2,
                      f.checkBoxBypassEnabled_3, f.checkBoxBypassEnabled_4,
                      f.checkBoxBypassEnabled_5, f.checkBoxBypassEnabled_6,
                      f.checkBoxBypassEnabled_7};
    mBypassYearly = {f.checkBoxBypassYear_1, f.checkBoxBypassYear_2, f.checkBoxBypassYear_3,
                     f.checkBoxBypassYear_4, f.checkBoxBypassYear_5, f.checkBoxBypassYear_6,
                     f.checkBoxBypassYear_7};
    mBypassStartDate = {f.dateEditBypassStart_1, f.dateEditBypassStart_2, f.dateEditBypassStart_3,
                        f.dateEditBypassStart_4, f.dateEditBypassStart_5, f.dateEditBypassStart_6,
                        f.dateEditBypassStart_7};
    mBypassEndDate = {f.dateEditBypassEnd_1, f.dateEditBypassEnd_2, f.dateEditBypassEnd_3,
                      f.dateEditBypassEnd_4, f.dateEditBypassEnd_5, f.dateEditBypassEnd_6,
                      f.dateEditBypassEnd_7};
    for (int row = 0; row < BypassRows; ++row) {
        // Rows become usable one by one as the device reports them.
        for (QWidget *widget : bypassRow(row)) {
            // The Index property records the row each widget belongs to.
            widget->setProperty("Index", row);
            // Nothing in this method enables them again.
            widget->setEnabled(false);
        }
        // Each field goes to its own model setter, and the same setter serves every row.
        wire(mBypassEnabled[row], SIGNAL(stateChangedBypass(int, int)), model,
             SLOT(setBypassEnabled(int, int)));
        // A user's tick, after the model's setter (which adds a row ticked after the last one).
        connect(mBypassEnabled[row], &QAbstractButton::clicked, this,
                [this, row] { showTickedBypassRow(row); });
        wire(mBypassName[row], SIGNAL(LostFocusEvent(QString, int)), model,
             SLOT(setBypassName(QString, int)));
        wire(mBypassStartDate[row], SIGNAL(DateStampChanged(int, int)), model,
             SLOT(setBypassStartDate(int, int)));
        wire(mBypassStartTime[row], SIGNAL(MouseUpEvent(int, int)), model,
             SLOT(setBypassStartTime(int, int)));
        wire(mBypassEndDate[row], SIGNAL(DateStampChanged(int, int)), model,
             SLOT(setBypassEndDate(int, int)));
        wire(mBypassEndTime[row], SIGNAL(MouseUpEvent(int, int)), model,
             SLOT(setBypassEndTime(int, int)));
        wire(mBypassYearly[row], SIGNAL(stateChangedBypass(int, int)), model,
             SLOT(setBypassYearly(int, int)));
    }
    // The model's per-row changes come back to the window through these. TimeBypassRowCount
    // carries the number of rows.
    wire(model, SIGNAL(TimeBypassStartTime(int, int)), this,
         SLOT(TimeBypassStartTimeChanged(int, int)));
    wire(model, SIGNAL(TimeBypassEndTime(int, int)), this,
         SLOT(TimeBypassEndTimeChanged(int, int)));
    wire(model, SIGNAL(TimeBypassName(QString, int)), this,
         SLOT(TimeBypassNameChanged(QString, int)));
    wire(model, SIGNAL(TimeBypassEnabled(Qt::CheckState, int)), this,
         SLOT(TimeBypassEnabledChanged(Qt::CheckState, int)));
    wire(model, SIGNAL(TimeBypassYearly(Qt::CheckState, int)), this,
         SLOT(TimeBypassYearlyChanged(Qt::CheckState, int)));
    wire(model, SIGNAL(TimeBypassDateStart(int, int)), this,
         SLOT(TimeBypassDateStartChanged(int, int)));
    wire(model, SIGNAL(TimeBypassDateEnd(int, int)), this,
         SLOT(TimeBypassDateEndChanged(int, int)));
    wire(model, SIGNAL(TimeBypassRowCount(int)), this, SLOT(TimeBypassRowCountChanged(int)));

    // The four LCD corners share one table, so an index means the same choice in every corner.
    for (QComboBox *corner : {f.comboBoxDisplayTopLeft, f.comboBoxDisplayTopRight,
                              f.comboBoxDisplayBottomLeft, f.comboBoxDisplayBottomRight})
        fill(corner, LcdCornerItems);
    fill(f.comboBoxLeqValueFilter_1, LeqFilterItems);
    fill(f.comboBoxLeqValueFilter_2, LeqFilterItems);
    fill(f.comboBoxLeqValueCalc_1, LeqTimeUnitItems);
    fill(f.comboBoxLeqValueCalc_2, LeqTimeUnitItems);
    // The external display boxes take their items from the four tables above, each one filled in
    // full.
    fill(f.comboBoxExtDisplayType, ExternalTypeItems);
    fill(f.comboBoxExtDisplayLarge, ExternalValueItems);
    fill(f.comboBoxExtDisplayLeft, ExternalValueItems);
    fill(f.comboBoxExtDisplayRight, ExternalValueItems);
    fill(f.comboBoxExtDisplayBar, ExternalBarItems);

    // The program opens on the live view.
    ShowPageMenu(1);
    // Index 0 is also the Live button's controlIndex below, so opening on Live and clicking Live
    // show the same content page.
    f.stackedWidgetControls->setCurrentIndex(0);

    // Configuration and History leave the content page to ShowPageMenu.
    const struct
    {
        // The button whose click changes the menu page.
        PushbuttonMenu *button;
        // The menu page this button asks ShowPageMenu for.
        int menuIndex;
        // The content page, or -1 for a button that has none.
        int controlIndex;
    } menuButtons[] = {
            {f.pushButtonLive, 1, 0},
            {f.pushButtonConfiguration, 0, -1},
            {f.pushButtonInformation, 2, 7},
            {f.pushButtonHistory, 4, -1},
    };
    for (const auto &menu : menuButtons) {
        // The indices are set before the wiring, so they are in place before the button can emit.
        menu.button->setMenuIndex(menu.menuIndex);
        menu.button->setControlIndex(menu.controlIndex);
        wire(menu.button, SIGNAL(ShowMenuPage(int)), this, SLOT(ShowPageMenu(int)));
        // Buttons with -1 never reach ShowPageMenuControl, which is how Configuration and History
        // leave the content page alone.
        if (menu.controlIndex >= 0)
            wire(menu.button, SIGNAL(ShowMenuControlPage(int)), this,
                 SLOT(ShowPageMenuControl(int)));
    }
    const struct
    {
        // A radio button that opens one content page.
        RadiobuttonMenu *button;
        int controlIndex;
    } pageButtons[] = {
            {f.radioButtonEventLogging, 1}, {f.radioButtonSampleLogging, 4},
            {f.radioButtonLimiter, 10},     {f.radioButtonTimeSlots, 2},
            {f.radioButtonBypass, 11},      {f.radioButtonDisplay, 12},
            {f.radioButtonOwner, 9},        {f.radioButtonSystem, 6},
            {f.radioButtonService, 5},
    };
    // Each radio button carries a fixed control index; for example, radioButtonSampleLogging
    // carries 4 and radioButtonEventLogging carries 1.
    for (const auto &page : pageButtons) {
        page.button->setControlIndex(page.controlIndex);
        // All of them share the same ShowPageMenuControl slot and differ only in the index they
        // carry.
        wire(page.button, SIGNAL(ShowMenuControlPage(int)), this, SLOT(ShowPageMenuControl(int)));
    }
}
