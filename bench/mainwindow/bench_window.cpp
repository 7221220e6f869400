// The configurator as a user runs it, each figure beside what it is measured against:
//   StartUp/bare, StartUp/KMV7   process start to the first shown window, of a bare main window
//                                and of the configurator built the same way ("ratio" counter)
//   ReadOutPacing                connection to the last read-out answer, against 13 link ticks
//   FirmwareUpdatePacing/64      a 64-page update through the buttons, against 64 link ticks
//   ConnectedCpu                 CPU time of the running program over 30 s while connected and
//                                polling, and of a bare event loop, in % of one core; peak RSS
// They use the device's fixed ports (TCP 20108, UDP 1500) on loopback: run them through
// bench/run.sh, which gives them a network namespace of their own.
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "clinkchannel.h"
#include "csimdevice.h"
#include "csimdiscoveryresponder.h"
#include "csimtcpserver.h"
#include "formstyle.h"
#include "hexfixture.h"
#include "logmessagehandler.h"
#include "mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr const char *StartUpChild = "--start-up-child";
constexpr const char *IdleChild = "--idle-child";
const QString Loopback = QStringLiteral("127.0.0.1");

// What the children see: the offscreen platform, the network search held to loopback, the log
// on the error stream.
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KMV7_DISCOVERY_ADDRESSES"), Loopback);
    environment.insert(QStringLiteral("KMV7_LOOPBACK_ONLY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTDIR"), QStringLiteral("bench"));
    return environment;
}

// Runs the event loop until `done` holds or `timeoutMs` pass; false on the time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Milliseconds from the start of `program` to its "shown" line.
double msToFirstWindow(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment());
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    while (!child.canReadLine() && child.waitForReadyRead(30000)) { }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool shown = child.readLine().startsWith("shown");
    child.kill();
    child.waitForFinished();
    return shown ? ms : -1;
}

