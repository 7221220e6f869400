#pragma once

#include <QList>

class QLineEdit;

namespace Ui {
class MainWindow;
}

// The eleven owner fields of the form, in the order of the owner list sent to the device.
QList<QLineEdit *> ownerFields(const Ui::MainWindow &ui);

// The owner list travels unquoted as "[a,b,...]" inside a "key=value&&..." line, so a "," "[" "]"
// "=" or "&" in a field would shift or break the fields on the device. The form itself cannot
// hold code: the main window calls this right after setupUi.
void installOwnerFieldValidators(Ui::MainWindow &ui);
