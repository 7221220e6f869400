// The JSON reader and writer the settings model holds its groups with: the reader's leniency, the
// kinds it gives numbers, the writer's exact text, the deep copy, and a public conformance suite.
#include "jsoncodec.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPoint>
#include <QtTest>

#include <cmath>
#include <limits>

using JsonCodec::JsonDecode;
using JsonCodec::JsonDeepCopy;
using JsonCodec::JsonEncode;

namespace {

// A value tree spelt out with the kind of every node, so that a comparison also catches a number
// read as the wrong integer kind or a container of the wrong kind.
QString describe(const QVariant &value)
{
    // An invalid QVariant is what the reader gives for null and for texts it failed to read, so
    // both print as null.
    if (!value.isValid())
        return QStringLiteral("null");
    // The switch tells a QVariantList from a QStringList and a QVariantMap from a QVariantHash, so
    // a container of the wrong kind shows up even when its contents are equal.
    switch (value.userType()) {
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << describe(item);
        return QStringLiteral("list(%1)").arg(items.join(QLatin1Char(',')));
    }
    case QMetaType::QStringList:
        return QStringLiteral("stringlist(%1)").arg(value.toStringList().join(QLatin1Char(',')));
    case QMetaType::QVariantMap: {
        QStringList members;
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so the description of a map does not depend on the
        // order its members were inserted.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members << it.key() + QLatin1Char('=') + describe(it.value());
        return QStringLiteral("map(%1)").arg(members.join(QLatin1Char(',')));
    }
    // A hash is printed by its size only, since QHash iteration order is not fixed and a
    // member-by-member text could differ between equal hashes.
    case QMetaType::QVariantHash:
        return QStringLiteral("hash(%1)").arg(value.toHash().size());
    // Seventeen significant digits are enough to tell any two different doubles apart, so a value
    // that is off in its last bit does not print the same.
    case QMetaType::Double:
        return QStringLiteral("double:%1").arg(value.toDouble(), 0, 'g', 17);
    // Other kinds print as type name and text, such as uint:5 against int:5. This is how a number
    // read as the wrong integer kind fails the comparison.
    default:
        return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
    }
}

// The element types follow from the literals, so list({1u, 2u}) holds uint items and matches only
// a decode that read uint.
QVariantList list(std::initializer_list<QVariant> items)
{
    return QVariantList(items);
}

