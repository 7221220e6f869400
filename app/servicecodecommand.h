#pragma once

#include <QString>

// KMV7 --set-service-code: reads the new service access code twice from the terminal without
// echo (or two lines from standard input when it is no terminal), writes its hash into the ini
// file and returns the program's exit code.
int setServiceCodeFromTerminal(const QString &iniFileName);
