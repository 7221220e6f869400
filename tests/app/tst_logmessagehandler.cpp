// The program's message handler, run as the program runs it: in a child process that installs
// it the way main does, logs, and ends. Where the lines go depends on "QTDIR"; a fatal message is
// written before the process aborts; the file is UTF-8 and is kept below its limit.
#include "logmessagehandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cstdlib>

namespace {

// What the child does, chosen by the test through the environment.
constexpr const char *ChildVariable = "KMV7_LOG_CHILD";

// A small limit in place of the program's, and what the child logs against it: lines of 28
// bytes ("hh:mm:ss.zzz Debug: line 01"), ten to a file.
constexpr qint64 SmallLimit = 300;
constexpr int LinesLogged = 25;

int runChild(const QByteArray &what)
{
    if (what == "limit")
        gLogFileLimit = SmallLimit;
    if (what == "latin1")
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    installLogMessageHandler();
    if (what == "limit") {
        for (int n = 1; n <= LinesLogged; ++n)
            qDebug("line %02d", n);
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

    // Runs the child in the temporary folder; qtdir null means the variable is unset.
    QProcess *runChild(const QByteArray &what, const char *qtdir)
    {
        auto *child = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ChildVariable), QString::fromLatin1(what));
        environment.remove(QStringLiteral("QTDIR"));
        if (qtdir)
            environment.insert(QStringLiteral("QTDIR"), QString::fromLatin1(qtdir));
        child->setProcessEnvironment(environment);
        child->setWorkingDirectory(mDir.path());
        child->start(QCoreApplication::applicationFilePath(), QStringList());
        [&] { QVERIFY(child->waitForFinished(20000)); }();
        return child;
    }

    QByteArray logFile(const QString &name = QStringLiteral("KMV-7.log")) const
    {
        QFile file(mDir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
