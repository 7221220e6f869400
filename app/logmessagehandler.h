#pragma once

#include <QString>
#include <QtGlobal>

// True when log output goes to the log file; set once by main before the handler is installed.
extern bool gLogToFile;

// The log file, relative to the working directory.
extern const QString gLogFileName;

// A log file that would grow past this many bytes is renamed to gLogFileName + ".1", replacing
// the one kept before, and a new one is begun; one that cannot be renamed is begun anew.
constexpr qint64 DefaultLogFileLimit = 10 * 1024 * 1024;
extern qint64 gLogFileLimit; // DefaultLogFileLimit; tests make it small

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// Decides where log output goes ("QTDIR" empty or unset: the log file) and installs the
// handler; main calls it before the application object exists.
void installLogMessageHandler();
