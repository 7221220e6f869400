/*
 * Converts between QTime or QDate and integers packed as hhmmss and yyyymmdd. It also steps a time
 * edit by minutes or seconds, depending on the section under its cursor.
 */
#include "stampcodec.h"

namespace StampCodec {

QTime timeFromStamp(int hhmmss)
{
    // Example: 93015 gives 09:30:15; fields out of range give an invalid QTime.
    return QTime(hhmmss / 10000, (hhmmss / 100) % 100, hhmmss % 100, 0);
}

int stampFromTime(const QTime &time)
{
    return time.hour() * 10000 + time.minute() * 100 + time.second();
}

QDate dateFromStamp(int yyyymmdd)
{
    return QDate(yyyymmdd / 10000, (yyyymmdd / 100) % 100, yyyymmdd % 100);
}

int stampFromDate(const QDate &date)
{
    // Example: 2024-03-05 packs to 20240305.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

void stepTime(QDateTimeEdit *edit, int steps)
{
    int secondsPerStep = 0;
    switch (edit->currentSection()) {
    case QDateTimeEdit::HourSection:
    case QDateTimeEdit::MinuteSection:
        secondsPerStep = 60;
        break;
    case QDateTimeEdit::SecondSection:
        secondsPerStep = 1;
        break;
    default:
        // Any other section, such as a date section, is not stepped.
        return;
    }
    // QTime::addSecs wraps at midnight, so a step past 23:59 continues from 00:00.
    edit->setTime(edit->time().addSecs(steps * secondsPerStep));
}

} // namespace StampCodec