void StartUp(benchmark::State &state, bool configurator)
{
    for (auto _ : state) {
        const double ms = configurator
                ? msToFirstWindow(QCoreApplication::applicationFilePath(), {StartUpChild})
                : msToFirstWindow(QStringLiteral(KMV7_BARE_PROGRAM), QStringList());
        if (ms < 0) {
            state.SkipWithError("the child showed no window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

// The configurator's start-up as main runs it, ended once its window is on screen.
int startUpChild(int argc, char *argv[])
{
    cKMV7_Settings::registerMetaTypes();
    installLogMessageHandler();
    QApplication app(argc, argv);
    installFormStyle();
    QTemporaryDir dir;
    MainWindowSetup setup = MainWindowSetup::fromApplication();
    setup.iniFileName = dir.filePath(QStringLiteral("KMV7.ini"));
    MainWindow window(setup);
    window.showMaximized();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            std::puts("shown");
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(0);
    return app.exec();
}

// Connection to the answer of the last read-out message, against the link's pacing: one message
// per 100 ms tick, "ver" and the twelve read-out messages.
void ReadOutPacing(benchmark::State &state)
{
    const double boundMs = 13.0 * cLinkChannel::TickIntervalMs;
    double totalRatio = 0;
    for (auto _ : state) {
        cSimDevice device;
        device.setLevelsMoving(false);
        cSimTcpServer server(&device);
        cSimDiscoveryResponder responder(&device);
        if (!server.listen(QHostAddress(Loopback)) || !responder.start(QHostAddress(Loopback))) {
            state.SkipWithError(
                    "the simulated device cannot listen on 127.0.0.1 (run bench/run.sh)");
            return;
        }
        QElapsedTimer clock;
        qint64 connectedAt = -1;
        qint64 answeredAt = -1;
        QObject::connect(&device, &cSimDevice::lineSent, &device,
                         [&](cSimDevice::Channel, const QString &line) {
                             if (line.startsWith(QLatin1String("system=*&device=")))
                                 answeredAt = clock.nsecsElapsed();
                         });
        QTemporaryDir dir;
        MainWindowSetup setup = MainWindowSetup::fromApplication();
        setup.iniFileName = dir.filePath(QStringLiteral("KMV7.ini"));
        clock.start();
        MainWindow window(setup);
        QObject::connect(&window, &MainWindow::TransmitMsg, &window, [&](const QString &msg) {
            if (msg == QLatin1String("ver\n") && connectedAt < 0)
                connectedAt = clock.nsecsElapsed();
        });
        if (!waitFor([&] { return answeredAt >= 0; }, 15000)) {
            state.SkipWithError("no read-out");
            return;
        }
        const double ms = double(answeredAt - connectedAt) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        totalRatio += ms / boundMs;
    }
    state.counters["bound_ms"] = boundMs;
    state.counters["ratio"] = totalRatio / double(state.iterations());
}

// The start answer of an application update to the answer of its last page, through the window's
// buttons over TCP, against the link's pacing: one page per 100 ms tick.
void FirmwareUpdatePacing(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const double boundMs = double(pages) * cLinkChannel::TickIntervalMs;
    QTemporaryDir dir;
    QByteArray image(pages * cFwUpdater::PageSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 3);
    // The application's file carries the bootloader's part too.
    const QString file = HexFixture::writeFile(
            dir.path(), QStringLiteral("application.hex"),
            HexFixture::dataRecords(cFwUpdater::BootloaderAddress, QByteArray(256, '\x11'), 32)
                    + HexFixture::dataRecords(cFwUpdater::ApplicationAddress, image, 32)
                    + QStringList(HexFixture::endOfFile()));
    if (file.isEmpty()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    double totalRatio = 0;
    for (auto _ : state) {
        cSimDevice device;
        device.setLevelsMoving(false);
        device.setRebootDelay(50);
        cSimTcpServer server(&device);
        cSimDiscoveryResponder responder(&device);
        if (!server.listen(QHostAddress(Loopback)) || !responder.start(QHostAddress(Loopback))) {
            state.SkipWithError(
                    "the simulated device cannot listen on 127.0.0.1 (run bench/run.sh)");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        qint64 startedAt = -1;
        qint64 lastPageAt = -1;
        int pagesAnswered = 0;
        bool readOut = false;
        QObject::connect(&device, &cSimDevice::lineSent, &device,
                         [&](cSimDevice::Channel, const QString &line) {
                             if (line.startsWith(QLatin1String("system=*&device=")))
                                 readOut = true;
                             else if (line.contains(QLatin1String("AP_START")))
                                 startedAt = clock.nsecsElapsed();
                             else if (startedAt >= 0 && line.startsWith(QLatin1String("prg "))
                                      && ++pagesAnswered == pages)
                                 lastPageAt = clock.nsecsElapsed();
                         });
        MainWindowSetup setup = MainWindowSetup::fromApplication();
        setup.iniFileName = dir.filePath(QStringLiteral("KMV7.ini"));
        setup.prompts.fileDialog = [&file](QWidget *, const FileDialogRequest &) { return file; };
        setup.prompts.message = [](const PromptRequest &) { return true; };
        MainWindow window(setup);
        if (!waitFor([&] { return readOut; }, 15000)) {
            state.SkipWithError("no read-out");
            return;
        }
        window.findChild<QAbstractButton *>(QStringLiteral("pushButtonLoadHexFile"))->click();
        window.findChild<QAbstractButton *>(QStringLiteral("pushButtonUpdateFirmware"))->click();
        if (!waitFor([&] { return lastPageAt >= 0; }, 30000)) {
            state.SkipWithError("the update did not send every page");
            return;
        }
        const double ms = double(lastPageAt - startedAt) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        totalRatio += ms / boundMs;
    }
    state.counters["bound_ms"] = boundMs;
    state.counters["ratio"] = totalRatio / double(state.iterations());
}

// CPU time (user and system) of a process so far, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double peakResidentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The share of one core that `process` takes over `seconds`, in %.
double cpuPercentOver(QProcess &process, int seconds)
{
    const double before = cpuSeconds(process.processId());
    QElapsedTimer timer;
    timer.start();
    waitFor([] { return false; }, seconds * 1000);
    const double after = cpuSeconds(process.processId());
    return 100.0 * (after - before) / (double(timer.nsecsElapsed()) / 1e9);
}

// The real program connected to the simulated device in another process, and a bare event loop.
void ConnectedCpu(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        QProcess sim;
        sim.setStandardErrorFile(QProcess::nullDevice());
        sim.start(QStringLiteral(KMV7_SIM_PROGRAM), {QStringLiteral("--address"), Loopback});
        if (!sim.waitForReadyRead(10000)) {
            state.SkipWithError("the simulated device did not start");
            return;
        }
        QTemporaryDir dir;
        QProcess program;
        program.setProcessEnvironment(childEnvironment());
        program.setWorkingDirectory(dir.path());
        program.setStandardOutputFile(QProcess::nullDevice());
        QByteArray log;
        QObject::connect(&program, &QProcess::readyReadStandardError, &program, [&] {
            // Only the connection is looked for; the rest of the log is let go.
            log = log.right(200) + program.readAllStandardError();
            if (log.contains("New mConnectionState : 3"))
                log = "connected";
        });
        program.start(QStringLiteral(KMV7_PROGRAM), QStringList());
        if (!waitFor([&] { return log.startsWith("connected"); }, 20000)) {
            state.SkipWithError("the program did not connect");
            return;
        }
        // The read-out takes 1.3 s; then only the poll runs.
        waitFor([] { return false; }, 3000);
        const double programPercent = cpuPercentOver(program, seconds);
        const double peakMb = peakResidentMegabytes(program.processId());

        QProcess idle;
        idle.start(QCoreApplication::applicationFilePath(), {IdleChild});
        idle.waitForStarted();
        waitFor([] { return false; }, 500);
        const double idlePercent = cpuPercentOver(idle, seconds);

        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = programPercent;
        state.counters["idle_loop_cpu_percent"] = idlePercent;
        state.counters["peak_rss_MB"] = peakMb;
        for (QProcess *process : {&program, &idle, &sim}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

BENCHMARK_CAPTURE(StartUp, bare, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
BENCHMARK_CAPTURE(StartUp, KMV7, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
BENCHMARK(FirmwareUpdatePacing)
        ->Arg(64)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
BENCHMARK(ReadOutPacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ConnectedCpu)->Arg(30)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], StartUpChild) == 0)
        return startUpChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], IdleChild) == 0) {
        QCoreApplication app(argc, argv);
        return app.exec();
    }
    qInstallMessageHandler(dropMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KMV7_DISCOVERY_ADDRESSES", Loopback.toLatin1());
    qputenv("KMV7_LOOPBACK_ONLY", "1");
    cKMV7_Settings::registerMetaTypes();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