// nested(3, "[", "1", "]") gives [[[1]]]; the depth is how many times the open and close texts are
// repeated.
QString nested(int depth, const QString &open, const QString &inner, const QString &close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Invalid texts of the conformance suite that the reader accepts on purpose, each with the
// reading rule that lets it through. A change of the reader's leniency shows up here.
const char CommasSkipped[] = "commas are skipped wherever an element or member may begin";
const char TrailingTextIgnored[] = "nothing after the first value is examined";
const char PointMakesDouble[] =
        "a number run with a point is a double, 0.0 when it does not convert";
const char RunStaysText[] = "a number run that no integer conversion takes stays a string";
const char LeadingZeros[] = "the decimal conversions accept leading zeros";
const char ControlCharsTaken[] = "characters inside a string are taken unchanged";
const char UnknownEscapeDropped[] = "a backslash and an unknown escape character are both dropped";
const char NonHexEscapeIsZero[] = "\\u with four non-hex characters gives U+0000";

struct LenientFile
{
    // Name of a file in the conformance directory, matched exactly against the directory listing.
    const char *name;
    // One of the rule texts above; the failure message prints it if the file is refused.
    const char *rule;
};

// Every n_ file named here must decode. The suite data counts how many of them it finds in the
// directory and requires all of them.
const LenientFile acceptedInvalidFiles[] = {
        {"n_array_1_true_without_comma.json", CommasSkipped},
        {"n_array_comma_and_number.json", CommasSkipped},
        {"n_array_double_comma.json", CommasSkipped},
        {"n_array_double_extra_comma.json", CommasSkipped},
        {"n_array_extra_comma.json", CommasSkipped},
        {"n_array_inner_array_no_comma.json", CommasSkipped},
        {"n_array_just_comma.json", CommasSkipped},
        {"n_array_missing_value.json", CommasSkipped},
        {"n_array_number_and_comma.json", CommasSkipped},
        {"n_array_number_and_several_commas.json", CommasSkipped},
        {"n_number_1_000.json", CommasSkipped}, // "1" and "000.0"
        // The invalid byte in the key reads as U+FFFD; the trailing comma is skipped.
        {"n_object_lone_continuation_byte_in_key_and_trailing_comma.json", CommasSkipped},
        {"n_object_several_trailing_commas.json", CommasSkipped},
        {"n_object_trailing_comma.json", CommasSkipped},
        {"n_object_two_commas_in_a_row.json", CommasSkipped},

        {"n_array_comma_after_close.json", TrailingTextIgnored},
        {"n_array_extra_close.json", TrailingTextIgnored},
        {"n_multidigit_number_then_00.json", TrailingTextIgnored},
        {"n_object_trailing_comment.json", TrailingTextIgnored},
        {"n_object_trailing_comment_open.json", TrailingTextIgnored},
        {"n_object_trailing_comment_slash_open.json", TrailingTextIgnored},
        {"n_object_trailing_comment_slash_open_incomplete.json", TrailingTextIgnored},
        {"n_object_with_trailing_garbage.json", TrailingTextIgnored},
        {"n_string_with_trailing_garbage.json", TrailingTextIgnored},
        {"n_structure_array_trailing_garbage.json", TrailingTextIgnored},
        {"n_structure_array_with_extra_array_close.json", TrailingTextIgnored},
        {"n_structure_close_unopened_array.json", TrailingTextIgnored},
        {"n_structure_double_array.json", TrailingTextIgnored},
        {"n_structure_number_with_trailing_garbage.json", TrailingTextIgnored},
        {"n_structure_object_followed_by_closing_object.json", TrailingTextIgnored},
        {"n_structure_object_with_trailing_garbage.json", TrailingTextIgnored},
        {"n_structure_trailing_#.json", TrailingTextIgnored},

        {"n_number_-1.0..json", PointMakesDouble},
        {"n_number_-2..json", PointMakesDouble},
        {"n_number_0.1.2.json", PointMakesDouble},
        {"n_number_0.3e+.json", PointMakesDouble},
        {"n_number_0.3e.json", PointMakesDouble},
        {"n_number_0.e1.json", PointMakesDouble},
        {"n_number_1.0e+.json", PointMakesDouble},
        {"n_number_1.0e-.json", PointMakesDouble},
        {"n_number_1.0e.json", PointMakesDouble},
        {"n_number_2.e+3.json", PointMakesDouble},
        {"n_number_2.e-3.json", PointMakesDouble},
        {"n_number_2.e3.json", PointMakesDouble},
        {"n_number_9.e+.json", PointMakesDouble},
        {"n_number_neg_real_without_int_part.json", PointMakesDouble},
        {"n_number_real_without_fractional_part.json", PointMakesDouble},

        {"n_array_just_minus.json", RunStaysText},
        {"n_number_0_capital_E+.json", RunStaysText},
        {"n_number_0_capital_E.json", RunStaysText},
        {"n_number_0e+.json", RunStaysText},
        {"n_number_0e.json", RunStaysText},
        {"n_number_1eE2.json", RunStaysText},
        {"n_number_expression.json", RunStaysText},
        {"n_number_invalid+-.json", RunStaysText},
        {"n_number_minus_space_1.json", RunStaysText}, // "-", then 1 without a comma

        {"n_number_-01.json", LeadingZeros},
        {"n_number_neg_int_starting_with_zero.json", LeadingZeros},
        {"n_number_with_leading_zero.json", LeadingZeros},

        {"n_string_unescaped_newline.json", ControlCharsTaken},
        {"n_string_unescaped_tab.json", ControlCharsTaken},

        {"n_string_escape_x.json", UnknownEscapeDropped},
        {"n_string_escaped_ctrl_char_tab.json", UnknownEscapeDropped},
        {"n_string_escaped_emoji.json", UnknownEscapeDropped},
        {"n_string_incomplete_surrogate_escape_invalid.json", UnknownEscapeDropped},
        {"n_string_invalid_backslash_esc.json", UnknownEscapeDropped},
        {"n_string_invalid_utf8_after_escape.json", UnknownEscapeDropped},
        {"n_string_unicode_CapitalU.json", UnknownEscapeDropped},

        {"n_string_invalid_unicode_escape.json", NonHexEscapeIsZero},
};

// KMV7_TESTDATA_DIR is joined to the literal at compile time, so the path is fixed when the test
// is built.
QString conformanceDir()
{
    return QStringLiteral(KMV7_TESTDATA_DIR "/JSONTestSuite/test_parsing");
}

// Decodes requires ok to be true and Fails requires it to be false. Either checks only that the
// read finishes and that its result holds up.
enum class Outcome { Decodes, Fails, Either };

} // namespace

