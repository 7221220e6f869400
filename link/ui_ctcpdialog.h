/*
 * Builds the manual connect dialog's form on the ConnectDialogForm base. setupUi calls setupFrame,
 * puts a fixed-size IP entry field between two spacers in horizontalLayout_3, and calls
 * finishFrame. It then sets the texts and connects slots by object name. retranslateUi can run
 * again later to reload the texts through the installed translators.
 */
#pragma once

#include "connectdialogform.h"
#include "ctcplineedit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QMetaObject>
#include <QSpacerItem>

// The manual connect dialog's form: an IPv4 address field.
class Ui_cTcpDialog : public ConnectDialogForm
{
public:
    cTcpLineEdit *lineEditIPaddress = nullptr;

    void setupUi(QDialog *cTcpDialog)
    {
        setupFrame(cTcpDialog, "cTcpDialog", QSize(444, 123));
        // The 15-pixel Minimum spacer keeps a fixed gap before the field. The 40-pixel Expanding
        // spacer added after it takes the row's spare width, so the field keeps its size instead
        // of stretching.
        horizontalLayout_3->addItem(
                new QSpacerItem(15, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
        lineEditIPaddress = new cTcpLineEdit(groupBox);
        lineEditIPaddress->setObjectName(QStringLiteral("lineEditIPaddress"));
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Only the stretch policy changes; the widget's own height-for-width setting is kept.
        policy.setHeightForWidth(lineEditIPaddress->sizePolicy().hasHeightForWidth());
        lineEditIPaddress->setSizePolicy(policy);
        lineEditIPaddress->setMinimumSize(QSize(150, 18));
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(10);
        font.setBold(false);
        lineEditIPaddress->setFont(font);
        lineEditIPaddress->setAlignment(Qt::AlignCenter);
        horizontalLayout_3->addWidget(lineEditIPaddress);
        horizontalLayout_3->addItem(
                new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        finishFrame();

        retranslateUi(cTcpDialog);
        // Must come after every setObjectName, since slots named after object names are matched
        // only then.
        QMetaObject::connectSlotsByName(cTcpDialog);
    }

    void retranslateUi(QDialog *cTcpDialog)
    {
        cTcpDialog->setWindowTitle(QCoreApplication::translate("cTcpDialog", "Dialog"));
        groupBox->setTitle(QString());
        labelConnectIp->setText(QCoreApplication::translate("cTcpDialog", "Connect to host (IP):"));
        labelInfo->setText(QCoreApplication::translate("cTcpDialog", "ERROR MESSAGE TCP"));
        pushButtonConnect->setText(QCoreApplication::translate("cTcpDialog", "Connect"));
        pushButtonCancel->setText(QCoreApplication::translate("cTcpDialog", "Cancel"));
    }
};
