#pragma once

#include "dialogframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The frame the two connect dialogs' forms share: a row with the "Connect to host" label and an
// address widget, a line for an error text, and the Connect and Cancel buttons. Each form adds
// its own address widget to horizontalLayout_3 between setupFrame() and finishFrame(), then sets
// its texts and connects the dialog's slots by name.
class ConnectDialogForm : public DialogFrame
{
public:
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *labelConnectIp = nullptr;
    QLabel *labelInfo = nullptr;
    QPushButton *pushButtonConnect = nullptr;
    QPushButton *pushButtonCancel = nullptr;

protected:
    void setupFrame(QDialog *dialog, const char *objectName, const QSize &size);
    // Adds the error line and the buttons.
    void finishFrame();
};