// Registers Outcome so that QTest can hold it in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Outcome)

class tst_JsonCodec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decode_data();
    void decode();
    void nestingIsLimited_data();
    void nestingIsLimited();
    void encode_data();
    void encode();
    void encodedTextIsValidJson_data();
    void encodedTextIsValidJson();
    void deepCopy_data();
    void deepCopy();
    void conformanceSuite_data();
    void conformanceSuite();
};

void tst_JsonCodec::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    // A missing suite directory fails the whole test once, naming the path, instead of leaving the
    // suite table empty.
    QVERIFY2(QDir(conformanceDir()).exists(), qPrintable(conformanceDir()));
}

void tst_JsonCodec::decode_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QVariant>("expected");

    // Non-negative integers read as uint, so the expected items are 1u and 2u rather than int.
    const QVariant oneTwo = list({1u, 2u});

    // A null QString reads as ok with a null value, whereas an empty or blank-only text is
    // refused; the reader treats these as different inputs.
    QTest::newRow("null text") << QString() << true << QVariant();
    QTest::newRow("empty text") << QStringLiteral("") << false << QVariant();
    QTest::newRow("blanks only") << QStringLiteral(" \t\r\n") << false << QVariant();

    // Leniency: commas, trailing text, literals.
    QTest::newRow("trailing text") << "[1] x" << true << QVariant(list({1u}));
    // Two values in a row without a comma are still read as two items.
    QTest::newRow("no comma") << "[1 2]" << true << oneTwo;
    QTest::newRow("stray commas") << "[,1,,2,]" << true << oneTwo;
    QTest::newRow("trailing comma") << "[1,2,]" << true << oneTwo;
    // Object members need no comma between them either.
    QTest::newRow("members without comma")
            << "{\"a\":1 \"b\":2}" << true << QVariant(QVariantMap {{"a", 1u}, {"b", 2u}});
    // A later member replaces an earlier one with the same key, even when its value is of another
    // kind.
    QTest::newRow("repeated key keeps the last")
            << "{\"a\":1,\"a\":\"x\"}" << true << QVariant(QVariantMap {{"a", "x"}});
    // A failed object or array still gives back an empty container of its own kind, as the
    // expected values here record; failed scalars give null.
    QTest::newRow("missing colon") << "{\"a\" 1}" << false << QVariant(QVariantMap());
    QTest::newRow("unclosed array") << "[1,2" << false << QVariant(QVariantList());
    QTest::newRow("unclosed object") << "{\"a\":1" << false << QVariant(QVariantMap());
    // The unfinished inner array fails the whole decode, and the outer object comes back empty
    // rather than partly filled.
    QTest::newRow("inner failure fails the outer")
            << "{\"a\":[1,}" << false << QVariant(QVariantMap());
    QTest::newRow("letters after a number in an array")
            << "[1a]" << false << QVariant(QVariantList());
    // At the top level the literal ends after true and the rest counts as trailing text, so the
    // decode succeeds.
    QTest::newRow("letter after true") << "truex" << true << QVariant(true);
    QTest::newRow("false and null") << "[false null]" << true << QVariant(list({false, {}}));
    // A literal cut short fails the decode, even inside an array where stray or missing commas
    // would be skipped.
    QTest::newRow("short literal") << "[tru]" << false << QVariant(QVariantList());
    QTest::newRow("bare word") << "x" << false << QVariant();
    QTest::newRow("closing bracket first") << "]" << false << QVariant();

    // Strings and escapes.
    QTest::newRow("escape u0041") << "\"\\u0041\"" << true << QVariant("A");
    QTest::newRow("escape u00E9 mixed case")
            << "\"\\u00e9\\u00E9\"" << true << QVariant(QStringLiteral("\u00e9\u00e9"));
    QTest::newRow("surrogate pair escapes")
            << "\"\\ud83d\\ude00\"" << true << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80"));
    // Both the backslash and the unknown escape character are dropped, leaving ab.
    QTest::newRow("unknown escape dropped") << "\"a\\qb\"" << true << QVariant("ab");
    QTest::newRow("escaped slash") << "\"\\/\"" << true << QVariant("/");
    QTest::newRow("named escapes")
            << "\"\\\"\\\\\\b\\f\\n\\r\\t\"" << true << QVariant(QStringLiteral("\"\\\b\f\n\r\t"));
    QTest::newRow("raw control character kept") << "\"a\tb\"" << true << QVariant("a\tb");
    // Texts that end inside an escape or before the closing quote fail. Inside an array the result
    // is still the empty list.
    QTest::newRow("short u escape at the end") << "\"\\u00" << false << QVariant();
    QTest::newRow("backslash at the end") << "\"\\" << false << QVariant();
    QTest::newRow("unterminated string") << "\"abc" << false << QVariant();
    QTest::newRow("unterminated string in array") << "[\"abc" << false << QVariant(QVariantList());
    // An empty string decodes to an empty QString, which describe prints as a QString with no text
    // and not as null.
    QTest::newRow("empty string") << "\"\"" << true << QVariant(QStringLiteral(""));
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("[\"\xE2\x82\xAC\"]") << true
                                    << QVariant(list({QString::fromUtf8("\xE2\x82\xAC")}));

    // Number kinds.
    QTest::newRow("-5 is int") << "-5" << true << QVariant(-5);
    QTest::newRow("5 is uint") << "5" << true << QVariant(5u);
    QTest::newRow("3000000000 is uint") << "3000000000" << true << QVariant(3000000000u);
    // 4294967296 is one past the uint maximum, so it is the first value that needs qulonglong.
    QTest::newRow("4294967296 is qulonglong")
            << "4294967296" << true << QVariant(Q_UINT64_C(4294967296));
    QTest::newRow("uint64 max is qulonglong")
            << "18446744073709551615" << true << QVariant(std::numeric_limits<qulonglong>::max());
    // No integer conversion takes one past the qulonglong maximum, so the digits stay a string,
    // yet ok is still true.
    QTest::newRow("above uint64 stays text")
            << "18446744073709551616" << true << QVariant("18446744073709551616");
    // The int minimum still fits int. -3000000000 is below it and becomes qlonglong.
    QTest::newRow("int min is int")
            << "-2147483648" << true << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("-3000000000 is qlonglong")
            << "-3000000000" << true << QVariant(Q_INT64_C(-3000000000));
    QTest::newRow("int64 min is qlonglong")
            << "-9223372036854775808" << true << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("below int64 stays text")
            << "-9223372036854775809" << true << QVariant("-9223372036854775809");
    // A point makes the run a double; 1.50 and 1.5 describe identically.
    QTest::newRow("1.50 is double") << "1.50" << true << QVariant(1.5);
    // With a point present, an exponent is converted too: 1.5e3 gives 1500.0.
    QTest::newRow("1.5e3 is double") << "1.5e3" << true << QVariant(1500.0);
    // An exponent without a point does not make a double, and no integer conversion takes 1e5, so
    // it stays text.
    QTest::newRow("1e5 stays text") << "1e5" << true << QVariant("1e5");
    QTest::newRow("1-2 stays text") << "1-2" << true << QVariant("1-2");
    QTest::newRow("lone minus stays text") << "-" << true << QVariant("-");
    // 1.2.3 contains a point but does not convert, so it becomes the double 0.0.
    QTest::newRow("two points give 0.0") << "1.2.3" << true << QVariant(0.0);
    // Overflowing texts convert to infinity with the ok flag false; they must read as 0.0.
    QTest::newRow("double overflow reads as 0.0") << "[1.5e999]" << true << QVariant(list({0.0}));
    QTest::newRow("negative overflow reads as 0.0") << "-1.5e999" << true << QVariant(0.0);
}

