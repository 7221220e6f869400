// The demo's simulated device as its own program, kmv7-sim, beside the window in one network
// namespace: stopped and started again, as a user tries pulling the plug, it starts beside the
// window's network search, and the window finds it again.
#include "windowfixture.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

namespace {

const QString Connected = QStringLiteral("KMV-7: connected [TCP - Applicaton]");

} // namespace

class tst_WindowDemo : public QObject
{
    Q_OBJECT

private:
    // Starts kmv7-sim on `address` and waits until it listens; its output goes to `output`.
    static bool startSimulator(QProcess &simulator, const QString &address, QByteArray &output)
    {
        output.clear();
        simulator.setProgram(QStringLiteral(KMV7_SIM_PROGRAM));
        simulator.setArguments({QStringLiteral("--address"), address});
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
};

QTEST_MAIN(tst_WindowDemo)
#include "tst_windowdemo.moc"
