/*
 * Turns a click into a request for its control page, skipped when the stored index is negative.
 */
#include "radiobuttonmenu.h"

RadiobuttonMenu::RadiobuttonMenu(QWidget *parent)
    : QRadioButton(parent)
{
    connect(this, &QRadioButton::clicked, this, &RadiobuttonMenu::HandleButton);
}

void RadiobuttonMenu::HandleButton()
{
    if (mControlIndex >= 0)
        emit ShowMenuControlPage(mControlIndex);
}
