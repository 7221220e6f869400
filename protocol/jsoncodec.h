#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The program's own JSON reader and compact writer for the QVariant trees the settings model
// keeps. The reader is deliberately lenient (commas are optional, trailing text is ignored) because
// the device's firmware is; the writer sorts object keys so that two equal trees give equal texts.
namespace JsonCodec {

// Nesting deeper than this fails the decode instead of exhausting the stack.
constexpr int MaxNestingDepth = 64;

QVariant JsonDecode(const QString &json, bool &success);
QByteArray JsonEncode(const QVariant &value);
QVariant JsonDeepCopy(const QVariant &value);

} // namespace JsonCodec
