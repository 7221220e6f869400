#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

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

// Whether a commit of a field is an edit of the user's. Only such a commit hands the value over:
// the user has changed the field (typed in it, or stepped it with an arrow, a key or the wheel)
// since the program last wrote it, and the value now differs from the value the program last put
// into the field or from the last value handed over. A field the user merely passes through, or
// steps down and up again, or types its own value into, hands nothing over: where it cannot show
// the device's value exactly (a value cut to its range, tenths shown whole), that value stays.
class UserChange : public QObject
{
public:
    // A spin box or an edit: typing in its text field `text` is a change of the user's. The
    // widget reports the user's steps and the program's writes itself, as the box rewrites its
    // text field on both.
    void watchTyping(QLineEdit *text);
    // A line edit: typing is the user's change, any other change of its text (setText, clear) the
    // program's write of the value `valueOf(text)`.
    void watchLineEdit(
            QLineEdit *edit,
            std::function<QVariant(const QString &)> valueOf = [](const QString &text) {
                return QVariant(text);
            });

    // The user stepped the value: an arrow, a key or the wheel.
    void stepped() { mChanged = true; }
    // The program put a value into the field, which now shows `shown`.
    void programWrote(const QVariant &shown)
    {
        mChanged = false;
        mLastPut = shown;
    }
    // At a commit: whether `value` is an edit; if so it counts as handed over.
    bool handOver(const QVariant &value);
    // Whether the user is changing the field now: it has the focus (`focused`) and shows `shown`,
    // a value of the user's not handed over yet. A program write (a device's answer that crosses
    // the typing) must not replace it then; see programWroteBehind.
    bool userIsChanging(bool focused, const QVariant &shown) const
    {
        return focused && mChanged && shown != mLastPut;
    }
    // The program wrote `value` while the user was changing the field, which goes on showing the
    // user's value: the commit compares with the program's.
    void programWroteBehind(const QVariant &value) { mLastPut = value; }
    // The field handed `value` over on its own (a clamp it was told to commit).
    void handedOver(const QVariant &value) { mLastPut = value; }

private:
    bool mChanged = false;
    // Typing announces itself (textEdited) just before the text change it makes.
    bool mTyped = false;
    QVariant mLastPut;
};

} // namespace CommitFilter
