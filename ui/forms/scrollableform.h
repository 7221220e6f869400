#pragma once

class QMainWindow;

namespace Ui {
class MainWindow;
}

// The form asks for more room than the screens it meets on site (a 1366 x 768 laptop, a full HD
// screen with a panel). This builds the form (setupUi) inside a scroll area that becomes the
// window's central widget, so that below the form's own size the window scrolls, and at or above
// it nothing changes. The form itself stays as it is: setupUi builds it on a main window of its
// own inside the scroll area, whose slots connected by name are `window`'s. With the scroll area:
// - the form's bottom bar, with the connection lamp and text, moves into the window's status
//   bar, so that it stays in view at every scroll position;
// - the grey side borders give up their minimum width, so that the form fits 1366 px without a
//   horizontal scroll bar;
// - the wheel turned over a control that does not have the keyboard focus scrolls the page
//   instead of changing the control;
// - the scroll area itself is no Tab stop.
// Returns the form's own main window, which retranslateUi takes.
QMainWindow *setupScrollableForm(QMainWindow &window, Ui::MainWindow &ui);
