#include "csettingsfile.h"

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

QStringList cSettingsFile::decode(const QByteArray &bytes, bool *wasUtf8)
{
    QTextCodec::ConverterState state;
    QString text =
            QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    const bool utf8 = state.invalidChars == 0 && state.remainingChars == 0;
    if (!utf8)
        text = QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
    if (wasUtf8)
        *wasUtf8 = utf8;

    QStringList lines = text.split(QLatin1Char('\n'));
    // The "\n" of the last line ends it; it does not start another.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

cSettingsFile::LineKind cSettingsFile::classify(const QString &line)
{
    if (line.isEmpty())
        return EmptyLine;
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
    case JoinedItems:
        return QStringLiteral("several joined items");
    case ConsoleLine:
        return QStringLiteral("console text");
    case OtherItem:
        return QStringLiteral("item of a kind settings files do not hold");
    case LineKindCount:
        break;
    }
    return QString();
}
