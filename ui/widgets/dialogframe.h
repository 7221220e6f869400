#pragma once

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

class QDialog;

// The frame the program's small dialogs share: the dialog style sheet, a group box that fills
// the dialog, a column (verticalLayout_2) for the dialog's own rows, and a row of centred
// buttons under them. A form calls setupFrame(), adds its rows, adds its buttons with
// addButton() and ends with finishFrame().
class DialogFrame
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;

protected:
    void setupFrame(QDialog *dialog, const char *objectName, const QSize &size);
    QPushButton *addButton(const char *objectName);
    void finishFrame();
};
