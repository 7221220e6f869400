// The program's message handler, run as the program runs it: in a child process that installs
// it the way main does, logs, and ends. Where the lines go depends on "QTDIR"; a fatal message is
// written before the process aborts; the file is UTF-8 and is kept below its limit, also when it
// cannot be renamed, and several threads or programs logging at once keep the full file.
#include "logmessagehandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// What the child does, chosen by the test through the environment.
constexpr const char *ChildVariable = "KMV7_LOG_CHILD";

// A small limit in place of the program's, and what the child logs against it: lines of 28
// bytes ("hh:mm:ss.zzz Debug: line 01"), ten to a file.
constexpr qint64 SmallLimit = 300;
constexpr int LinesLogged = 25;
constexpr int LinesPerFile = 10;
// Loggers at once, each logging more lines than a file holds, in rounds of a folder each.
constexpr int Loggers = 6;
constexpr int LinesPerLogger = 15;
constexpr int ThreadRounds = 40;
// Programs start less closely together than threads: each logs one line into a full file, and
// they all find it full.
constexpr int ProgramRounds = 20;
// The variable that numbers each of the programs logging at once.
constexpr const char *LoggerVariable = "KMV7_LOG_LOGGER";

// Loggers in threads, held at a gate so that they start together: each logs its lines of 28
// bytes ("hh:mm:ss.zzz Debug: t1 0001").
void logFromThreads()
{
    QMutex mutex;
    QWaitCondition gate;
    bool open = false;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Loggers; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            mutex.lock();
            while (!open)
                gate.wait(&mutex);
            mutex.unlock();
            for (int n = 1; n <= LinesPerLogger; ++n)
                qDebug("t%d %04d", t, n);
        }));
        threads.back()->start();
    }
    mutex.lock();
    open = true;
    gate.wakeAll();
    mutex.unlock();
    for (auto &thread : threads)
        thread->wait();
}

int runChild(const QByteArray &what)
{
    if (what == "limit" || what == "threads" || what == "burst")
        gLogFileLimit = SmallLimit;
    if (what == "latin1")
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    installLogMessageHandler();
    if (what == "limit") {
        for (int n = 1; n <= LinesLogged; ++n)
            qDebug("line %02d", n);
        return 0;
    }
    if (what == "threads") {
        for (int round = 0; round < ThreadRounds; ++round) {
            const QString folder = QStringLiteral("round%1").arg(round);
            if (!QDir().mkdir(folder) || !QDir::setCurrent(folder))
                return 3;
            logFromThreads();
            QDir::setCurrent(QStringLiteral(".."));
        }
        return 0;
    }
    if (what == "burst") {
        // Started together with the others: the parent's byte on the input is the start.
        if (std::getchar() == EOF)
            return 3;
        qDebug("p%d 0001", qEnvironmentVariableIntValue(LoggerVariable));
        return 0;
    }
    if (what == "latin1") {
        qDebug().noquote() << QString::fromUtf8("\xc3\xa9 \xe2\x82\xac"); // é €
        return 0;
    }
    if (what == "lines") {
        qDebug("abc");
        qInfo("info");
        qWarning("two\nlines");
        qCritical("critical");
        return 0;
    }
    if (what == "fatal") {
        qDebug("before");
        qFatal("the end");
        return 0; // not reached
    }
    return 2;
}

// "hh:mm:ss.zzz Level: text", the text as it was logged.
const QRegularExpression LogLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (\\w+): (.*)$"),
                                 QRegularExpression::DotMatchesEverythingOption);

} // namespace

