// The two connect dialogs as the user meets them: the manual connect dialog's address and
// buttons, and the form and style sheet that both dialogs share.
#include "ctcpclient.h"
#include "ctcpdialog.h"
#include "ctcplineedit.h"
#include "dialogstyle.h"
#include "logcapture.h"
#include "udpbroadcast.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Assumes both dialogs carry a QLabel named labelInfo, the line where errors are shown.
QString info(QDialog &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("labelInfo"))->text();
}

// Finds the push button by object name and clicks it; click() emits the button's signals before it
// returns.
void click(QDialog &dialog, const char *button)
{
    auto *push = dialog.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(push);
    push->click();
}

} // namespace

class tst_ConnectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        // Set before any dialog is built, so it is in force for every test in the run.
        qputenv("KMV7_LOOPBACK_ONLY", "1");
    }

    void builtWithoutConnectionWarnings()
    {
        // Both dialogs reach slots by name: a name that matches nothing is a warning.
        LogCapture log;
        // Both dialogs are built while the log is captured, so any warning from connecting slots
        // by name shows up in the count below.
        cTcpDialog manual;
        UdpBroadcast discovery;
        QCOMPARE(log.matching("connect").size(), 0);
        QCOMPARE(manual.windowTitle(), QStringLiteral("KMV-7 TCP"));
        QCOMPARE(discovery.windowTitle(), QStringLiteral("IoT devices found"));
        for (QDialog *dialog : std::initializer_list<QDialog *> {&manual, &discovery}) {
            QVERIFY(dialog->isModal());
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
            QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QCOMPARE(info(*dialog), QString());
        }
        // Both dialogs open at fixed sizes, checked here.
        QCOMPARE(manual.size(), QSize(444, 123));
        QCOMPARE(discovery.size(), QSize(400, 150));
    }

    void sharedStyleSheetApplies()
    {
        LogCapture log;
        cTcpDialog manual;
        UdpBroadcast discovery;
        for (QDialog *dialog : std::initializer_list<QDialog *> {&manual, &discovery}) {
            QCOMPARE(dialog->styleSheet(), DialogStyle::styleSheet());
            // The dialog is shown and the label polished so the style sheet has reached the
            // label's palette before its colour is read.
            dialog->show();
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("labelInfo"));
            label->ensurePolished();
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#ad0202"));
            dialog->hide();
        }
        // A style sheet that Qt cannot parse logs a "Could not parse" warning, so none may appear.
        QCOMPARE(log.matching("Could not parse").size(), 0);
    }

    void connectUsesThePlainAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("connectTo");
        // The field pads each group to three digits; "010" would be read as octal 8.
        QTest::newRow("padded groups") << "192.168.1.10"
                                       << "192.168.001.010"
                                       << "192.168.1.10";
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "127.000.000.001"
                                  << "127.0.0.1";
        QTest::newRow("untouched field") << QString() << "000.000.000.000"
                                         << "0.0.0.0";
    }
    void connectUsesThePlainAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QFETCH(QString, connectTo);
        cTcpDialog dialog;
        // A null address leaves the field as built, which reads as all zeros.
        if (!address.isNull())
            dialog.setAddressText(address);
        QCOMPARE(dialog.addressText(), shown);
        QSignalSpy connect(&dialog, &cTcpDialog::connectToServer);
        click(dialog, "pushButtonConnect");
        QCOMPARE(connect.count(), 1);
        QCOMPARE(connect.first().at(0).toString(), connectTo);
        // The port is always cTcpClient::DevicePort, whatever the address.
        QCOMPARE(connect.first().at(1).value<ushort>(), cTcpClient::DevicePort);
    }

    void incompleteAddressIsNotConnected()
    {
        cTcpDialog dialog;
        auto *field = dialog.findChild<cTcpLineEdit *>(QStringLiteral("lineEditIPaddress"));
        // Two empty groups make the address incomplete: no connect signal, only an error line
        // beginning with "Error: ".
        field->setText(QStringLiteral("192.168.."));
        QSignalSpy connect(&dialog, &cTcpDialog::connectToServer);
        click(dialog, "pushButtonConnect");
        QCOMPARE(connect.count(), 0);
        QVERIFY(info(dialog).startsWith(QStringLiteral("Error: ")));
    }

    void errorTextAndButtons()
    {
        cTcpDialog dialog;
        // An error set while the dialog is hidden stays until Connect or Cancel empties it.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "setErrorInfo",
                                          Q_ARG(QString, "Connection refused")));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(info(dialog), QStringLiteral("Error: Connection refused"));
        dialog.show();
        click(dialog, "pushButtonConnect");
        QVERIFY(dialog.isVisible()); // Connect leaves the dialog open
        QVERIFY(QMetaObject::invokeMethod(&dialog, "setErrorInfo", Q_ARG(QString, "again")));
        // Cancel hides the dialog and also empties the error line.
        click(dialog, "pushButtonCancel");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(info(dialog), QString());
    }
};

QTEST_MAIN(tst_ConnectDialogs)
#include "tst_connectdialogs.moc"
