#include "logtext.h"

namespace {

void appendEscaped(QString &out, uint code)
{
    out += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
}

} // namespace

QString LogText::fromBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const uchar code = uchar(byte);
        if (code >= 0x20 && code < 0x7f)
            out += QLatin1Char(byte);
        else
            appendEscaped(out, code);
    }
    return out;
}

QString LogText::fromText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // C0, DEL and C1: the characters a terminal or an editor acts on rather than shows.
        const ushort code = c.unicode();
        if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            appendEscaped(out, code);
        else
            out += c;
    }
    return out;
}
