/*
 * Builds the connect dialogs' shared frame in two steps around a form's own address widget.
 * setupFrame() starts the address row; finishFrame() adds that row, the error label and both
 * buttons to the group box layout, then lets DialogFrame finish.
 */
#include "connectdialogform.h"

void ConnectDialogForm::setupFrame(QDialog *dialog, const char *objectName, const QSize &size)
{
    DialogFrame::setupFrame(dialog, objectName, size);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelConnectIp = new QLabel(groupBox);
    labelConnectIp->setObjectName(QStringLiteral("labelConnectIp"));
    horizontalLayout_3->addWidget(labelConnectIp);
}

void ConnectDialogForm::finishFrame()
{
    // The row joins the layout only here, so the address widget a form adds between the two calls
    // sits after the label.
    verticalLayout_2->addLayout(horizontalLayout_3);

    labelInfo = new QLabel(groupBox);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    verticalLayout_2->addWidget(labelInfo);

    pushButtonConnect = addButton("pushButtonConnect");
    pushButtonCancel = addButton("pushButtonCancel");
    DialogFrame::finishFrame();
}
