/*
 * Builds the test form: resources first, then the form laid out plainly or in a scroll area, then
 * the owner fields' validators.
 */
#include "formwindow.h"

#include "kmv7resources.h"
#include "ownerfields.h"
#include "scrollableform.h"

FormWindow::FormWindow(const QString &objectName, bool scrollable)
{
    initKmv7Resources();
    setObjectName(objectName);
    if (scrollable)
        setupScrollableForm(*this, ui);
    else
        ui.setupUi(this);
    installOwnerFieldValidators(ui);
}
