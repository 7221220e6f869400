#pragma once

#include <QString>

class QAbstractButton;
class QComboBox;
class QKeySequence;
class QWidget;

// What a user does on the settings pages, with keyboard events on the real widgets of a shown,
// active window; and how a test reads what a widget shows.
namespace PageActions {

// Moves the combo box to item `index` with the arrow keys, one item at a time.
void choose(QComboBox *combo, int index);
// Types `text` over the field's whole content and moves the focus away, which commits it. False
// when the field did not get the focus.
bool typeAndCommit(QWidget *field, const QString &text);
// Types `text` over the field's whole content and leaves the focus there: nothing is committed
// yet. False when the field did not get the focus.
bool typeInto(QWidget *field, const QString &text);
// Presses the arrow key `steps` times (up for a positive count) in the field's current section
// and moves the focus away. False when the field did not get the focus.
bool stepAndCommit(QWidget *field, int steps);
// Presses `keys` in the field and moves the focus away. False when the field did not get the
// focus.
bool keysAndCommit(QWidget *field, const QKeySequence &keys);
// Gives the field the focus and moves it away again, typing nothing. False when the field did not
// get the focus.
bool passThrough(QWidget *field);
// Toggles a check box or clicks a button with the space bar.
void press(QAbstractButton *button);

// The value a widget shows, as text: a combo box its current text, a check box "checked" or
// "unchecked", a spin box its number, a date edit yyyy-MM-dd, a time edit HH:mm:ss, a line edit
// its text.
QString shown(const QWidget *widget);
// The widget's own enabled flag, whatever its page or group box says.
bool ownEnabled(const QWidget *widget);

} // namespace PageActions
