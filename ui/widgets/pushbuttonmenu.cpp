/*
 * Turns a click into page requests: the menu page is requested before the control page, and a
 * negative index skips that request.
 */
#include "pushbuttonmenu.h"

PushbuttonMenu::PushbuttonMenu(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushbuttonMenu::HandleButton);
}

void PushbuttonMenu::HandleButton()
{
    if (mMenuIndex >= 0)
        emit ShowMenuPage(mMenuIndex);
    if (mControlIndex >= 0)
        emit ShowMenuControlPage(mControlIndex);
}
