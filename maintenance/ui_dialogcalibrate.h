/*
 * Builds the calibration dialog's form on the shared frame: a centred text label inside the
 * frame's group box and one Cancel button. setupFrame comes first, then the widgets, then
 * finishFrame, and last the texts and the connections by name.
 */
#pragma once

#include "dialogframe.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

// The calibration dialog's form, written by hand on the frame the small dialogs share.
class Ui_DialogCalibrate : public DialogFrame
{
public:
    QLabel *labelInfo = nullptr;
    QPushButton *pushButtonCancel = nullptr;

    void setupUi(QDialog *DialogCalibrate)
    {
        setupFrame(DialogCalibrate, "DialogCalibrate", QSize(447, 117));

        // The label is a child of the frame's group box and sits in its vertical layout.
        labelInfo = new QLabel(groupBox);
        labelInfo->setObjectName(QStringLiteral("labelInfo"));
        labelInfo->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(labelInfo);

        pushButtonCancel = addButton("pushButtonCancel");
        finishFrame();

        retranslateUi(DialogCalibrate);
        // Connects slots named on_<objectName>_<signal>, so "pushButtonCancel" must match
        // on_pushButtonCancel_clicked in the dialog.
        QMetaObject::connectSlotsByName(DialogCalibrate);
    }

    void retranslateUi(QDialog *DialogCalibrate)
    {
        DialogCalibrate->setWindowTitle(QCoreApplication::translate("DialogCalibrate", "Dialog"));
        groupBox->setTitle(QString());
        // This text is a placeholder, and the dialog's constructor clears it.
        labelInfo->setText(QCoreApplication::translate("DialogCalibrate", "ERROR MESSAGE TCP"));
        pushButtonCancel->setText(QCoreApplication::translate("DialogCalibrate", "Cancel"));
    }
};
