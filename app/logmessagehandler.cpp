#include "logmessagehandler.h"

#include <QFile>
#include <QTime>

#include <cstdio>
#include <cstdlib>

bool gLogToFile = false;
const QString gLogFileName = QStringLiteral("KMV-7.log");
qint64 gLogFileLimit = DefaultLogFileLimit;

namespace {

QString levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug");
    case QtInfoMsg:
        return QStringLiteral("Info");
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Critical");
    case QtFatalMsg:
        return QStringLiteral("Fatal");
    }
    return QString();
}

// Opened and closed per line, so the file can be moved or deleted while we run.
void appendToLogFile(const QByteArray &line)
{
    QFile file(gLogFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (file.size() > 0 && file.size() + line.size() > gLogFileLimit) {
        file.close();
        // rename() replaces the file kept before in one step (QFile::rename would refuse it).
        std::rename(QFile::encodeName(gLogFileName).constData(),
                    QFile::encodeName(gLogFileName + QStringLiteral(".1")).constData());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    file.write(line);
    file.close();
}

} // namespace

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    Q_UNUSED(context)
    const QString level = levelName(type);
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));

    if (gLogToFile) {
        // UTF-8 whatever the locale, as the rest of the program's files.
        appendToLogFile(QStringLiteral("%1 %2: %3").arg(time, level, msg).toUtf8() + '\n');
    } else {
        std::fprintf(stderr, "%s %s: %s\n", time.toLocal8Bit().constData(),
                     level.toLocal8Bit().constData(), msg.toLocal8Bit().constData());
        std::fflush(stderr);
    }

    if (type == QtFatalMsg)
        std::abort();
}

void installLogMessageHandler()
{
    gLogToFile = qEnvironmentVariable("QTDIR").isEmpty();
    qInstallMessageHandler(logMessageHandler);
}