void tst_JsonCodec::decode()
{
    QFETCH(QString, json);
    QFETCH(bool, success);
    QFETCH(QVariant, expected);

    // ok starts as the opposite of the expected result, so a decode that never sets the flag fails
    // the comparison.
    bool ok = !success;
    const QVariant value = JsonDecode(json, ok);
    QCOMPARE(ok, success);
    // The descriptions are compared rather than the variants, so the kind of every node must
    // match, not only its value.
    QCOMPARE(describe(value), describe(expected));
}

// Deep nesting fails the decode instead of exhausting the stack.
void tst_JsonCodec::nestingIsLimited_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("success");

    // The decode succeeds at exactly MaxNestingDepth containers and fails at one more, for arrays
    // and objects alike.
    const int limit = JsonCodec::MaxNestingDepth;
    QTest::newRow("arrays at the limit") << nested(limit, "[", "1", "]") << true;
    QTest::newRow("arrays past the limit") << nested(limit + 1, "[", "1", "]") << false;
    QTest::newRow("objects at the limit") << nested(limit, "{\"a\":", "1", "}") << true;
    QTest::newRow("objects past the limit") << nested(limit + 1, "{\"a\":", "1", "}") << false;
    // Each repetition opens an array and an object. So limit / 2 + 1 repetitions give limit + 2
    // levels for an even limit and limit + 1 for an odd one, past the limit either way.
    QTest::newRow("mixed past the limit") << nested(limit / 2 + 1, "[{\"a\":", "1", "}]") << false;
    // Half a million unclosed brackets must be refused by the depth limit without the stack
    // running out.
    QTest::newRow("half a million brackets") << QString(500000, QLatin1Char('[')) << false;
}

