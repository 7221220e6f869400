#include "jsoncodec.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QStringView>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace JsonCodec {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

enum Token {
    TokenNone = 0,
    TokenObjectOpen = 1,
    TokenObjectClose = 2,
    TokenArrayOpen = 3,
    TokenArrayClose = 4,
    TokenColon = 5,
    TokenComma = 6,
    TokenString = 7,
    TokenNumber = 8,
    TokenTrue = 9,
    TokenFalse = 10,
    TokenNull = 11
};

// The text being read; the read position is passed separately, as every reading function
// advances it.
struct Input
{
    const QString &text;
    const ushort *data;
    int size;
};

inline bool isBlank(ushort c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isNumberChar(ushort c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

inline int hexDigit(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline void JsonSkipBlanks(const Input &in, int &position)
{
    while (position < in.size && isBlank(in.data[position]))
        ++position;
}

bool literalAt(const Input &in, int position, const char *literal, int length)
{
    for (int i = 0; i < length; ++i) {
        if (in.data[position + i] != ushort(literal[i]))
            return false;
    }
    return true;
}

// Classifies the token at the position and consumes it. A literal is recognised by its letters
// alone; whatever follows it is left for the caller.
Token JsonNextToken(const Input &in, int &position)
{
    JsonSkipBlanks(in, position);
    if (position >= in.size)
        return TokenNone;

    switch (in.data[position++]) {
    case '{':
        return TokenObjectOpen;
    case '}':
        return TokenObjectClose;
    case '[':
        return TokenArrayOpen;
    case ']':
        return TokenArrayClose;
    case ':':
        return TokenColon;
    case ',':
        return TokenComma;
    case '"':
        return TokenString;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return TokenNumber;
    default:
        break;
    }

    --position;
    const int left = in.size - position;
    if (left >= 4) {
        if (literalAt(in, position, "true", 4)) {
            position += 4;
            return TokenTrue;
        }
        if (literalAt(in, position, "null", 4)) {
            position += 4;
            return TokenNull;
        }
        if (left >= 5 && literalAt(in, position, "false", 5)) {
            position += 5;
            return TokenFalse;
        }
    }
    return TokenNone;
}

// Reads the characters of a string after its opening quote, up to and including the closing
// quote. An unknown escape drops the backslash and its character.
QString readStringBody(const Input &in, int &position, bool &success)
{
    const ushort *data = in.data;
    const int size = in.size;

    // Most strings carry no escape: take them in one piece.
    int end = position;
    while (end < size && data[end] != '"' && data[end] != '\\')
        ++end;
    if (end < size && data[end] == '"') {
        QString plain(reinterpret_cast<const QChar *>(data + position), end - position);
        position = end + 1;
        return plain;
    }

    QString result;
    result.reserve(end - position + 16);
    result.append(reinterpret_cast<const QChar *>(data + position), end - position);
    position = end;
    while (position < size) {
        const ushort c = data[position++];
        if (c == '"')
            return result;
        if (c != '\\') {
            result.append(QChar(c));
            continue;
        }
        if (position >= size)
            break;
        switch (data[position++]) {
        case '"':
            result.append(QChar(0x22));
            break;
        case '\\':
            result.append(QChar(0x5C));
            break;
        case '/':
            result.append(QChar(0x2F));
            break;
        case 'b':
            result.append(QChar(0x08));
            break;
        case 'f':
            result.append(QChar(0x0C));
            break;
        case 'n':
            result.append(QChar(0x0A));
            break;
        case 'r':
            result.append(QChar(0x0D));
            break;
        case 't':
            result.append(QChar(0x09));
            break;
        case 'u': {
            if (size - position < 4) {
                success = false;
                return QString();
            }
            int code = 0;
            for (int i = 0; i < 4 && code >= 0; ++i) {
                const int digit = hexDigit(data[position + i]);
                code = digit < 0 ? -1 : code * 16 + digit;
            }
            // Four characters that are not plain hex digits go through the toolkit's own base-16
            // conversion, which gives 0 for what it does not accept.
            if (code < 0)
                code = QStringRef(&in.text, position, 4).toInt(nullptr, 16);
            result.append(QChar(ushort(code)));
            position += 4;
            break;
        }
        default:
            break;
        }
    }
    success = false;
    return QString();
}

// Skips blanks and one character without looking at it (the opening quote; an object key is not
// checked to begin with one), then reads the string.
QString JsonReadString(const Input &in, int &position, bool &success)
{
    JsonSkipBlanks(in, position);
    if (position >= in.size) {
        success = false;
        return QString();
    }
    ++position;
    return readStringBody(in, position, success);
}

// Reads the magnitude of a run of decimal digits; false when the run is empty, holds anything
// but digits or exceeds 64 bits.
bool readDigits(const ushort *digits, int count, quint64 &magnitude)
{
    if (count <= 0)
        return false;
    quint64 value = 0;
    for (int i = 0; i < count; ++i) {
        const ushort c = digits[i];
        if (c < '0' || c > '9')
            return false;
        if (__builtin_mul_overflow(value, quint64(10), &value)
            || __builtin_add_overflow(value, quint64(c - '0'), &value))
            return false;
    }
    magnitude = value;
    return true;
}

// The number run is the longest stretch of "0123456789+-.eE". With a point it is a double, else
// the narrowest integer kind that takes it, else it stays text.
QVariant JsonReadNumber(const Input &in, int &position)
{
    JsonSkipBlanks(in, position);
    const int start = position;
    bool hasPoint = false;
    while (position < in.size && isNumberChar(in.data[position])) {
        hasPoint = hasPoint || in.data[position] == '.';
        ++position;
    }
    const int length = position - start;
    const ushort *run = in.data + start;
    const QStringRef text(&in.text, start, length);

    if (hasPoint) {
        // An overflowing text converts to infinity with ok false; it reads as 0.0 like any other
        // text that does not convert.
        bool ok = false;
        const double value = text.toDouble(&ok);
        return QVariant(ok ? value : 0.0);
    }

    quint64 magnitude = 0;
    bool ok = false;
    if (run[0] == '-') {
        if (readDigits(run + 1, length - 1, magnitude)) {
            if (magnitude <= quint64(std::numeric_limits<int>::max()) + 1)
                return QVariant(int(-qint64(magnitude)));
            if (magnitude <= quint64(std::numeric_limits<qlonglong>::max()) + 1)
                return QVariant(qlonglong(0 - magnitude));
            return QVariant(text.toString());
        }
        const int intValue = text.toInt(&ok, 10);
        if (ok)
            return QVariant(intValue);
        const qlonglong longValue = text.toLongLong(&ok, 10);
        if (ok)
            return QVariant(longValue);
        return QVariant(text.toString());
    }

    if (readDigits(run, length, magnitude)) {
        if (magnitude <= std::numeric_limits<uint>::max())
            return QVariant(uint(magnitude));
        return QVariant(qulonglong(magnitude));
    }
    const uint uintValue = text.toUInt(&ok, 10);
    if (ok)
        return QVariant(uintValue);
    const qulonglong ulongValue = text.toULongLong(&ok, 10);
    if (ok)
        return QVariant(ulongValue);
    return QVariant(text.toString());
}

QVariant readValueAfter(Token token, const Input &in, int &position, bool &success, int depth);

// Reads one value; depth counts the containers around it.
QVariant JsonReadValue(const Input &in, int &position, bool &success, int depth)
{
    const Token token = JsonNextToken(in, position);
    return readValueAfter(token, in, position, success, depth);
}

// Commas are skipped wherever a member or an element may begin, so they are neither required nor
// checked for place.
QVariant readObject(const Input &in, int &position, bool &success, int depth)
{
    QVariantMap map;
    for (;;) {
        int peek = position;
        const Token token = JsonNextToken(in, peek);
        if (token == TokenNone) {
            success = false;
            return QVariantMap();
        }
        if (token == TokenComma) {
            position = peek;
            continue;
        }
        if (token == TokenObjectClose) {
            position = peek;
            return map;
        }
        // The key is read from whatever character stands there; only a quote is common.
        QString key;
        if (token == TokenString) {
            position = peek;
            key = readStringBody(in, position, success);
        } else {
            key = JsonReadString(in, position, success);
        }
        if (!success)
            return QVariantMap();
        if (JsonNextToken(in, position) != TokenColon) {
            success = false;
            return QVariantMap();
        }
        QVariant value = JsonReadValue(in, position, success, depth);
        if (!success)
            return QVariantMap();
        map.insert(key, value);
    }
}

QVariant readArray(const Input &in, int &position, bool &success, int depth)
{
    QVariantList list;
    for (;;) {
        const Token token = JsonNextToken(in, position);
        if (token == TokenComma)
            continue;
        if (token == TokenArrayClose)
            return list;
        QVariant value = readValueAfter(token, in, position, success, depth);
        if (!success)
            return QVariantList();
        list.append(value);
    }
}

// Reads the value that the token just consumed begins.
QVariant readValueAfter(Token token, const Input &in, int &position, bool &success, int depth)
{
    switch (token) {
    case TokenObjectOpen:
        if (depth >= MaxNestingDepth) {
            success = false;
            return QVariantMap();
        }
        return readObject(in, position, success, depth + 1);
    case TokenArrayOpen:
        if (depth >= MaxNestingDepth) {
            success = false;
            return QVariantList();
        }
        return readArray(in, position, success, depth + 1);
    case TokenString: {
        QString string = readStringBody(in, position, success);
        if (!success)
            return QVariant();
        return QVariant(string);
    }
    case TokenNumber:
        // The run begins with the sign or digit the token took.
        --position;
        return JsonReadNumber(in, position);
    case TokenTrue:
        return QVariant(true);
    case TokenFalse:
        return QVariant(false);
    case TokenNull:
        return QVariant();
    default:
        success = false;
        return QVariant();
    }
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void appendUnsigned(QByteArray &out, quint64 value)
{
    char digits[20];
    int count = 0;
    do {
        digits[sizeof(digits) - 1 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(digits + sizeof(digits) - count, count);
}

void appendSigned(QByteArray &out, qint64 value)
{
    if (value < 0) {
        out.append('-');
        appendUnsigned(out, 0 - quint64(value));
    } else {
        appendUnsigned(out, quint64(value));
    }
}

// Six significant digits as C's %g gives them, and ".0" when that leaves the text looking like
// an integer. NaN and infinity have no JSON form and are written as null.
void appendDouble(QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        out.append("null", 4);
        return;
    }
    const QByteArray text = QByteArray::number(value, 'g', 6);
    out.append(text);
    if (!text.contains('.') && !text.contains('e'))
        out.append(".0", 2);
}

// Appends the text in double quotes, escaped, as UTF-8. Besides the named escapes every other
// control character is written as \u00xx, so the output is always valid JSON without NUL bytes.
void JsonQuote(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QChar *data = text.data();
    const int size = int(text.size());
    out.append('"');
    int i = 0;
    while (i < size) {
        const ushort c = data[i].unicode();
        if (c >= 0x80) {
            // Non-ASCII runs are encoded as a whole so that surrogate pairs stay together.
            int end = i + 1;
            while (end < size && data[end].unicode() >= 0x80)
                ++end;
            out.append(QStringView(data + i, end - i).toUtf8());
            i = end;
            continue;
        }
        switch (c) {
        case '\\':
            out.append("\\\\", 2);
            break;
        case '"':
            out.append("\\\"", 2);
            break;
        case '&':
            // "&&" joins the items of a device message: escaped, a text can never split the
            // line it travels in.
            out.append("\\u0026", 6);
            break;
        case 0x08:
            out.append("\\b", 2);
            break;
        case 0x0C:
            out.append("\\f", 2);
            break;
        case 0x0A:
            out.append("\\n", 2);
            break;
        case 0x0D:
            out.append("\\r", 2);
            break;
        case 0x09:
            out.append("\\t", 2);
            break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out.append(escape, sizeof(escape));
            } else {
                out.append(char(c));
            }
            break;
        }
        ++i;
    }
    out.append('"');
}

bool JsonWriteValue(const QVariant &value, QByteArray &out);

// Members in the container's own order: ascending keys for a map, hash order for a hash.
template<typename Container>
bool JsonWriteObject(const Container &object, QByteArray &out)
{
    out.append('{');
    bool first = true;
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        JsonQuote(out, it.key());
        out.append(':');
        if (!JsonWriteValue(it.value(), out))
            return false;
    }
    out.append('}');
    return true;
}

bool writeList(const QVariantList &list, QByteArray &out)
{
    out.append('[');
    bool first = true;
    for (const QVariant &item : list) {
        if (!first)
            out.append(',');
        first = false;
        if (!JsonWriteValue(item, out))
            return false;
    }
    out.append(']');
    return true;
}

void writeStringList(const QStringList &list, QByteArray &out)
{
    out.append('[');
    bool first = true;
    for (const QString &item : list) {
        if (!first)
            out.append(',');
        first = false;
        JsonQuote(out, item);
    }
    out.append(']');
}

template<typename T>
const T &held(const QVariant &value)
{
    return *static_cast<const T *>(value.constData());
}

// Appends the value's compact text; false when some value in it has no JSON form. The kinds are
// tested in a fixed order, so a kind that converts to a number is written as one before it is
// considered as text.
bool JsonWriteValue(const QVariant &value, QByteArray &out)
{
    if (!value.isValid()) {
        out.append("null", 4);
        return true;
    }
    switch (value.userType()) {
    case QMetaType::QVariantList:
        return writeList(held<QVariantList>(value), out);
    case QMetaType::QStringList:
        writeStringList(held<QStringList>(value), out);
        return true;
    case QMetaType::QVariantHash:
        return JsonWriteObject(held<QVariantHash>(value), out);
    case QMetaType::QVariantMap:
        return JsonWriteObject(held<QVariantMap>(value), out);
    case QMetaType::QString:
        JsonQuote(out, held<QString>(value));
        return true;
    case QMetaType::QByteArray:
        JsonQuote(out, value.toString());
        return true;
    case QMetaType::Double:
        appendDouble(out, held<double>(value));
        return true;
    case QMetaType::Bool:
        if (held<bool>(value))
            out.append("true", 4);
        else
            out.append("false", 5);
        return true;
    case QMetaType::ULongLong:
        appendUnsigned(out, held<qulonglong>(value));
        return true;
    case QMetaType::Int:
        appendSigned(out, held<int>(value));
        return true;
    case QMetaType::UInt:
        appendUnsigned(out, held<uint>(value));
        return true;
    case QMetaType::LongLong:
        appendSigned(out, held<qlonglong>(value));
        return true;
    default:
        break;
    }
    if (value.canConvert(QMetaType::LongLong)) {
        appendSigned(out, value.toLongLong());
        return true;
    }
    if (value.canConvert(QMetaType::Long)) {
        appendSigned(out, value.value<long>());
        return true;
    }
    if (value.userType() == QMetaType::QDateTime) {
        JsonQuote(out, value.toDateTime().toString());
        return true;
    }
    if (value.userType() == QMetaType::QDate) {
        JsonQuote(out, value.toDate().toString());
        return true;
    }
    if (value.canConvert(QMetaType::QString)) {
        JsonQuote(out, value.toString());
        return true;
    }
    return false;
}

template<typename Object>
QVariantMap copyObject(const Object &object)
{
    QVariantMap copy;
    for (auto it = object.cbegin(); it != object.cend(); ++it)
        copy.insert(it.key(), JsonDeepCopy(it.value()));
    return copy;
}

} // namespace

QVariant JsonDecode(const QString &json, bool &success)
{
    success = true;
    if (json.isNull())
        return QVariant();
    const Input in {json, json.utf16(), json.size()};
    int position = 0;
    return JsonReadValue(in, position, success, 0);
}

QByteArray JsonEncode(const QVariant &value)
{
    QByteArray out;
    out.reserve(256);
    if (!JsonWriteValue(value, out))
        return QByteArray();
    return out;
}

// Objects become QVariantMaps all the way down; list items are taken as they are. An empty
// container copies to an empty container of its kind, so a tree always equals its own copy.
QVariant JsonDeepCopy(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap:
        return copyObject(held<QVariantMap>(value));
    case QMetaType::QVariantHash:
        return copyObject(held<QVariantHash>(value));
    case QMetaType::QStringList: {
        const QStringList &strings = held<QStringList>(value);
        QVariantList copy;
        copy.reserve(strings.size());
        for (const QString &string : strings)
            copy.append(string);
        return copy;
    }
    default:
        return value;
    }
}

} // namespace JsonCodec
