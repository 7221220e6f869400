#pragma once

#include "deviceprotocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class cKMV7_Settings;

// The settings file (".w57"): the device's last reply item of each settings group, one per line
// ended by "\n", in UTF-8. A file is untrusted input: only single items of the kinds that saving
// writes are replayed; a line of any other kind would reach the device's console handling, and a
// line longer than any a link takes from the device would be saved again by the next backup, so
// that files could grow past the size limit. Saving writes a group only where classify() lets a
// load take it, so that a backup restores what it says it holds.
class cSettingsFile
{
public:
    static constexpr const char *Suffix = "w57";
    static constexpr int LineCount = 11;
    // Eleven lines are a few kilobytes; a larger file is none of ours and is not read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // The longest line a load takes: every reply item a link takes from the device fits (seven
    // bypass rows with names of 40 characters are some 800), and eleven such lines stay far
    // below MaxFileSize.
    static constexpr int MaxLineLength = DeviceProtocol::MaxReceivedLineLength;

    // Why a line is not replayed; Replay for the lines that are.
    enum LineKind {
        Replay,
        EmptyLine,
        TooLong,
        JoinedItems,
        ConsoleLine,
        OtherItem,
        LineKindCount
    };
    // How many lines of each kind a load skipped.
    using SkippedLines = std::array<int, LineKindCount>;

    // The item prefixes of the eleven lines, in file order.
    static const char *const LinePrefixes[LineCount];

    // The file's bytes for these lines, each ended by "\n".
    static QByteArray encode(const QStringList &lines);
    // The lines of a file, without their "\n" or "\r\n". Each line is read on its own: one that
    // is not valid UTF-8 is read as Windows-1252, as written on Windows. `windows1252Lines`
    // counts those.
    static QStringList decode(const QByteArray &bytes, int *windows1252Lines = nullptr);

    static LineKind classify(const QString &line);
    // The lines of a file as they are replayed into `model`. A file of another unit keeps the
    // model's identity of the connected device (cKMV7_Settings::withOwnIdentity), which decodes
    // and encodes lines again and so can turn an escape into the text it stands for: every line
    // is checked as the file holds it and again as it is replayed. `skipped` counts the lines
    // left out by their kind.
    static QStringList linesToReplay(const QStringList &lines, const cKMV7_Settings &model,
                                     SkippedLines *skipped);
    // How the log names a kind; never the line itself.
    static QString kindName(LineKind kind);
};