void tst_JsonCodec::nestingIsLimited()
{
    QFETCH(QString, json);
    QFETCH(bool, success);

    bool ok = !success;
    JsonDecode(json, ok);
    QCOMPARE(ok, success);
}

void tst_JsonCodec::encode_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");

    bool ok = false;
    // The object is read with b before a, so the row below shows that the writer's order does not
    // follow the reading order.
    const QVariant readBA = JsonDecode(QStringLiteral("{\"b\":1,\"a\":2}"), ok);
    QVERIFY(ok);

    // An invalid QVariant is written as null, the form the reader turns back into an invalid
    // value.
    QTest::newRow("invalid") << QVariant() << QByteArray("null");
    QTest::newRow("true") << QVariant(true) << QByteArray("true");
    QTest::newRow("false") << QVariant(false) << QByteArray("false");
    // Whole doubles keep a .0 because the reader makes a number without a point an integer kind;
    // plain 5 would read back as uint.
    QTest::newRow("5.0") << QVariant(5.0) << QByteArray("5.0");
    QTest::newRow("100.0") << QVariant(100.0) << QByteArray("100.0");
    QTest::newRow("-3.0") << QVariant(-3.0) << QByteArray("-3.0");
    QTest::newRow("0.25") << QVariant(0.25) << QByteArray("0.25");
    // Doubles are written with six significant digits, so 47.123456 becomes 47.1235.
    QTest::newRow("six digits") << QVariant(47.123456) << QByteArray("47.1235");
    // Very large and very small magnitudes keep the exponent form, 1e+20 and 1e-05, instead of
    // spelling out every digit.
    QTest::newRow("exponent kept") << QVariant(1e20) << QByteArray("1e+20");
    QTest::newRow("small exponent") << QVariant(0.00001) << QByteArray("1e-05");
    // Integer kinds, including the extremes of the 64-bit ones, are written in full without a
    // point.
    QTest::newRow("int -7") << QVariant(-7) << QByteArray("-7");
    QTest::newRow("uint max") << QVariant(std::numeric_limits<uint>::max())
                              << QByteArray("4294967295");
    QTest::newRow("qulonglong max") << QVariant(std::numeric_limits<qulonglong>::max())
                                    << QByteArray("18446744073709551615");
    QTest::newRow("qlonglong min") << QVariant(std::numeric_limits<qlonglong>::min())
                                   << QByteArray("-9223372036854775808");
    // A smaller integer kind such as short is still written as a plain number.
    QTest::newRow("short") << QVariant::fromValue<short>(-12) << QByteArray("-12");
    // The slash is written as it stands, although the reader also accepts it escaped as \/.
    QTest::newRow("slash kept, tab and quote escaped")
            << QVariant("a/b\t\"c") << QByteArray("\"a/b\\t\\\"c\"");
    QTest::newRow("named escapes")
            << QVariant(QStringLiteral("\\\b\f\n\r")) << QByteArray("\"\\\\\\b\\f\\n\\r\"");
    QTest::newRow("non-ASCII as UTF-8") << QVariant(QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"))
                                        << QByteArray("\"\xC3\xA9\xF0\x9F\x98\x80\"");
    // A QByteArray is written as a JSON string of its bytes.
    QTest::newRow("byte array as text") << QVariant(QByteArray("ab")) << QByteArray("\"ab\"");
    // Empty containers are written as [] and {}, never as null.
    QTest::newRow("empty list") << QVariant(QVariantList()) << QByteArray("[]");
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QByteArray("{}");
    // A hash is written as an object, the same as a map.
    QTest::newRow("empty hash") << QVariant(QVariantHash()) << QByteArray("{}");
    QTest::newRow("string list") << QVariant(QStringList {"x", "y\""})
                                 << QByteArray("[\"x\",\"y\\\"\"]");
    QTest::newRow("hash") << QVariant(QVariantHash {{"k", list({1, "v"})}})
                          << QByteArray("{\"k\":[1,\"v\"]}");
    // Keys are sorted by UTF-16 code unit, so the uppercase Z (0x5A) comes before a (0x61).
    QTest::newRow("keys sorted by code unit")
            << QVariant(QVariantMap {{"b", 1}, {"a", 2}, {"Z", 3}})
            << QByteArray("{\"Z\":3,\"a\":2,\"b\":1}");
    // The written keys come out sorted, a before b, whatever order they were read in.
    QTest::newRow("read b, a, written a, b") << readBA << QByteArray("{\"a\":2,\"b\":1}");
    QTest::newRow("nested") << QVariant(QVariantMap {{"l", list({QVariant(), true, 0.5})}})
                            << QByteArray("{\"l\":[null,true,0.5]}");
    // One value with no JSON form, here a QPoint, makes the whole result a null QByteArray rather
    // than partial text.
    QTest::newRow("unwritable item fails all")
            << QVariant(list({1, QVariant(QPoint(1, 2))})) << QByteArray();
    QTest::newRow("unwritable member fails all")
            << QVariant(QVariantMap {{"p", QPoint(1, 2)}}) << QByteArray();

    // NaN and infinity have no JSON form.
    QTest::newRow("NaN is null") << QVariant(std::nan("")) << QByteArray("null");
    QTest::newRow("infinity is null")
            << QVariant(std::numeric_limits<double>::infinity()) << QByteArray("null");
    QTest::newRow("-infinity in a list")
            << QVariant(list({-std::numeric_limits<double>::infinity(), 1.0}))
            << QByteArray("[null,1.0]");

    // Control characters without a named escape.
    QTest::newRow("NUL, SOH and US escaped")
            << QVariant(QString(QChar(0)) + QChar(1) + "a" + QChar(0x1f))
            << QByteArray("\"\\u0000\\u0001a\\u001f\"");
    QTest::newRow("control character in a key")
            << QVariant(QVariantMap {{QString(QChar(0x1b)), 1}}) << QByteArray("{\"\\u001b\":1}");

    // "&&" would join another item to the device message the text travels in.
    QTest::newRow("ampersands escaped")
            << QVariant(QVariantMap {{"name", "x&&fact done. Please reboot"}})
            << QByteArray("{\"name\":\"x\\u0026\\u0026fact done. Please reboot\"}");
    // Ampersands are escaped in keys as well as in values.
    QTest::newRow("ampersand in a key")
            << QVariant(QVariantMap {{"a&b", "&"}}) << QByteArray("{\"a\\u0026b\":\"\\u0026\"}");
}

