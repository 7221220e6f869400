/*
 * Reads a new service code twice from standard input, checks it and stores it through
 * cServiceCode::store into the given ini file. readLine prompts on the error stream and hides
 * typed characters only on a terminal. The result is the exit code: 0 when stored, 1 when storing
 * fails, 2 for input that is refused.
 */
#include "servicecodecommand.h"

#include "cservicecode.h"

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input without its line end; false at the end of the input.
bool readLine(const char *prompt, bool terminal, QString &line)
{
    std::cerr << prompt << std::flush;
    termios saved {};
    // Echo is turned off only when input is a terminal whose settings could be read; piped input
    // is read unchanged.
    const bool hideInput = terminal && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hideInput) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string text;
    const bool read = static_cast<bool>(std::getline(std::cin, text));
    if (hideInput) {
        // The saved settings come back even when reading failed, and the newline stands in for the
        // one typed unseen.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    // Input ending in a carriage return and a line feed gives the same code as input ending in a
    // line feed alone.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    line = QString::fromLocal8Bit(text.data(), int(text.size()));
    return read;
}

} // namespace

int setServiceCodeFromTerminal(const QString &iniFileName)
{
    QTextStream err(stderr);
    const bool terminal = isatty(STDIN_FILENO) == 1;
    QString code;
    QString repeated;
    // If input ends before either line is complete, nothing is checked and the result is 2.
    if (!readLine("New service code: ", terminal, code)
        || !readLine("Repeat the service code: ", terminal, repeated)) {
        err << "KMV7: the service code must be given twice; nothing was written\n";
        return 2;
    }
    if (code.isEmpty()) {
        err << "KMV7: the service code must not be empty; nothing was written\n";
        return 2;
    }
    if (code.size() > cServiceCode::MaxLength) {
        err << "KMV7: the service code must not be longer than " << cServiceCode::MaxLength
            << " characters, as the service page takes no more; nothing was written\n";
        return 2;
    }
    if (code != repeated) {
        err << "KMV7: the two service codes differ; nothing was written\n";
        return 2;
    }
    QString error;
    // A failed store gives 1, apart from the 2 of refused input.
    if (!cServiceCode::store(iniFileName, code, &error)) {
        err << "KMV7: the service code was not set: " << error << '\n';
        return 1;
    }
    err << "KMV7: the service code is set in " << iniFileName << '\n';
    return 0;
}
