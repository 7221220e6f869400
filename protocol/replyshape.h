#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the settings model's parsers and the pages rely on in a reply. Where a parser reads a value
// that a page writes back, the reply must hold a plain value there (a number, a text, true, false
// or null); where the parser or a setter walks into an object or a list, it must hold that kind. A
// reply of another shape is as unreadable as one that does not decode: taken as it stands, the
// pages' echo or the next edit would replace what the device holds with a value it never
// reported. Keys the parsers do not know are the device's own and are not looked at.
namespace ReplyShape {

// Neither an object nor a list.
bool isPlainValue(const QVariant &value);

// Every key of `keys` that `object` holds has a plain value.
bool plainValuesAt(const QVariantMap &object, const QStringList &keys);

// `object` does not hold `key`, or holds a value of the kind `type` (QMetaType::QVariantMap or
// QMetaType::QVariantList) there.
bool kindOrAbsent(const QVariantMap &object, const QString &key, int type);

} // namespace ReplyShape
