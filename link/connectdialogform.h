#pragma once

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

class QDialog;

// The frame the two connect dialogs' forms share: a group box that holds a row with the
// "Connect to host" label and an address widget, a line for an error text, and the Connect and
// Cancel buttons. Each form adds its own address widget to horizontalLayout_3 between
// setupFrame() and finishFrame(), then sets its texts and connects the dialog's slots by name.
class ConnectDialogForm
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *labelConnectIp = nullptr;
    QLabel *labelInfo = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButtonConnect = nullptr;
    QPushButton *pushButtonCancel = nullptr;

protected:
    void setupFrame(QDialog *dialog, const char *objectName, const QSize &size);
    // Adds the error line and the buttons.
    void finishFrame();
};
