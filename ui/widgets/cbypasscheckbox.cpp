/*
 * Relays each check-state change with the box's row index; while that index is still negative, the
 * change is only logged.
 */
#include "cbypasscheckbox.h"

#include <QDebug>

cBypassCheckBox::cBypassCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, &cBypassCheckBox::reemitStateChanged);
}

void cBypassCheckBox::reemitStateChanged(int value)
{
    if (mIndex < 0) {
        qDebug("cBypassCheckBox -> error: index not initialised");
        return;
    }
    emit stateChangedBypass(value, mIndex);
}
