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

// The first JSON value of the text; success is false when it cannot be read. A null text gives an
// invalid value with success true, an empty one fails. Objects become QVariantMaps, arrays
// QVariantLists, null an invalid QVariant; a number is an int, uint, qlonglong or qulonglong, a
// double when it has a point, and stays a QString when no integer kind takes it.
QVariant JsonDecode(const QString &json, bool &success);

// Compact UTF-8 text, map keys in ascending order, doubles with six significant digits; an
// ampersand in a text is written as \u0026, so that no text holds the "&&" that joins message
// items. A null byte array when some value in the tree has no JSON form.
QByteArray JsonEncode(const QVariant &value);

// A copy in which every object is a QVariantMap and every string list a QVariantList; empty
// containers stay empty containers.
QVariant JsonDeepCopy(const QVariant &value);

} // namespace JsonCodec
