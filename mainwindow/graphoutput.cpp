/*
 * Computes the factor that fits the history plot on a printed page, and builds the export file
 * name from a serial number and a date.
 */
#include "graphoutput.h"

#include <QtGlobal>

namespace GraphOutput {

double printScale(const QSizeF &page, const QSizeF &plot)
{
    // A zero or negative plot size would otherwise divide by zero.
    if (plot.width() <= 0 || plot.height() <= 0)
        return 1.0;
    // A page of 2000x1000 and a plot of 1000x800 give min(2, 1.25) = 1.25, so here the height
    // decides.
    return qMin(page.width() / plot.width(), page.height() / plot.height());
}

QString proposedExportName(const QString &serialNumber, const QDate &date)
{
    QString serial = serialNumber;
    for (QChar &c : serial) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                || c == QLatin1Char('_');
        if (!kept)
            c = QLatin1Char('_');
    }
    // The serial "A/7" gives "KMV7-[A_7-", then the date's six digits, then "]".
    return QStringLiteral("KMV7-[") + serial + QLatin1Char('-')
            + date.toString(QStringLiteral("ddMMyy")) + QLatin1Char(']');
}

} // namespace GraphOutput
