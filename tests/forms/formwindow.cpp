#include "formwindow.h"

#include "kmv7resources.h"

FormWindow::FormWindow(const QString &objectName)
{
    initKmv7Resources();
    setObjectName(objectName);
    ui.setupUi(this);
}
