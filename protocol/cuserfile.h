#pragma once

#include <QCoreApplication>
#include <QString>

// A file the user named, checked before it is opened: only a regular file (or a link to one) is
// read or replaced. Opening a named pipe holds the calling thread until some other program opens
// its other end, and a device such as /dev/zero never ends; on the GUI thread either would freeze
// the window.
class cUserFile
{
    Q_DECLARE_TR_FUNCTIONS(cUserFile)

public:
    // Why `fileName` is not to be opened, null when it is a regular file or does not exist
    // (opening it then tells why it cannot be read, and a new file may be written there). The
    // text is marked for translation: the log writes it as it stands, tr() gives it to the user.
    static const char *refusal(const QString &fileName);
};
