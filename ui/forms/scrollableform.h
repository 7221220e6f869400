#pragma once

class QMainWindow;

namespace Ui {
class MainWindow;
}

// The form asks for more room than the screens it meets on site (a 1366 x 768 laptop, a full HD
// screen with a panel). This puts the form's central widget into a scroll area, so that below the
// form's own size the window scrolls, and at or above it nothing changes. The form itself stays
// as it is; the main window calls this right after setupUi. With the scroll area:
// - the form's bottom bar, with the connection lamp and text, moves into the window's status
//   bar, so that it stays in view at every scroll position;
// - the grey side borders give up their minimum width, so that the form fits 1366 px without a
//   horizontal scroll bar;
// - the wheel turned over a control that does not have the keyboard focus scrolls the page
//   instead of changing the control;
// - the scroll area itself is no Tab stop.
void installFormScrollArea(QMainWindow &window, Ui::MainWindow &ui);
