/*
 * Converts settings-file bytes to and from lines and decides which lines a load replays. decode
 * splits the bytes into lines and chooses an encoding for each line on its own. classify sorts a
 * line into a LineKind by a fixed order of tests. linesToReplay applies that filter before and
 * after the model's withOwnIdentity, counting every skipped line by its kind.
 */
#include "csettingsfile.h"

#include "ckmv7_settings.h"

#include <QTextCodec>

const char *const cSettingsFile::LinePrefixes[LineCount] = {
        "limiter=*&settings=",  "display=*&settings=", "limiter=*&micgain=", "timeslots=*&slots=",
        "timeslots=*&_bypass=", "admin=*&owner=",      "cfg=*&timezone=",    "display=*&all=",
        "display=*&external=",  "system=*&device=",    "usr=*&setup=",
};

QByteArray cSettingsFile::encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

QStringList cSettingsFile::decode(const QByteArray &bytes, int *windows1252Lines)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *windows1252 = QTextCodec::codecForName("Windows-1252");
    // Empty input splits into one empty element, which the next step removes, so last() always has
    // an element to read.
    QList<QByteArray> raw = bytes.split('\n');
    // The "\n" of the last line ends it; it does not start another.
    if (raw.last().isEmpty())
        raw.removeLast();
    if (!raw.isEmpty() && raw.first().startsWith("\xef\xbb\xbf"))
        raw.first().remove(0, 3);

    QStringList lines;
    lines.reserve(raw.size());
    int notUtf8 = 0;
    for (QByteArray &line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A file edited by hand may mix the encodings: one line in another does not garble the
        // UTF-8 of the others.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        QString text = utf8->toUnicode(line.constData(), line.size(), &state);
        // remainingChars also catches a line that ends in the middle of a multi-byte sequence.
        if (state.invalidChars != 0 || state.remainingChars != 0) {
            text = windows1252->toUnicode(line);
            ++notUtf8;
        }
        lines << text;
    }
    if (windows1252Lines)
        *windows1252Lines = notUtf8;
    return lines;
}

cSettingsFile::LineKind cSettingsFile::classify(const QString &line)
{
    // The tests run in this order, so a line that is both too long and joined counts as TooLong.
    if (line.isEmpty())
        return EmptyLine;
    if (line.size() > MaxLineLength)
        return TooLong;
    if (line.contains(QLatin1String("&&")))
        return JoinedItems;
    // The dispatch reads "group=selector&key=value" as three fields; anything else is console
    // text to it.
    if (line.count(QLatin1Char('=')) != 2)
        return ConsoleLine;
    for (const char *prefix : LinePrefixes) {
        if (line.startsWith(QLatin1String(prefix)))
            return Replay;
    }
    return OtherItem;
}

QString cSettingsFile::kindName(LineKind kind)
{
    switch (kind) {
    case Replay:
        return QStringLiteral("settings item");
    case EmptyLine:
        return QStringLiteral("empty line");
    case TooLong:
        return QStringLiteral("longer than the %1 characters a line of a settings file holds")
                .arg(MaxLineLength);
    case JoinedItems:
        return QStringLiteral("several joined items");
    case ConsoleLine:
        return QStringLiteral("console text");
    case OtherItem:
        return QStringLiteral("item of a kind settings files do not hold");
    case LineKindCount:
        break;
    }
    // LineKindCount is a count, not a kind, and has no name.
    return QString();
}

namespace {

// `skipped` is indexed by kind and only ever incremented, so it sums over both passes.
QStringList replayable(const QStringList &lines, cSettingsFile::SkippedLines *skipped)
{
    QStringList kept;
    for (const QString &line : lines) {
        const cSettingsFile::LineKind kind = cSettingsFile::classify(line);
        if (kind == cSettingsFile::Replay)
            kept << line;
        else
            ++(*skipped)[kind];
    }
    return kept;
}

} // namespace

QStringList cSettingsFile::linesToReplay(const QStringList &lines, const cKMV7_Settings &model,
                                         SkippedLines *skipped)
{
    // Zeroed once, before both passes. A line dropped in the first pass never reaches the second,
    // so each line is counted at most once.
    skipped->fill(0);
    return replayable(model.withOwnIdentity(replayable(lines, skipped)), skipped);
}
