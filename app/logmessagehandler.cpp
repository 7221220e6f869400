#include "logmessagehandler.h"

#include <QFile>
#include <QTextStream>
#include <QTime>

#include <cstdio>
#include <cstdlib>

bool gLogToFile = false;
const QString gLogFileName = QStringLiteral("KMV-7.log");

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

} // namespace

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    Q_UNUSED(context)
    const QString level = levelName(type);
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));

    if (gLogToFile) {
        // Opened and closed per message, so the file can be moved or deleted while we run.
        QFile file(gLogFileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QTextStream stream(&file);
            stream << QStringLiteral("%1 %2: %3").arg(time, level, msg) << Qt::endl;
            file.close();
        }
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
