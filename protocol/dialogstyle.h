#pragma once

#include <QString>

// The style sheet that the program's small dialogs set on themselves: the discovery dialog, the
// manual connect dialog and the calibration dialog. It lives here, as plain text, so that the
// links and the maintenance dialogs share one copy without depending on each other.
namespace DialogStyle {

QString styleSheet();

} // namespace DialogStyle
