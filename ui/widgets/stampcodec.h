#pragma once

#include <QDate>
#include <QDateTimeEdit>
#include <QTime>

// The integer forms in which the widgets hand times and dates to the settings model, and the
// stepping rule of the time edits.
namespace StampCodec {

// HHMMSS: hours * 10000 + minutes * 100 + seconds. A combination that names no clock time gives
// an invalid QTime, which the edits' setters ignore.
QTime timeFromStamp(int hhmmss);
int stampFromTime(const QTime &time);

// yyyymmdd: year * 10000 + month * 100 + day; an impossible date gives an invalid QDate.
QDate dateFromStamp(int yyyymmdd);
int stampFromDate(const QDate &date);

// One step in the hour or the minute section moves the time by a minute, in the second section
// by a second, wrapping at midnight; in any other section the edit's time stays. The result goes
// through the edit's own setter, so its range and wrapping apply.
void stepTime(QDateTimeEdit *edit, int steps);

} // namespace StampCodec
