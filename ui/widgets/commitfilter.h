#pragma once

#include <QObject>

class QAbstractSpinBox;
class QEvent;
class QLineEdit;

// The commit rule the value widgets share: a mouse release over the widget and the loss of the
// keyboard focus hand the widget's value over; every other event commits nothing.
namespace CommitFilter {

enum class Commit { None, Release, FocusOut };

// Which commit `event` asks for. When `debug` is set the matching line is logged.
Commit commitOf(const QEvent *event, bool debug, const char *releaseLine, const char *focusLine);

// The same for a spin box or an edit. A focus loss first lets the editor settle its text (a lone
// "2" typed in an hour section becomes 02), so the value committed is the one it then shows.
Commit commitOf(QAbstractSpinBox *box, const QEvent *event, bool debug, const char *releaseLine,
                const char *focusLine);

// Whether the user has changed a field since the program last wrote it. Only such a change is an
// edit: a field the user merely passes through (focus in, focus out) or clicks hands nothing
// over, also where it shows the program's value cut to its range. Once the user has changed it,
// each commit hands the value over until the program writes the field again.
class UserChange : public QObject
{
public:
    // A spin box or an edit: typing in its text field `text` is a change of the user's. The
    // widget reports the user's steps and the program's writes itself, as the box rewrites its
    // text field on both.
    void watchTyping(QLineEdit *text);
    // A line edit: typing is the user's change, any other change of its text (setText, clear) the
    // program's write.
    void watchLineEdit(QLineEdit *edit);

    // The user stepped the value: an arrow, a key or the wheel.
    void stepped() { mChanged = true; }
    void programWrote() { mChanged = false; }
    bool changed() const { return mChanged; }

private:
    bool mChanged = false;
    // Typing announces itself (textEdited) just before the text change it makes.
    bool mTyped = false;
};

// commitOf() for a field that hands over only what the user changed: None while `change` says
// the user has not changed it.
Commit commitOf(QAbstractSpinBox *box, const UserChange &change, const QEvent *event, bool debug,
                const char *releaseLine, const char *focusLine);
Commit commitOf(const UserChange &change, const QEvent *event, bool debug, const char *releaseLine,
                const char *focusLine);

} // namespace CommitFilter