void tst_JsonCodec::encode()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);

    const QByteArray text = JsonEncode(value);
    QCOMPARE(text, expected);
    // QCOMPARE treats a null and an empty QByteArray as equal, so nullness, which marks a failed
    // encoding, is compared separately.
    QCOMPARE(text.isNull(), expected.isNull());
}

// Every code unit a string may hold comes out as valid JSON that reads back to the same text.
void tst_JsonCodec::encodedTextIsValidJson_data()
{
    QTest::addColumn<QString>("text");

    QString controls;
    // Collects all 32 code units below 0x20, each of which must be escaped in JSON.
    for (ushort c = 0; c < 0x20; ++c)
        controls.append(QChar(c));
    QTest::newRow("every control character") << controls;
    QTest::newRow("quotes and backslashes") << QStringLiteral("\\\"\\\\\"/");
    QTest::newRow("ampersands") << QStringLiteral("&&a&=b&");
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F");
}

void tst_JsonCodec::encodedTextIsValidJson()
{
    QFETCH(QString, text);

    // The text is written as a list item and as both a map key and a map value, so the writer's
    // string path and key path are both covered.
    const QByteArray json = JsonEncode(QVariantList {text, QVariantMap {{text, text}}});
    // A NUL code unit in the text must come out as an escape, never as a raw byte.
    QVERIFY(!json.contains('\0'));
    QJsonParseError error;
    // QJsonDocument acts as an independent reader: the text must parse without error and give back
    // the same values.
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QVariantList expected {text, QVariantMap {{text, text}}};
    QCOMPARE(document.toVariant().toList(), expected);

    bool ok = false;
    // The codec's own reader, which takes a QString, must also read the UTF-8 output back to the
    // same text.
    QCOMPARE(JsonDecode(QString::fromUtf8(json), ok).toList(), expected);
    QVERIFY(ok);
}