class tst_LogMessageHandler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;

    // Starts the child in `folder` (the temporary folder when empty); qtdir null means the
    // variable is unset.
    QProcess *startChild(const QByteArray &what, const char *qtdir, const QString &folder = {},
                         int logger = 0)
    {
        auto *child = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ChildVariable), QString::fromLatin1(what));
        environment.insert(QLatin1String(LoggerVariable), QString::number(logger));
        environment.remove(QStringLiteral("QTDIR"));
        if (qtdir)
            environment.insert(QStringLiteral("QTDIR"), QString::fromLatin1(qtdir));
        child->setProcessEnvironment(environment);
        child->setWorkingDirectory(folder.isEmpty() ? mDir.path() : folder);
        child->start(QCoreApplication::applicationFilePath(), QStringList());
        return child;
    }

    QProcess *runChild(const QByteArray &what, const char *qtdir)
    {
        QProcess *child = startChild(what, qtdir);
        [&] { QVERIFY(child->waitForFinished(20000)); }();
        return child;
    }

    static QByteArray fileText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray logFile(const QString &name = QStringLiteral("KMV-7.log")) const
    {
        return fileText(mDir.filePath(name));
    }

    // What is wrong with the two files that several loggers left in `folder`, empty when
    // nothing: the kept file is one that was full, and neither is over the limit.
    static QString rotationFault(const QString &folder)
    {
        const QString name = folder + QStringLiteral("/KMV-7.log");
        const QStringList kept = entries(fileText(name + QStringLiteral(".1")));
        const QStringList current = entries(fileText(name));
        if (kept.size() != LinesPerFile || current.isEmpty() || current.size() > LinesPerFile)
            return QStringLiteral("%1: %2 lines kept, %3 in the log: %4")
                    .arg(folder)
                    .arg(kept.size())
                    .arg(current.size())
                    .arg(kept.join(QStringLiteral(" | ")));
        return QString();
    }

    // The level and text of each line, the stamp checked and taken off.
    static QStringList entries(const QByteArray &text)
    {
        QStringList result;
        QString all = QString::fromLocal8Bit(text);
        if (!all.endsWith(QLatin1Char('\n')))
            return {QStringLiteral("no line feed at the end")};
        all.chop(1);
        // A line feed inside a message stays; each message ends with exactly one.
        const QStringList lines = all.split(
                QRegularExpression(QStringLiteral("\n(?=\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d )")));
        for (const QString &line : lines) {
            if (line.isEmpty())
                continue;
            const QRegularExpressionMatch match = LogLine.match(line);
            if (!match.hasMatch())
                return {QStringLiteral("not a log line: ") + line};
            result << match.captured(1) + QStringLiteral(": ") + match.captured(2);
        }
        return result;
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }
    void init()
    {
        QDir folder(mDir.path());
        for (const QString &name : folder.entryList(QDir::Files))
            QVERIFY(folder.remove(name));
        for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QDir(folder.filePath(name)).removeRecursively());
    }

    void whereTheLinesGo_data()
    {
        QTest::addColumn<bool>("unset");
        QTest::addColumn<QByteArray>("qtdir");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("QTDIR unset") << true << QByteArray() << true;
        QTest::newRow("QTDIR empty") << false << QByteArray() << true;
        QTest::newRow("QTDIR set") << false << QByteArray("/opt/qt") << false;
    }

    void whereTheLinesGo()
    {
        QFETCH(bool, unset);
        QFETCH(QByteArray, qtdir);
        QFETCH(bool, toFile);

        QProcess *child = runChild("lines", unset ? nullptr : qtdir.constData());
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        const QStringList expected = {"Debug: abc", "Info: info", "Warning: two\nlines",
                                      "Critical: critical"};
        const QByteArray errors = child->readAllStandardError();
        if (toFile) {
            QByteArray text = logFile();
            QVERIFY(text.endsWith("critical\n"));
            QVERIFY(!text.contains('\r'));
            QCOMPARE(entries(text), expected);
            QVERIFY(!errors.contains("abc"));
            // A second program in the same folder appends to the same file.
            runChild("lines", unset ? nullptr : qtdir.constData());
            QCOMPARE(entries(logFile()), expected + expected);
        } else {
            QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("KMV-7.log"))));
            QCOMPARE(entries(errors), expected);
        }
    }

    // A full file becomes the one old file kept; the one before that is gone.
    void keptBelowItsLimit()
    {
        QProcess *child = runChild("limit", nullptr);
        QCOMPARE(child->exitCode(), 0);
        QStringList lines;
        for (int n = 1; n <= LinesLogged; ++n)
            lines << QStringLiteral("Debug: line %1").arg(n, 2, 10, QLatin1Char('0'));
        QCOMPARE(entries(logFile()), lines.mid(20));
        QCOMPARE(entries(logFile(QStringLiteral("KMV-7.log.1"))), lines.mid(10, 10));
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files),
                 QStringList({"KMV-7.log", "KMV-7.log.1"}));
        QVERIFY(QFileInfo(mDir.filePath(QStringLiteral("KMV-7.log.1"))).size() <= SmallLimit);
    }

    // A full file that cannot be renamed is begun anew, and the error stream says so once.
    void keptBelowItsLimitWhenNotRenamed()
    {
        QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("KMV-7.log.1")));
        QProcess *child = runChild("limit", nullptr);
        QCOMPARE(child->exitCode(), 0);
        const QByteArray errors = child->readAllStandardError();
        QCOMPARE(errors.count("KMV-7.log.1"), 1);
        QVERIFY2(errors.contains("could not be renamed"), errors.constData());
        const QByteArray text = logFile();
        QVERIFY(text.size() <= SmallLimit);
        const QStringList lines = entries(text);
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith(QLatin1String("Warning: ")),
                 qPrintable(lines.join('\n')));
        QVERIFY(lines.first().contains(QLatin1String("could not be renamed")));
        QCOMPARE(lines.last(), QStringLiteral("Debug: line %1").arg(LinesLogged));
        QVERIFY(QFileInfo(mDir.filePath(QStringLiteral("KMV-7.log.1"))).isDir());
        QVERIFY(QDir(mDir.path()).rmdir(QStringLiteral("KMV-7.log.1")));
    }

    // Threads of one program (the USB reading thread logs too) that fill the file at once:
    // each full file is renamed once, so the kept one is full.
    void threadsKeepTheFullFile()
    {
        QProcess *child = runChild("threads", nullptr);
        QCOMPARE(child->exitCode(), 0);
        QStringList faults;
        for (int round = 0; round < ThreadRounds; ++round)
            faults << rotationFault(mDir.filePath(QStringLiteral("round%1").arg(round)));
        faults.removeAll(QString());
        QCOMPARE(faults.join(QLatin1Char('\n')), QString());
    }

    // Programs started in the same folder that log into a full file at once: it is renamed once
    // and kept, and the new file holds every program's line.
    void programsKeepTheFullFile()
    {
        QByteArray full;
        for (int n = 1; n <= LinesPerFile; ++n)
            full += QStringLiteral("00:00:00.000 Debug: f0 %1\n")
                            .arg(n, 4, 10, QLatin1Char('0'))
                            .toLatin1();
        QStringList faults;
        for (int round = 0; round < ProgramRounds; ++round) {
            const QString folder = mDir.filePath(QStringLiteral("programs%1").arg(round));
            QVERIFY(QDir().mkpath(folder));
            QFile log(folder + QStringLiteral("/KMV-7.log"));
            QVERIFY(log.open(QIODevice::WriteOnly) && log.write(full) == full.size());
            log.close();
            QList<QProcess *> children;
            for (int logger = 0; logger < Loggers; ++logger)
                children << startChild("burst", nullptr, folder, logger);
            for (QProcess *child : qAsConst(children))
                QVERIFY(child->waitForStarted(20000));
            for (QProcess *child : qAsConst(children))
                child->write("g");
            for (QProcess *child : qAsConst(children))
                QVERIFY(child->waitForBytesWritten(20000));
            for (QProcess *child : qAsConst(children)) {
                QVERIFY(child->waitForFinished(20000));
                QCOMPARE(child->exitCode(), 0);
            }
            const QByteArray kept = fileText(log.fileName() + QStringLiteral(".1"));
            const int lines = entries(fileText(log.fileName())).size();
            if (kept != full || lines != Loggers)
                faults << QStringLiteral("%1: %2 lines kept, %3 in the log")
                                  .arg(folder)
                                  .arg(entries(kept).size())
                                  .arg(lines);
        }
        QCOMPARE(faults.join(QLatin1Char('\n')), QString());
    }

    void utf8WhateverTheLocale()
    {
        QProcess *child = runChild("latin1", nullptr);
        QCOMPARE(child->exitCode(), 0);
        QVERIFY2(logFile().endsWith("Debug: \xc3\xa9 \xe2\x82\xac\n"), logFile().constData());
    }

    void fatalIsWrittenThenAborts()
    {
        QProcess *child = runChild("fatal", nullptr);
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);
        QCOMPARE(entries(logFile()), QStringList({"Debug: before", "Fatal: the end"}));
    }
};

int main(int argc, char *argv[])
{
    const QByteArray child = qgetenv(ChildVariable);
    if (!child.isEmpty())
        return runChild(child);
    QCoreApplication app(argc, argv);
    tst_LogMessageHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logmessagehandler.moc"
