#pragma once

#include <QRadioButton>

// Page selector inside a menu page: a click asks for a control page; -1 asks for none.
class RadiobuttonMenu : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(int ControlIndex READ controlIndex WRITE setControlIndex)

public:
    explicit RadiobuttonMenu(QWidget *parent = nullptr);

    int controlIndex() const { return mControlIndex; }
    void setControlIndex(int index) { mControlIndex = index; }

signals:
    void ShowMenuControlPage(int index);

private slots:
    void HandleButton();

private:
    int mControlIndex = -1;
};
