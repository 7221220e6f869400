/*
 * Builds the frame shared by small dialogs, in three calls that must come in this order.
 * setupFrame creates the outer layout, the group box and the inner columns. addButton appends
 * centred buttons to a button row that is created when first needed. finishFrame nests the row,
 * the column and the group box. Until finishFrame runs, verticalLayout_2 and the button row belong
 * to no parent layout.
 */
#include "dialogframe.h"

#include "dialogstyle.h"

#include <QDialog>
#include <QSpacerItem>

namespace {

QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

void DialogFrame::setupFrame(QDialog *dialog, const char *objectName, const QSize &size)
{
    // An object name already set on the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(objectName));
    dialog->resize(size);
    dialog->setStyleSheet(DialogStyle::styleSheet());

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The group box keeps its own height-for-width flag and is made to grow vertically.
    policy.setHeightForWidth(groupBox->sizePolicy().hasHeightForWidth());
    groupBox->setSizePolicy(policy);

    verticalLayout_3 = new QVBoxLayout(groupBox);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(10);
    verticalLayout_3->setContentsMargins(10, 5, 10, 5);
    // Created without a parent so the form can fill it before finishFrame adds it to
    // verticalLayout_3.
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
}

// Each button stands between expanding spacers, so the row stays centred.
QPushButton *DialogFrame::addButton(const char *objectName)
{
    // The first button opens the row with a leading spacer, and each button adds a trailing one,
    // so n buttons sit between n + 1 spacers.
    if (!horizontalLayout) {
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(expandingSpacer());
    }
    auto *button = new QPushButton(groupBox);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(QSize(100, 0));
    // 16777215 is Qt's largest widget size, so only the height is capped, at 20.
    button->setMaximumSize(QSize(16777215, 20));
    horizontalLayout->addWidget(button);
    horizontalLayout->addItem(expandingSpacer());
    return button;
}

void DialogFrame::finishFrame()
{
    // A dialog without buttons gets no button row.
    if (horizontalLayout)
        verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout_3->addLayout(verticalLayout_2);
    verticalLayout->addWidget(groupBox);
}
