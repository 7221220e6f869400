/*
 * Switches the application to Qt's built-in Windows style, and keeps the current style when the
 * factory cannot create it.
 */
#include "formstyle.h"

#include <QApplication>
#include <QDebug>
#include <QStyle>
#include <QStyleFactory>

void installFormStyle()
{
    QStyle *style = QStyleFactory::create(QStringLiteral("Windows"));
    if (!style) {
        qWarning() << "installFormStyle -> the Windows style is missing, the default one stays";
        return;
    }
    QApplication::setStyle(style);
}
