#pragma once

#include <QPushButton>

// Main menu button: a click asks for a menu page and then a control page; -1 asks for none.
class PushbuttonMenu : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int MenuIndex READ menuIndex WRITE setMenuIndex)
    Q_PROPERTY(int ControlIndex READ controlIndex WRITE setControlIndex)

public:
    explicit PushbuttonMenu(QWidget *parent = nullptr);

    int menuIndex() const { return mMenuIndex; }
    void setMenuIndex(int index) { mMenuIndex = index; }
    int controlIndex() const { return mControlIndex; }
    void setControlIndex(int index) { mControlIndex = index; }

signals:
    void ShowMenuPage(int index);
    void ShowMenuControlPage(int index);

private slots:
    void HandleButton();

private:
    int mMenuIndex = -1;
    int mControlIndex = -1;
};
