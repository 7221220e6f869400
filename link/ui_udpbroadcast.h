/*
 * Builds the discovery dialog's form on the ConnectDialogForm base. Between setupFrame and
 * finishFrame it adds a combo box for the found devices to horizontalLayout_3. Then it sets the
 * texts and connects slots by object name.
 */
#pragma once

#include "connectdialogform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>

// The discovery dialog's form: the found devices in a combo box.
class Ui_UdpBroadcast : public ConnectDialogForm
{
public:
    QComboBox *comboBoxFoundDevices = nullptr;

    void setupUi(QDialog *UdpBroadcast)
    {
        setupFrame(UdpBroadcast, "UdpBroadcast", QSize(400, 150));
        comboBoxFoundDevices = new QComboBox(groupBox);
        comboBoxFoundDevices->setObjectName(QStringLiteral("comboBoxFoundDevices"));
        // MinimumExpanding lets the combo box take the row's spare width while never shrinking
        // below its size hint; its height stays fixed.
        QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(comboBoxFoundDevices->sizePolicy().hasHeightForWidth());
        comboBoxFoundDevices->setSizePolicy(policy);
        horizontalLayout_3->addWidget(comboBoxFoundDevices);
        finishFrame();

        retranslateUi(UdpBroadcast);
        QMetaObject::connectSlotsByName(UdpBroadcast);
    }

    void retranslateUi(QDialog *UdpBroadcast)
    {
        UdpBroadcast->setWindowTitle(QCoreApplication::translate("UdpBroadcast", "Dialog"));
        groupBox->setTitle(QString());
        labelConnectIp->setText(QCoreApplication::translate("UdpBroadcast", "Connect to host:"));
        labelInfo->setText(QCoreApplication::translate("UdpBroadcast", "ERROR MESSAGE TCP"));
        pushButtonConnect->setText(QCoreApplication::translate("UdpBroadcast", "Connect"));
        pushButtonCancel->setText(QCoreApplication::translate("UdpBroadcast", "Cancel"));
    }
};
