/*
 * Checks the box for any positive DHCP flag and clears it for zero or below.
 */
#include "ctcpcheckbox.h"

cTcpCheckBox::cTcpCheckBox(QWidget *parent)
    : QCheckBox(parent)
{ }

void cTcpCheckBox::setDhcpEnabled(int value)
{
    setCheckState(value > 0 ? Qt::Checked : Qt::Unchecked);
}
