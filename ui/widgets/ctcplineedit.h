#pragma once

#include "commitfilter.h"

#include <QLineEdit>

// IPv4 address field of the network settings, shown as four zero-padded groups
// ("192.168.001.010") and committed in the plain dotted form ("192.168.1.10") once the user has
// typed in it. It is disabled while DHCP is on.
class cTcpLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool DHCP READ dhcp)

public:
    explicit cTcpLineEdit(QWidget *parent = nullptr);

    bool dhcp() const { return mDhcp != 0; }

    // The plain dotted form of `text` when it holds four decimal octets 0..255, else an empty
    // string.
    static QString plainAddress(const QString &text);

signals:
    void MouseUpEvent(QString value);
    void LostFocusEvent(QString value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void setAddress(QString value);
    void setSubnet(QString value);
    void setDhcp(int value);

private:
    void rememberIfGood();

    CommitFilter::UserChange mUserChange;
    const bool mDebug = false;
    int mDhcp = 0;
    // What an incomplete or out-of-range entry falls back to when the field loses the focus.
    QString mLastGood;
};
