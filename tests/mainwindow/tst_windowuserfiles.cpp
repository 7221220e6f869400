// Files the user names through the window's file dialogs that are no regular files: a named pipe
// chosen to restore settings from, to update the firmware from, or to write a backup or a history
// export to, and a device. Each is refused before it is opened, with the reason, and stays what
// it was; the window never waits in open() for a program at the pipe's other end.
#include "latefifo.h"
#include "windowfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class tst_WindowUserFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void refusedBeforeOpened_data()
    {
        QTest::addColumn<QStringList>("buttons"); // clicked in turn; the first asks for the file
        QTest::addColumn<QString>("pipe"); // made in the fixture's folder
        QTest::addColumn<QString>("answer"); // what the dialog answers; empty: the pipe
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // %1: the file's name
        QTest::addColumn<QString>("reason");

        const QString isPipe = QStringLiteral("A named pipe (FIFO), not a regular file");
        const QStringList restore {"pushButtonLoadSettings"};
        const QString notLoaded = QStringLiteral("Settings not loaded");
        const QString notRead = QStringLiteral("The settings file %1 could not be read.");
        QTest::newRow("restore from a pipe")
                << restore << "pipe.w57" << QString() << notLoaded << notRead << isPipe;
        QTest::newRow("restore from a device") << restore << "pipe.w57"
                                               << "/dev/null" << notLoaded << notRead
                                               << QStringLiteral("A device, not a regular file");
        QTest::newRow("backup into a pipe")
                << QStringList {"pushButtonSaveSettings"} << "pipe.w57" << QString()
                << QStringLiteral("Settings not saved")
                << QStringLiteral("The settings could not be written to %1.") << isPipe;
        QTest::newRow("history export into a pipe")
                << QStringList {"pushButtonExportGraph"} << "pipe.csv" << QString()
                << QStringLiteral("Export failed")
                << QStringLiteral("The graph could not be written to %1.") << isPipe;
        QTest::newRow("firmware from a pipe")
                << QStringList {"pushButtonLoadHexFile", "pushButtonUpdateFirmware"} << "pipe.hex"
                << QString() << QStringLiteral("Caution")
                << QStringLiteral("WARNING! - No firmware file loaded\n\nMake sure to select a "
                                  "firmware file (*.hex) first.")
                << "The file could not be opened: " + isPipe + ".";
    }

    void refusedBeforeOpened()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QString, pipe);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, reason);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        // What the late writer gives a window that waits for it: a settings line it would load.
        LateFifo fifo(QDir(fixture.folder()).filePath(pipe), "admin=*&owner=[Piped,,,,,,,,,,]\n");
        QVERIFY(fifo.isFifo());
        const QString path = answer.isEmpty() ? fifo.path() : answer;

        fixture.clearDeviceMessages();
        fixture.fileAnswers.enqueue(path);
        for (const QString &button : buttons)
            fixture.widget<QPushButton>(qPrintable(button))->click();

        QCOMPARE(fixture.fileDialogs.size(), 1);
        QCOMPARE(fixture.prompts.size(), 1);
        const PromptRequest &told = fixture.prompts.first();
        QCOMPARE(told.kind, PromptRequest::Warning);
        QCOMPARE(told.title, title);
        QCOMPARE(told.text,
                 text.contains(QLatin1String("%1")) ? text.arg(QDir::toNativeSeparators(path))
                                                    : text);
        QCOMPARE(told.informativeText, reason);
        // Not opened, not replaced, and nothing of it reached the pages or the device.
        QVERIFY(!fifo.wasRead());
        QVERIFY(fifo.isFifo());
        QVERIFY(fixture.widget<QLineEdit>("lineEditCompany")->text() != QLatin1String("Piped"));
        QCOMPARE(fixture.deviceCommands(), QStringList());
    }
};

QTEST_MAIN(tst_WindowUserFiles)
#include "tst_windowuserfiles.moc"
