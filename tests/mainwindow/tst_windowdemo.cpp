// The demo's simulated device as its own program, kmv7-sim, beside the window in one network
// namespace, and beside the program itself, KMV7: stopped and started again, as a user tries
// pulling the plug, it starts beside the network search, and it is found again; two of them,
// told apart by their hardware addresses, answer one search and are offered as a choice.
#include "windowfixture.h"

#include "udpbroadcast.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Connected = QStringLiteral("KMV-7: connected [TCP - Applicaton]");
// What the simulator prints with --verbose when the configurator asks the last item of its
// read-out.
const QByteArray ReadOutEnd = QByteArrayLiteral("tcp <- system=*&device=?");

} // namespace

class tst_WindowDemo : public QObject
{
    Q_OBJECT

private:
    // Starts kmv7-sim on `address` and waits until it listens; its output goes to `output`.
    static bool startSimulator(QProcess &simulator, const QString &address, QByteArray &output,
                               const QStringList &options = {})
    {
        output.clear();
        simulator.setProgram(QStringLiteral(KMV7_SIM_PROGRAM));
        simulator.setArguments(QStringList {QStringLiteral("--address"), address} + options);
        simulator.setProcessChannelMode(QProcess::MergedChannels);
        simulator.start();
        WindowFixture::waitFor(
                [&] {
                    output += simulator.readAll();
                    return output.contains("listening")
                            || simulator.state() == QProcess::NotRunning;
                },
                10000);
        return output.contains("listening") && simulator.state() == QProcess::Running;
    }

    static bool stopSimulator(QProcess &simulator)
    {
        simulator.terminate();
        return WindowFixture::waitFor([&] { return simulator.state() == QProcess::NotRunning; },
                                      10000)
                && simulator.exitStatus() == QProcess::NormalExit && simulator.exitCode() == 0;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void restartedSimulator_data()
    {
        QTest::addColumn<QString>("address");
        // The demo's address: the window's probe comes from 127.0.0.1.
        QTest::newRow("the demo's address") << "127.0.0.2";
        // The probe's own source address, where the simulator's socket would take an answer to
        // the window's port.
        QTest::newRow("the probe's source address") << "127.0.0.1";
    }

    void restartedSimulator()
    {
        QFETCH(QString, address);
        WindowFixture fixture;
        fixture.discoveryAddress = address;
        QProcess simulator;
        QByteArray output;
        QVERIFY2(startSimulator(simulator, address, output), output.constData());
        MainWindow &window = fixture.build();
        const auto *label = fixture.widget<QLabel>("labelConnectText");
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), Connected, 15000);

        QVERIFY(stopSimulator(simulator));
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateDisconnected, 10000);

        // The window searches on while the simulator starts again beside it.
        QVERIFY2(startSimulator(simulator, address, output), output.constData());
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), Connected, 15000);
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QVERIFY(stopSimulator(simulator));
    }

    void twoSimulatorsOffered()
    {
        WindowFixture fixture;
        fixture.discoveryAddress = QLatin1String(cSimDiscoveryResponder::BroadcastAddress);
        QProcess first;
        QProcess second;
        QByteArray output;
        const QStringList options {QStringLiteral("--broadcast"), QStringLiteral("--mac")};
        QVERIFY2(startSimulator(first, QStringLiteral("127.0.0.2"), output,
                                options + QStringList("02-4b-4d-56-37-02")),
                 output.constData());
        QVERIFY2(startSimulator(second, QStringLiteral("127.0.0.3"), output,
                                options + QStringList("02-4b-4d-56-37-03")),
                 output.constData());
        MainWindow &window = fixture.build();
        UdpBroadcast *dialog = WindowFixture::discoveryDialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 15000);
        QStringList found;
        for (const FoundDevice &device : dialog->foundDevices())
            found << device.IP + QLatin1Char(' ') + device.MAC;
        found.sort();
        QCOMPARE(found,
                 QStringList({"127.0.0.2 02-4b-4d-56-37-02", "127.0.0.3 02-4b-4d-56-37-03"}));
        QCOMPARE(window.connectionState(), StateDisconnected);
        QVERIFY(stopSimulator(first));
        QVERIFY(stopSimulator(second));
    }

    // The same beside the program as the demo runs it: each start of the simulator is found and
    // read out.
    void restartedSimulatorBesideTheProgram()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A copy, so that its ini file and its log lie in the temporary folder.
        const QString program = QDir(folder.path()).filePath(QStringLiteral("KMV7"));
        QVERIFY(QFile::copy(QStringLiteral(KMV7_PROGRAM), program));
        const QString address = QLatin1String(WindowFixture::ModuleAddress);
        const QStringList verbose {QStringLiteral("--verbose")};
        QProcess simulator;
        QByteArray output;
        const auto readOut = [&simulator, &output] {
            return WindowFixture::waitFor(
                    [&] {
                        output += simulator.readAll();
                        return output.contains(ReadOutEnd);
                    },
                    30000);
        };
        QVERIFY2(startSimulator(simulator, address, output, verbose), output.constData());

        QProcess configurator;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KMV7_DISCOVERY_ADDRESSES"), address);
        configurator.setProcessEnvironment(environment);
        configurator.setWorkingDirectory(folder.path());
        configurator.setStandardOutputFile(QProcess::nullDevice());
        configurator.setStandardErrorFile(QProcess::nullDevice());
        configurator.start(program, QStringList());
        QVERIFY(configurator.waitForStarted(30000));
        QVERIFY2(readOut(), output.constData());

        QVERIFY(stopSimulator(simulator));
        QVERIFY2(startSimulator(simulator, address, output, verbose), output.constData());
        QVERIFY2(readOut(), output.constData());
        QVERIFY(stopSimulator(simulator));

        QCOMPARE(configurator.state(), QProcess::Running);
        configurator.terminate();
        QVERIFY(configurator.waitForFinished(30000));
    }
};

QTEST_MAIN(tst_WindowDemo)
#include "tst_windowdemo.moc"
