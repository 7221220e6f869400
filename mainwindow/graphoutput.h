#pragma once

#include <QDate>
#include <QSizeF>
#include <QString>

// The printed page and the exported file name of the history graph.
namespace GraphOutput {

// The factor that fits a plot of `plot` pixels on a page of `page` device pixels whole, keeping
// its proportions: the smaller of the width and height ratios. 1 for an empty plot.
double printScale(const QSizeF &page, const QSizeF &plot);

// "KMV7-[<serial>-<ddMMyy>]". The serial number is the device's text: every character but ASCII
// letters, digits, "-" and "_" becomes "_", so it cannot name another folder or an odd file.
QString proposedExportName(const QString &serialNumber, const QDate &date);

} // namespace GraphOutput
