#pragma once

class QEvent;

// The commit rule the value widgets share: a mouse release over the widget and the loss of the
// keyboard focus hand the widget's value over; every other event commits nothing.
namespace CommitFilter {

enum class Commit { None, Release, FocusOut };

// Which commit `event` asks for. When `debug` is set the matching line is logged.
Commit commitOf(const QEvent *event, bool debug, const char *releaseLine, const char *focusLine);

} // namespace CommitFilter
