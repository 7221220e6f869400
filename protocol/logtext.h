#pragma once

#include <QByteArray>
#include <QString>

// Text that comes from the device or the network, made fit for the log: every control character
// is written as \xNN, so that each message stays one line of UTF-8 text.
namespace LogText {

// Raw bytes (a datagram): printable ASCII is kept, every other byte is escaped.
QString fromBytes(const QByteArray &bytes);
// Decoded text: only control characters are escaped; other characters stay as they are.
QString fromText(const QString &text);

} // namespace LogText
