#pragma once

#include <QString>
#include <QtGlobal>

// True when log output goes to the log file; set once by main before the handler is installed.
extern bool gLogToFile;

// The log file, relative to the working directory.
extern const QString gLogFileName;

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

// Decides where log output goes ("QTDIR" empty or unset: the log file) and installs the
// handler; main calls it before the application object exists.
void installLogMessageHandler();