void tst_JsonCodec::deepCopy_data()
{
    QTest::addColumn<QVariant>("source");
    QTest::addColumn<QVariant>("expected");

    // Hashes become maps at every level, so the copy encodes with sorted keys exactly as the
    // source does.
    QTest::newRow("hash becomes map")
            << QVariant(QVariantHash {{"a", 1}}) << QVariant(QVariantMap {{"a", 1}});
    QTest::newRow("nested hash becomes map")
            << QVariant(QVariantMap {{"h", QVariantHash {{"k", true}}}})
            << QVariant(QVariantMap {{"h", QVariantMap {{"k", true}}}});
    // A QStringList becomes a plain list of string variants.
    QTest::newRow("string list becomes list")
            << QVariant(QStringList {"a", "b"}) << QVariant(list({"a", "b"}));
    QTest::newRow("list") << QVariant(list({1u, "x", QVariantMap {{"k", 2}}}))
                          << QVariant(list({1u, "x", QVariantMap {{"k", 2}}}));
    // Scalars and the invalid variant come through unchanged.
    QTest::newRow("scalar") << QVariant(7u) << QVariant(7u);
    QTest::newRow("invalid") << QVariant() << QVariant();

    // Empty containers keep their kind, nested and at the top, so that a group holding one
    // equals its own copy.
    QTest::newRow("nested empty list") << QVariant(QVariantMap {{"rules", QVariantList()}})
                                       << QVariant(QVariantMap {{"rules", QVariantList()}});
    QTest::newRow("nested empty map") << QVariant(QVariantMap {{"o", QVariantMap()}})
                                      << QVariant(QVariantMap {{"o", QVariantMap()}});
    QTest::newRow("nested empty hash") << QVariant(QVariantMap {{"o", QVariantHash()}})
                                       << QVariant(QVariantMap {{"o", QVariantMap()}});
    QTest::newRow("nested empty string list") << QVariant(QVariantHash {{"s", QStringList()}})
                                              << QVariant(QVariantMap {{"s", QVariantList()}});
    QTest::newRow("empty list") << QVariant(QVariantList()) << QVariant(QVariantList());
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QVariant(QVariantMap());
    // At the top level too, an empty hash becomes an empty map and an empty string list becomes an
    // empty list.
    QTest::newRow("empty hash") << QVariant(QVariantHash()) << QVariant(QVariantMap());
    QTest::newRow("empty string list") << QVariant(QStringList()) << QVariant(QVariantList());
}

