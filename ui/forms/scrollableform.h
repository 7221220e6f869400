#pragma once

class QMainWindow;

namespace Ui {
class MainWindow;
}

// The form asks for more room than the screens it meets on site (a 1366 x 768 laptop, a full HD
// screen with a panel). This puts the form's central widget into a scroll area, so that below the
// form's own size the window scrolls, and at or above it nothing changes. The form itself stays
// as it is; the main window calls this right after setupUi.
void installFormScrollArea(QMainWindow &window, Ui::MainWindow &ui);
