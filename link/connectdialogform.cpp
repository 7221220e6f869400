#include "connectdialogform.h"

#include "dialogstyle.h"

#include <QDialog>
#include <QSpacerItem>

namespace {

QPushButton *addButton(QWidget *parent, QHBoxLayout *row, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(QSize(100, 0));
    button->setMaximumSize(QSize(16777215, 20));
    row->addWidget(button);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return button;
}

} // namespace

void ConnectDialogForm::setupFrame(QDialog *dialog, const char *objectName, const QSize &size)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(objectName));
    dialog->resize(size);
    dialog->setStyleSheet(DialogStyle::styleSheet());

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox = new QGroupBox(dialog);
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

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelConnectIp = new QLabel(groupBox);
    labelConnectIp->setObjectName(QStringLiteral("labelConnectIp"));
    horizontalLayout_3->addWidget(labelConnectIp);
}

void ConnectDialogForm::finishFrame()
{
    verticalLayout_2->addLayout(horizontalLayout_3);

    labelInfo = new QLabel(groupBox);
    labelInfo->setObjectName(QStringLiteral("labelInfo"));
    verticalLayout_2->addWidget(labelInfo);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonConnect = addButton(groupBox, horizontalLayout, "pushButtonConnect");
    pushButtonCancel = addButton(groupBox, horizontalLayout, "pushButtonCancel");
    verticalLayout_2->addLayout(horizontalLayout);

    verticalLayout_3->addLayout(verticalLayout_2);
    verticalLayout->addWidget(groupBox);
}
