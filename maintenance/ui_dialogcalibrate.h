#pragma once

#include "dialogstyle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The calibration dialog's form, written by hand so that it uses the shared dialog style sheet.
class Ui_DialogCalibrate
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QLabel *labelInfo = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButtonCancel = nullptr;

    void setupUi(QDialog *DialogCalibrate)
    {
        if (DialogCalibrate->objectName().isEmpty())
            DialogCalibrate->setObjectName(QStringLiteral("DialogCalibrate"));
        DialogCalibrate->resize(447, 117);
        DialogCalibrate->setStyleSheet(DialogStyle::styleSheet());

        verticalLayout = new QVBoxLayout(DialogCalibrate);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        groupBox = new QGroupBox(DialogCalibrate);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        policy.setHeightForWidth(groupBox->sizePolicy().hasHeightForWidth());
        groupBox->setSizePolicy(policy);

        verticalLayout_3 = new QVBoxLayout(groupBox);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setSpacing(10);
        verticalLayout_3->setContentsMargins(10, 5, 10, 5);

        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(10);

        labelInfo = new QLabel(groupBox);
        labelInfo->setObjectName(QStringLiteral("labelInfo"));
        labelInfo->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(labelInfo);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(
                new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButtonCancel = new QPushButton(groupBox);
        pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
        pushButtonCancel->setMinimumSize(QSize(100, 0));
        pushButtonCancel->setMaximumSize(QSize(16777215, 20));
        horizontalLayout->addWidget(pushButtonCancel);
        horizontalLayout->addItem(
                new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_2->addLayout(horizontalLayout);

        verticalLayout_3->addLayout(verticalLayout_2);
        verticalLayout->addWidget(groupBox);

        retranslateUi(DialogCalibrate);
        QMetaObject::connectSlotsByName(DialogCalibrate);
    }

    void retranslateUi(QDialog *DialogCalibrate)
    {
        DialogCalibrate->setWindowTitle(QCoreApplication::translate("DialogCalibrate", "Dialog"));
        groupBox->setTitle(QString());
        labelInfo->setText(QCoreApplication::translate("DialogCalibrate", "ERROR MESSAGE TCP"));
        pushButtonCancel->setText(QCoreApplication::translate("DialogCalibrate", "Cancel"));
    }
};
