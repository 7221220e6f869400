#include "formwindow.h"

#include "kmv7resources.h"
#include "ownerfields.h"

FormWindow::FormWindow(const QString &objectName)
{
    initKmv7Resources();
    setObjectName(objectName);
    ui.setupUi(this);
    installOwnerFieldValidators(ui);
}
