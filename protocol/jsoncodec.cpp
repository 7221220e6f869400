#include "jsoncodec.h"

namespace JsonCodec {

QVariant JsonDecode(const QString &json, bool &success)
{
    Q_UNUSED(json)
    success = false;
    return QVariant();
}

QByteArray JsonEncode(const QVariant &value)
{
    Q_UNUSED(value)
    return QByteArray();
}

QVariant JsonDeepCopy(const QVariant &value)
{
    return value;
}

} // namespace JsonCodec
