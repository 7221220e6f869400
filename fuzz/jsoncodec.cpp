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

// Whether `test` holds for some node of the tree: a value, or the key of an object member.
template<typename Test>
bool anyNode(const QVariant &value, const Test &test)
{
    if (test(value))
        return true;
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (test(QVariant(it.key())) || anyNode(it.value(), test))
                return true;
        }
    } else if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &item : list) {
            if (anyNode(item, test))
                return true;
        }
    }
    return false;
}

// A value whose encoding does not read back as the same value: a double written with an exponent
// (the reader takes a number without a point as text) or text with a lone surrogate (UTF-8 has no
// form for it). The second encoding of a tree that holds one must still be stable.
bool changesOnRereading(const QVariant &node)
{
    if (node.userType() == QMetaType::QString)
        return hasLoneSurrogate(node.toString());
    if (node.userType() == QMetaType::Double)
        return QByteArray::number(node.toDouble(), 'g', 6).contains('e');
    return false;
}

// The reader gives only these kinds.
bool isReaderKind(const QVariant &node)
{
    if (!node.isValid())
        return true;
    switch (node.userType()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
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
    FUZZ_CHECK(!anyNode(value, [](const QVariant &node) { return !isReaderKind(node); }),
               QByteArray("a kind the reader does not give"));

    const QByteArray encoding = JsonEncode(value);
    FUZZ_CHECK(!encoding.isNull(), QByteArray("a decoded value did not encode"));
    FUZZ_CHECK(QString::fromUtf8(encoding).toUtf8() == encoding, encoding);
    FUZZ_CHECK(JsonEncode(JsonDeepCopy(value)) == encoding, encoding);

    bool again = false;
    const QByteArray second = reencode(encoding, again);
    FUZZ_CHECK(again, encoding);
    if (!anyNode(value, changesOnRereading)) {
        FUZZ_CHECK(second == encoding, encoding + " became " + second);
    } else {
        const QByteArray third = reencode(second, again);
        FUZZ_CHECK(again && third == second, second + " became " + third);
    }
    return 0;
}
