#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file (".w57"): the device's last reply item of each settings group, one per line
// ended by "\n", in UTF-8. A file is untrusted input: only single items of the kinds that saving
// writes are replayed; a line of any other kind would reach the device's console handling.
class cSettingsFile
{
public:
    static constexpr const char *Suffix = "w57";
    static constexpr int LineCount = 11;
    // Eleven lines are a few kilobytes; a larger file is none of ours and is not read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Why a line is not replayed; Replay for the lines that are.
    enum LineKind { Replay, EmptyLine, JoinedItems, ConsoleLine, OtherItem, LineKindCount };

    // The item prefixes of the eleven lines, in file order.
    static const char *const LinePrefixes[LineCount];

    // The file's bytes for these lines, each ended by "\n".
    static QByteArray encode(const QStringList &lines);
    // The lines of a file, without their "\n" or "\r\n". Text that is not valid UTF-8 is read as
    // Windows-1252, as written on Windows; `wasUtf8` tells which.
    static QStringList decode(const QByteArray &bytes, bool *wasUtf8 = nullptr);

    static LineKind classify(const QString &line);
    // How the log names a kind; never the line itself.
    static QString kindName(LineKind kind);
};
