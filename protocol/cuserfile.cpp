/*
 * Classifies a user-named path from its directory entry alone, returning translatable reason text
 * for folders, pipes, sockets and devices, and null for regular files or missing paths.
 */
#include "cuserfile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

const char *cUserFile::refusal(const QString &fileName)
{
    // Only the file's entry is looked at: that neither opens the file nor waits.
    const QFileInfo info(fileName);
    if (!info.exists() || info.isFile())
        return nullptr;
    if (info.isDir())
        return QT_TR_NOOP("A folder, not a file");
#ifdef Q_OS_UNIX
    struct stat status;
    // stat() follows links, so a link to a pipe is reported as a pipe; when stat fails, the
    // generic text is returned.
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode))
            return QT_TR_NOOP("A named pipe (FIFO), not a regular file");
        if (S_ISSOCK(status.st_mode))
            return QT_TR_NOOP("A socket, not a regular file");
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return QT_TR_NOOP("A device, not a regular file");
    }
#endif
    return QT_TR_NOOP("Not a regular file");
}