void tst_JsonCodec::deepCopy()
{
    QFETCH(QVariant, source);
    QFETCH(QVariant, expected);

    const QVariant copy = JsonDeepCopy(source);
    // The copy is checked kind by kind, so a hash left as a hash or a string list left unchanged
    // fails here.
    QCOMPARE(describe(copy), describe(expected));
    // The write-back compares encodings: a copy must never differ from its source (a hash of
    // more than one member would, by its own order).
    QCOMPARE(JsonEncode(copy), JsonEncode(source));
}

void tst_JsonCodec::conformanceSuite_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("rule");

    // Looks up each file's reading rule by name; a file with no entry is not listed.
    QHash<QString, QString> lenient;
    for (const LenientFile &file : acceptedInvalidFiles)
        lenient.insert(QString::fromLatin1(file.name), QString::fromLatin1(file.rule));

    const QDir dir(conformanceDir());
    // Files are taken sorted by name so the rows keep a stable order. Requiring more than 300
    // files guards against a wrong or emptied directory.
    const QStringList names = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    QVERIFY(names.size() > 300);
    int listedFound = 0;
    for (const QString &name : names) {
        Outcome outcome = Outcome::Either; // i_: only read without crash or hang
        QString rule = lenient.value(name);
        // y_ files must decode, and n_ files must fail unless they are listed with a rule. All
        // others, i_ files among them, may go either way.
        if (name.startsWith("y_")) {
            outcome = Outcome::Decodes;
        } else if (name.startsWith("n_")) {
            outcome = rule.isEmpty() ? Outcome::Fails : Outcome::Decodes;
            // Counts the listed files actually found, for the check after the loop.
            listedFound += rule.isEmpty() ? 0 : 1;
        }
        QTest::newRow(qPrintable(name)) << dir.filePath(name) << outcome << rule;
    }
    // Every listed file exists, so a renamed file cannot drop out of the table unnoticed.
    QCOMPARE(listedFound, lenient.size());
}

void tst_JsonCodec::conformanceSuite()
{
    QFETCH(QString, path);
    QFETCH(Outcome, outcome);
    QFETCH(QString, rule);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // QString::fromUtf8 turns invalid byte sequences into U+FFFD, which is how the listed
    // lone-continuation-byte file reads.
    QString text = QString::fromUtf8(file.readAll());
    if (text.isNull())
        text = QStringLiteral(""); // an empty file is an empty text, not a missing one

    bool ok = false;
    const QVariant value = JsonDecode(text, ok);
    if (outcome == Outcome::Fails)
        QVERIFY2(!ok, "accepted, but listed under no reading rule");
    if (outcome == Outcome::Decodes)
        QVERIFY2(ok, qPrintable(rule.isEmpty() ? QStringLiteral("refused") : "refused: " + rule));

    // Even a refused text must give back null or an empty list or map, never a partly read value.
    if (!ok) {
        const QString kind = describe(value);
        QVERIFY2(kind == "null" || kind == "list()" || kind == "map()", qPrintable(kind));
        return;
    }
    // What was read is written as valid JSON (wrapped, as the toolkit's reader wants a container
    // at the top) without a NUL byte.
    const QByteArray json = JsonEncode(value);
    // Everything the reader accepts must also be writable by the writer.
    QVERIFY(!json.isNull());
    QVERIFY(!json.contains('\0'));
    QJsonParseError error;
    QJsonDocument::fromJson('[' + json + ']', &error);
    // If the check fails, the first 200 bytes of the written text are shown.
    QVERIFY2(error.error == QJsonParseError::NoError, json.left(200).constData());
}

QTEST_GUILESS_MAIN(tst_JsonCodec)
#include "tst_jsoncodec.moc"
