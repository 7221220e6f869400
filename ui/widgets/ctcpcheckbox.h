#pragma once

#include <QCheckBox>

// DHCP switch of the network settings; follows the device's DHCP flag.
class cTcpCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit cTcpCheckBox(QWidget *parent = nullptr);

public slots:
    void setDhcpEnabled(int value);
};
