#pragma once

#include <QDialog>
#include <QString>

class Ui_cTcpDialog;

// A small modal dialog in which the user types the IPv4 address of a device's Ethernet module
// and asks for a TCP connection to it. It can show a connection error.
class cTcpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit cTcpDialog(QWidget *parent = nullptr);
    ~cTcpDialog() override;

    void setAddressText(QString address);
    QString addressText() const;

signals:
    void ChangeAddress(QString address);
    void connectToServer(QString hostaddress, ushort port);

private slots:
    void setErrorInfo(QString info);
    void on_pushButtonCancel_clicked();
    void on_pushButtonConnect_clicked();

private:
    Ui_cTcpDialog *ui = nullptr;
};
