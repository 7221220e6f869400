#include "ctcpdialog.h"

#include "ctcpclient.h"
#include "ui_ctcpdialog.h"

cTcpDialog::cTcpDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_cTcpDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("KMV-7 TCP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinimizeButtonHint
                   & ~Qt::WindowMaximizeButtonHint);
    setModal(true);
    ui->labelInfo->setText(QString());
    ui->lineEditIPaddress->setText(QStringLiteral("000.000.000.000"));
    // The field's setter is a private slot, reached by name as the form's own connections are.
    connect(this, SIGNAL(ChangeAddress(QString)), ui->lineEditIPaddress, SLOT(setAddress(QString)));
}

cTcpDialog::~cTcpDialog()
{
    delete ui;
}

void cTcpDialog::setAddressText(QString address)
{
    emit ChangeAddress(address);
}

QString cTcpDialog::addressText() const
{
    return ui->lineEditIPaddress->text();
}

void cTcpDialog::on_pushButtonConnect_clicked()
{
    ui->labelInfo->setText(QString());
    // The field shows zero-padded groups ("192.168.001.010"), which the socket would read as
    // octal; connect to the plain dotted form, and never look a half-typed address up as a name.
    const QString address = cTcpLineEdit::plainAddress(ui->lineEditIPaddress->text());
    if (address.isEmpty()) {
        setErrorInfo(tr("not a complete IPv4 address"));
        return;
    }
    emit connectToServer(address, cTcpClient::DevicePort);
}

void cTcpDialog::on_pushButtonCancel_clicked()
{
    ui->labelInfo->setText(QString());
    hide();
}

void cTcpDialog::setErrorInfo(QString info)
{
    ui->labelInfo->setText(tr("Error: ") + info);
}
