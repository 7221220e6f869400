/*
 * Lists the form's eleven owner line edits in one fixed order and gives each a validator that
 * refuses commas, square brackets, equals signs and ampersands.
 */
#include "ownerfields.h"

#include "ui_mainwindow.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

QList<QLineEdit *> ownerFields(const Ui::MainWindow &ui)
{
    return {ui.lineEditCompany, ui.lineEditLocation, ui.lineEditContact, ui.lineEditTitle,
            ui.lineEditStreet,  ui.lineEditZipCode,  ui.lineEditCity,    ui.lineEditCountry,
            ui.lineEditPhone,   ui.lineEditWebsite,  ui.lineEditEmail};
}

void installOwnerFieldValidators(Ui::MainWindow &ui)
{
    // A validator refuses a typed character and a pasted text alike.
    static const QRegularExpression FreeOfListSyntax(QStringLiteral("[^,\\[\\]=&]*"));
    // Each validator is parented to its field, so it is deleted with that field.
    for (QLineEdit *field : ownerFields(ui))
        field->setValidator(new QRegularExpressionValidator(FreeOfListSyntax, field));
}
