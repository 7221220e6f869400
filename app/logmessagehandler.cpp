#include "logmessagehandler.h"

#include <QFile>
#include <QMutex>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/file.h>
#include <sys/stat.h>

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

// Guards the file between the threads of this program; the lock on the file itself guards it
// between programs that log into the same folder.
QMutex gLogFileMutex;
// Said once on the error stream, not for every message.
bool gRenameFailureTold = false;
bool gLogFileGivenUp = false;

void tellOnce(bool *told, const QString &text)
{
    if (*told)
        return;
    *told = true;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The size of the open file when it is still the one under gLogFileName; -1 when another program
// has renamed it meanwhile.
qint64 sizeIfStillTheLogFile(const QFile &file)
{
    struct stat opened;
    struct stat named;
    if (::fstat(file.handle(), &opened) != 0
        || ::stat(QFile::encodeName(gLogFileName).constData(), &named) != 0
        || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return -1;
    return opened.st_size;
}

// Opened and closed per line, so the file can be moved or deleted while we run. A line that
// would take the file past its limit renames it first, and only while it is locked and still
// the file of that name, so that two loggers never both rename: the second would replace the
// full file kept before with the new one.
void appendToLogFile(const QByteArray &line, const QString &time)
{
    QMutexLocker guard(&gLogFileMutex);
    if (gLogFileGivenUp)
        return;
    const QByteArray keptName = QFile::encodeName(gLogFileName + QStringLiteral(".1"));
    // A renamed file is reopened under the name; another program may rename it again.
    for (int tries = 0; tries < 8; ++tries) {
        QFile file(gLogFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        // Where the file system has no locks the line is still written, as before.
        ::flock(file.handle(), LOCK_EX);
        const qint64 size = sizeIfStillTheLogFile(file);
        if (size < 0)
            continue;
        QByteArray text = line;
        if (size > 0 && size + line.size() > gLogFileLimit) {
            if (std::rename(QFile::encodeName(gLogFileName).constData(), keptName.constData()) == 0)
                continue;
            const int error = errno;
            // A rotation that fails must not lift the limit: the file is begun anew.
            const QString failure =
                    QStringLiteral("logMessageHandler -> %1 could not be renamed to %1.1 (%2)")
                            .arg(gLogFileName, QString::fromLocal8Bit(std::strerror(error)));
            const auto stamped = [&time](const QString &message) {
                return QStringLiteral("%1 %2: %3").arg(time, QStringLiteral("Warning"), message);
            };
            if (!file.resize(0)) {
                gLogFileGivenUp = true;
                tellOnce(
                        &gRenameFailureTold,
                        stamped(failure
                                + QStringLiteral(" nor emptied; no more lines are written to it")));
                return;
            }
            const QString notice = stamped(failure + QStringLiteral("; it is begun anew"));
            tellOnce(&gRenameFailureTold, notice);
            text = notice.toUtf8() + '\n' + line;
        }
        file.write(text);
        file.close();
        return;
    }
}

} // namespace

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    Q_UNUSED(context)
    const QString level = levelName(type);
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));

    if (gLogToFile) {
        // UTF-8 whatever the locale, as the rest of the program's files.
        appendToLogFile(QStringLiteral("%1 %2: %3").arg(time, level, msg).toUtf8() + '\n', time);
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
