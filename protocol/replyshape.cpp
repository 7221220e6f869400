/*
 * Checks the shape of decoded reply maps: whether the values at given keys are plain, meaning
 * neither a map nor a list, and whether a key holds exactly a given type. An absent key passes
 * both checks.
 */
#include "replyshape.h"

namespace ReplyShape {

bool isPlainValue(const QVariant &value)
{
    return value.userType() != QMetaType::QVariantMap
            && value.userType() != QMetaType::QVariantList;
}

bool plainValuesAt(const QVariantMap &object, const QStringList &keys)
{
    for (const QString &key : keys) {
        const auto held = object.constFind(key);
        if (held != object.cend() && !isPlainValue(*held))
            return false;
    }
    return true;
}

bool kindOrAbsent(const QVariantMap &object, const QString &key, int type)
{
    const auto held = object.constFind(key);
    return held == object.cend() || held->userType() == type;
}

} // namespace ReplyShape
