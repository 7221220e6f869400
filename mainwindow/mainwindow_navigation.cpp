// Page navigation: the menu stack and the content stack.
#include "mainwindow.h"

#include "cfwupdater.h"
#include "ui_mainwindow.h"

namespace {

// The menu pages that choose their content page themselves.
constexpr int ConfigurationMenu = 0;
constexpr int HistoryMenu = 4;
// Content pages; the System page shows when no other configuration page is chosen.
constexpr int SystemPage = 6;
constexpr int EventPage = 1;
constexpr int SamplePage = 4;

} // namespace

void MainWindow::ShowPageMenu(int index)
{
    ui->stackedWidgetMenu->setCurrentIndex(index);
    if (index == ConfigurationMenu) {
        // Back to the configuration page last chosen in this menu.
        const struct
        {
            QRadioButton *button;
            int page;
        } pages[] = {
                {ui->radioButtonLimiter, 10}, {ui->radioButtonTimeSlots, 2},
                {ui->radioButtonBypass, 11},  {ui->radioButtonDisplay, 12},
                {ui->radioButtonService, 5},  {ui->radioButtonOwner, 9},
        };
        int page = SystemPage;
        for (const auto &candidate : pages) {
            if (candidate.button->isChecked()) {
                page = candidate.page;
                break;
            }
        }
        ui->stackedWidgetControls->setCurrentIndex(page);
    } else if (index == HistoryMenu) {
        if (ui->radioButtonEventLogging->isChecked()) {
            ui->stackedWidgetControls->setCurrentIndex(EventPage);
            on_radioButtonEventLogging_clicked();
        } else if (ui->radioButtonSampleLogging->isChecked()) {
            ui->stackedWidgetControls->setCurrentIndex(SamplePage);
            // History requests would slow a running update down.
            if (!mFwUpdater->getUpdateRunning())
                on_radioButtonSampleLogging_clicked();
        }
    }
}

void MainWindow::ShowPageMenuControl(int index)
{
    ui->stackedWidgetControls->setCurrentIndex(index);
}
