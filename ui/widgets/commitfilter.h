#pragma once

class QAbstractSpinBox;
class QEvent;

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

} // namespace CommitFilter
