// The JSON codec on arbitrary text: whatever decodes must encode, its encoding must decode again
// to the same encoding, and a deep copy must encode as the original does.
#include "jsoncodec.h"
#include "fuzzsupport.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

using JsonCodec::JsonDecode;
using JsonCodec::JsonDeepCopy;
using JsonCodec::JsonEncode;

namespace {

bool hasLoneSurrogate(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// Values whose encoding does not read back as the same value: a double written with an exponent
// (the reader takes a number without a point as text) and text with a lone surrogate (UTF-8 has
// no form for it). Their second encoding must still be stable.
bool changesOnRereading(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (hasLoneSurrogate(it.key()) || changesOnRereading(it.value()))
                return true;
        }
        return false;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant &item : list) {
            if (changesOnRereading(item))
                return true;
        }
        return false;
    }
    case QMetaType::QString:
        return hasLoneSurrogate(value.toString());
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', 6).contains('e');
    default:
        return false;
    }
}

// The reader gives only these kinds.
bool hasReaderKinds(const QVariant &value)
{
    if (!value.isValid())
        return true;
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (const QVariant &member : map) {
            if (!hasReaderKinds(member))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant &item : list) {
            if (!hasReaderKinds(item))
                return false;
        }
        return true;
    }
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QByteArray reencode(const QByteArray &encoding, bool &success)
{
    return JsonEncode(JsonDecode(QString::fromUtf8(encoding), success));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8 *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool success = false;
    const QVariant value = JsonDecode(text, success);
    if (!success)
        return 0;
    FUZZ_CHECK(hasReaderKinds(value), QByteArray(value.typeName()));

    const QByteArray encoding = JsonEncode(value);
    FUZZ_CHECK(!encoding.isNull(), QByteArray("a decoded value did not encode"));
    FUZZ_CHECK(QString::fromUtf8(encoding).toUtf8() == encoding, encoding);
    FUZZ_CHECK(JsonEncode(JsonDeepCopy(value)) == encoding, encoding);

    bool again = false;
    const QByteArray second = reencode(encoding, again);
    FUZZ_CHECK(again, encoding);
    if (!changesOnRereading(value)) {
        FUZZ_CHECK(second == encoding, encoding + " became " + second);
    } else {
        const QByteArray third = reencode(second, again);
        FUZZ_CHECK(again && third == second, second + " became " + third);
    }
    return 0;
}
