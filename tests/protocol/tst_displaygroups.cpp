// The display groups: LCD corner word, the two Leq objects and the external display.
#include "ckmv7_settings.h"
#include "modeldriver.h"
#include "logcapture.h"
#include "signalrecorder.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ModelDriver;

namespace {

const QString LeqReply = QStringLiteral(
        R"(display=*&settings=[{"max":90,"filter":"c","timeunit":"m","timespan":15},)"
        R"({"max":95,"filter":"a","timeunit":"s","timespan":60}])");
const QString Leq1Written =
        QStringLiteral(R"({"filter":"c","max":90,"timespan":15,"timeunit":"m"})");
const QString Leq2Written =
        QStringLiteral(R"({"filter":"a","max":95,"timespan":60,"timeunit":"s"})");

const QString ExternalReply =
        QStringLiteral(R"j(display=*&external={"type":"KMV-R20","large":"dB(C)","bar":"Slow VU",)j"
                       R"("small_left":"Leq1","small_right":"Leq2"})");
const QString ExternalWritten = QStringLiteral(
        R"j(display=*&external={"bar":"Slow VU","large":"dB(C)","small_left":"Leq1",)j"
        R"("small_right":"Leq2","type":"KMV-R20"})");

const QStringList LeqSignals = {
        "Leq1MaxLevelChanged", "Leq1FilterChanged", "Leq1TimeUnitChanged", "Leq1TimeSpanChanged",
        "Leq2MaxLevelChanged", "Leq2FilterChanged", "Leq2TimeUnitChanged", "Leq2TimeSpanChanged",
};
const QStringList ExternalSignals = {"TypeChanged", "LargeChanged", "BarChanged", "LeftChanged",
                                     "RightChanged"};

// Records "<signal> <value>" for every emission of the model's one-int signals, in order.
class IntSignals : public QObject
{
    Q_OBJECT

public:
    // Connects every signal that the model class itself declares (QObject's own methods are
    // skipped by starting at its method count) and that takes exactly one int argument. All of
    // them go to the one record slot, so the list holds emissions from all such signals in the
    // order they happened.
    explicit IntSignals(cKMV7_Settings &model)
    {
        const QMetaObject *meta = model.metaObject();
        // record is looked up by its normalized signature, so renaming it or changing its
        // parameter breaks every connection made below.
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record(int)"));
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 1
                && method.parameterType(0) == QMetaType::Int)
                connect(&model, method, this, slot);
        }
    }
    QStringList values;

private slots:
    void record(int value)
    {
        // sender() and senderSignalIndex() are valid only while record runs as a slot, so the
        // signal's name has to be read here, not later.
        values << QStringLiteral("%1 %2")
                          .arg(QString::fromLatin1(
                                  sender()->metaObject()->method(senderSignalIndex()).name()))
                          .arg(value);
    }
};

} // namespace

class tst_DisplayGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cornerReply_data();
    void cornerReply();
    void cornerSetters_data();
    void cornerSetters();
    void badCornerReplyChangesNothing();

    void leqReply_data();
    void leqReply();
    void leqReplyElementCount();
    void badLeqReplyKeepsTheEdit_data();
    void badLeqReplyKeepsTheEdit();
    void leqSetters_data();
    void leqSetters();

    void externalReply_data();
    void externalReply();
    void externalSetters_data();
    void externalSetters();
    void missingKeysAreNotAdded();
};

void tst_DisplayGroups::initTestCase()
{
    // Every test uses the C locale, so no number formatting or parsing in the model or the helpers
    // depends on the machine's locale.
    QLocale::setDefault(QLocale::c());
}

// The corner word packs four byte codes, lowest byte first: top left, top right, bottom left,
// bottom right. In the rows, codes 10 to 16 are shown as indexes 7 to 13, and codes 0 to 9 keep
// their value. For example, 0x0a0b0201 gives top left 1, top right 2, bottom left 0x0b = 11 minus
// 3 = 8, and bottom right 0x0a = 10 minus 3 = 7.
void tst_DisplayGroups::cornerReply_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("1, 2, 11, 10") << "0x0a0b0201"
                                  << QStringList {"LcdTopLeftChanged 1", "LcdTopRightChanged 2",
                                                  "LcdBottomLeftChanged 8",
                                                  "LcdBottomRightChanged 7"};
    QTest::newRow("13 to 16") << "0x100f0e0d"
                              << QStringList {"LcdTopLeftChanged 10", "LcdTopRightChanged 11",
                                              "LcdBottomLeftChanged 12",
                                              "LcdBottomRightChanged 13"};
    // A word without the 0x prefix is read the same way.
    QTest::newRow("unused codes 7 to 9 keep their number")
            << "09070800"
            << QStringList {"LcdTopLeftChanged 0", "LcdTopRightChanged 8", "LcdBottomLeftChanged 7",
                            "LcdBottomRightChanged 9"};
    // Code 17 (0x11) produces no top-left signal, while the other three corners still report 0.
    QTest::newRow("17 in the top left")
            << "0x00000011"
            << QStringList {"LcdTopRightChanged 0", "LcdBottomLeftChanged 0",
                            "LcdBottomRightChanged 0"};
    // Code 255 in the highest byte produces no bottom-right signal.
    QTest::newRow("255 in the bottom right")
            << "0xff050403"
            << QStringList {"LcdTopLeftChanged 3", "LcdTopRightChanged 4",
                            "LcdBottomLeftChanged 5"};
}

void tst_DisplayGroups::cornerReply()
{
    QFETCH(QString, word);
    QFETCH(QStringList, emitted);

    cKMV7_Settings model;
    IntSignals recorded(model);
    feed(model, "display=*&all=" + word);
    QCOMPARE(recorded.values, emitted);
    // Reading a reply on its own leaves nothing to write back.
    QCOMPARE(writeBack(model), QStringList());
}

// This is the reverse of cornerReply: indexes 7 to 13 are written as codes 10 to 16. The other
// three bytes stay at the 0x01 the test's reply set, so every row changes only one byte.
void tst_DisplayGroups::cornerSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("top left 7 is 10")
            << QByteArray("setLcdTopLeft") << 7 << QStringList {"display=*&all=0x0101010a"};
    QTest::newRow("top left 13 is 16")
            << QByteArray("setLcdTopLeft") << 13 << QStringList {"display=*&all=0x01010110"};
    QTest::newRow("top left 6 is 6")
            << QByteArray("setLcdTopLeft") << 6 << QStringList {"display=*&all=0x01010106"};
    // Setting the value the corner already has leaves nothing to write.
    QTest::newRow("top left unchanged") << QByteArray("setLcdTopLeft") << 1 << QStringList();
    QTest::newRow("top right 0") << QByteArray("setLcdTopRight") << 0
                                 << QStringList {"display=*&all=0x01010001"};
    QTest::newRow("bottom left 10 is 13")
            << QByteArray("setLcdBottomLeft") << 10 << QStringList {"display=*&all=0x010d0101"};
    QTest::newRow("bottom right 8 is 11")
            << QByteArray("setLcdBottomRight") << 8 << QStringList {"display=*&all=0x0b010101"};
}

void tst_DisplayGroups::cornerSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, index);
    QFETCH(QStringList, written);

    cKMV7_Settings model;
    feed(model, "display=*&all=0x01010101");
    callWith(model, slot, index);
    QCOMPARE(writeBack(model), written);
}

void tst_DisplayGroups::badCornerReplyChangesNothing()
{
    cKMV7_Settings model;
    feed(model, "display=*&all=0x01010101");
    callWith(model, "setLcdTopLeft", 2);

    IntSignals recorded(model);
    LogCapture log;
    // "0x123456789" has nine hex digits, more than a 32-bit word holds. The empty word fails as
    // well, so each of the three feeds logs one conversion failure.
    for (const char *word : {"0xzz", "0x123456789", ""})
        feed(model, QStringLiteral("display=*&all=") + word);
    QCOMPARE(recorded.values, QStringList());
    // No signal is emitted, so a failed word does not overwrite the corners.
    QCOMPARE(log.count("cKMV7_Settings::UpdateDisplayAll-> conversion to uint failed"), 3);
    // Still armed, and the edit is still there.
    QCOMPARE(writeBack(model), QStringList {"display=*&all=0x01010102"});
}

// In the rows, filter a is 0, c is 1 and anything else, including "A" or a missing key, is 2. Time
// unit s is 0 and anything else, including "S", "h" or missing, is 1. A missing max or timespan
// reads as 0.
void tst_DisplayGroups::leqReply_data()
{
    QTest::addColumn<QString>("leq1");
    QTest::addColumn<QStringList>("emitted"); // Leq1 max, filter, time unit, time span

    QTest::newRow("a, seconds") << R"({"max":90,"filter":"a","timeunit":"s","timespan":15})"
                                << QStringList {"90", "0", "0", "15"};
    QTest::newRow("c, minutes") << R"({"max":80,"filter":"c","timeunit":"m","timespan":5})"
                                << QStringList {"80", "1", "1", "5"};
    QTest::newRow("f") << R"({"filter":"f","timeunit":"s"})" << QStringList {"0", "2", "0", "0"};
    QTest::newRow("A is not a") << R"({"filter":"A","timeunit":"S"})"
                                << QStringList {"0", "2", "1", "0"};
    QTest::newRow("h is minutes") << R"({"filter":"x","timeunit":"h"})"
                                  << QStringList {"0", "2", "1", "0"};
    // All four Leq1 signals are still emitted for an empty object, each with its fallback value.
    QTest::newRow("empty") << "{}" << QStringList {"0", "2", "1", "0"};
}

void tst_DisplayGroups::leqReply()
{
    QFETCH(QString, leq1);
    QFETCH(QStringList, emitted);

    cKMV7_Settings model;
    IntSignals recorded(model);
    feed(model,
         "display=*&settings=[" + leq1
                 + R"(,{"max":95,"filter":"c","timeunit":"m",)"
                   R"("timespan":60}])");
    QStringList expected;
    // Leq2 is the same in every row: max 95, filter c (1), minutes (1), span 60. Its four values
    // are appended after Leq1's and zipped with LeqSignals, so the expected list depends on the
    // signal order kept by that constant.
    for (int i = 0; i < LeqSignals.size(); ++i)
        expected << LeqSignals.at(i) + ' ' + (emitted + QStringList {"95", "1", "1", "60"}).at(i);
    QCOMPARE(recorded.values, expected);
    QCOMPARE(writeBack(model), QStringList());
}

// The first element is Leq1, the second Leq2, more are ignored. A reply without both is
// unreadable (see badLeqReplyKeepsTheEdit).
void tst_DisplayGroups::leqReplyElementCount()
{
    cKMV7_Settings model;
    feed(model, LeqReply);
    IntSignals recorded(model);

    // The third element produces no signals: exactly eight are recorded, four for each Leq object.
    feed(model, R"(display=*&settings=[{"max":1},{"max":2},{"max":3}])");
    QCOMPARE(recorded.values.at(0), QStringLiteral("Leq1MaxLevelChanged 1"));
    QCOMPARE(recorded.values.at(4), QStringLiteral("Leq2MaxLevelChanged 2"));
    QCOMPARE(recorded.values.size(), 8);
    QCOMPARE(writeBack(model), QStringList());
    callWith(model, "setLeq2TimeSpan", 9);
    // Both objects are written with only the keys this reply held plus the edited one, so
    // {"max":1} comes back without filter, time unit or span.
    QCOMPARE(writeBack(model),
             QStringList {R"(display=*&settings=[{"max":1},{"max":2,"timespan":9}])"});
}

// The first four rows are not a list of two objects. The last two hold a nested object or list
// where a plain value is expected, and those are refused as well.
void tst_DisplayGroups::badLeqReplyKeepsTheEdit_data()
{
    QTest::addColumn<QString>("payload");

    QTest::newRow("object") << R"({"max":1})";
    QTest::newRow("numbers") << "[1,2]";
    QTest::newRow("second is not an object") << R"([{"max":1},"Leq2"])";
    QTest::newRow("not json") << "[{";
    // Without both halves the write-back would send the other one as the page started with it.
    QTest::newRow("empty list") << "[]";
    QTest::newRow("one object") << R"([{"max":70}])";
    QTest::newRow("a value that is an object") << R"([{"max":90},{"max":95,"timeunit":{"m":1}}])";
    QTest::newRow("a value that is a list") << R"([{"timespan":[20]},{"max":95}])";
}

// An unusable reply is ignored; the page's unsaved edit survives it, and nothing else than what
// the device reported before is written with it.
void tst_DisplayGroups::badLeqReplyKeepsTheEdit()
{
    QFETCH(QString, payload);

    cKMV7_Settings model;
    feed(model, LeqReply);
    callWith(model, "setLeq1MaxLevel", 99);
    // SignalRecorder is created after the edit, so it records only what the bad reply causes; no
    // signal of any type is expected.
    SignalRecorder recorder(&model);
    LogCapture log;
    feed(model, "display=*&settings=" + payload);
    QCOMPARE(recorder.names(), QStringList());
    QCOMPARE(log.messages(),
             QStringList {"cKMV7_Settings::UpdateDisplaySettings -> json array error"});
    QCOMPARE(writeBack(model),
             QStringList {"display=*&settings=[" + QString(Leq1Written).replace("90", "99") + ','
                          + Leq2Written + ']'});
}

// Out-of-range values fall back in the rows: filter 7 is written as a, time unit 3 as m, and time
// unit -1 as s.
void tst_DisplayGroups::leqSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("leq1");
    QTest::addColumn<QString>("leq2");

    // These snippets are the exact key and value text inside Leq1Written and Leq2Written, so each
    // replace swaps one field.
    const QString c = QStringLiteral(R"("filter":"c")");
    const QString a = QStringLiteral(R"("filter":"a")");
    const QString m = QStringLiteral(R"("timeunit":"m")");
    const QString s = QStringLiteral(R"("timeunit":"s")");
    QTest::newRow("max") << QByteArray("setLeq1MaxLevel") << 80
                         << QString(Leq1Written).replace("90", "80") << Leq2Written;
    QTest::newRow("filter 0 is a") << QByteArray("setLeq1Filter") << 0
                                   << QString(Leq1Written).replace(c, a) << Leq2Written;
    QTest::newRow("filter 2 is f")
            << QByteArray("setLeq1Filter") << 2
            << QString(Leq1Written).replace(c, R"("filter":"f")") << Leq2Written;
    QTest::newRow("filter 7 is a") << QByteArray("setLeq1Filter") << 7
                                   << QString(Leq1Written).replace(c, a) << Leq2Written;
    QTest::newRow("filter 1 is c") << QByteArray("setLeq2Filter") << 1 << Leq1Written
                                   << QString(Leq2Written).replace(a, c);
    QTest::newRow("time unit 0 is s") << QByteArray("setLeq1TimeUnit") << 0
                                      << QString(Leq1Written).replace(m, s) << Leq2Written;
    QTest::newRow("time unit 3 is m") << QByteArray("setLeq2TimeUnit") << 3 << Leq1Written
                                      << QString(Leq2Written).replace(s, m);
    // Leq2 is already in seconds, so -1 changes nothing and this row expects nothing to be
    // written.
    QTest::newRow("time unit -1 is s")
            << QByteArray("setLeq2TimeUnit") << -1 << Leq1Written << Leq2Written;
    QTest::newRow("time span") << QByteArray("setLeq2TimeSpan") << 30 << Leq1Written
                               << QString(Leq2Written).replace("60", "30");
}

// Either object's edit sends both.
void tst_DisplayGroups::leqSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, value);
    QFETCH(QString, leq1);
    QFETCH(QString, leq2);

    cKMV7_Settings model;
    feed(model, LeqReply);
    callWith(model, slot, value);
    // A row whose expected objects equal the first reply's expects an empty write-back; any other
    // row expects one line holding both objects.
    const bool changed = leq1 != Leq1Written || leq2 != Leq2Written;
    QCOMPARE(writeBack(model),
             changed ? QStringList {"display=*&settings=[" + leq1 + ',' + leq2 + ']'}
                     : QStringList());
}

void tst_DisplayGroups::externalReply_data()
{
    QTest::addColumn<QString>("json");
    // type, large, bar, left, right as the page is shown them; empty: refused
    QTest::addColumn<QStringList>("indexes");
    QTest::addColumn<bool>("written"); // the user's type goes out at the next save

    // The user's type (3, "KMV-X9") stays over the reply.
    QTest::newRow("R20") << ExternalReply.section('=', 2) << QStringList {"3", "1", "1", "2", "3"}
                         << true;
    // Large Leq2 is 3, bar Leq2 is 4, small_left dB(A) is 0 and small_right dB(C) is 1. The type
    // signal still reports the user's 3.
    QTest::newRow("R30") << R"j({"type":"KMV-R30","large":"Leq2","bar":"Leq2",)j"
                            R"j("small_left":"dB(A)","small_right":"dB(C)"})j"
                         << QStringList {"3", "3", "4", "0", "1"} << true;
    // Missing or unknown texts give 0, and "Reduction" gives bar 2. A type in another letter case
    // still does not replace the user's edit.
    QTest::newRow("other letter case and unknown texts")
            << R"({"type":"kmv-r30","bar":"Reduction","small_left":"Leq3"})"
            << QStringList {"3", "0", "2", "0", "0"} << true;
    // The device reports the user's value: nothing is left to write.
    QTest::newRow("X9") << R"({"type":"KMV-X9","bar":"Leq1","small_right":"Leq1"})"
                        << QStringList {"3", "0", "3", "0", "2"} << false;
    // The refused rows expect no signals, one json error in the log and the type edit still
    // pending.
    QTest::newRow("array") << R"(["KMV-R20"])" << QStringList() << true;
    QTest::newRow("null") << "null" << QStringList() << true;
    QTest::newRow("not json") << R"({"type")" << QStringList() << true;
}

// An accepted reply keeps an unsaved edit on top of what it reports, and a refused one leaves the
// edit as it is: either way the edit is written at the next save, unless the device reports it.
void tst_DisplayGroups::externalReply()
{
    QFETCH(QString, json);
    QFETCH(QStringList, indexes);
    QFETCH(bool, written);

    cKMV7_Settings model;
    feed(model, ExternalReply);
    // The type edit comes after the first reply and before the reply under test, so it is the
    // unsaved edit this test follows.
    callWith(model, "setType", 3);
    IntSignals recorded(model);
    LogCapture log;
    feed(model, "display=*&external=" + json);

    QStringList expected;
    for (int i = 0; i < indexes.size(); ++i)
        expected << ExternalSignals.at(i) + ' ' + indexes.at(i);
    QCOMPARE(recorded.values, expected);
    QCOMPARE(log.count("cKMV7_Settings::UpdateDisplayExternal -> json error"),
             indexes.isEmpty() ? 1 : 0);
    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), written ? 1 : 0);
    // The pending line must carry the user's type, whatever the reply reported for it.
    if (written)
        QVERIFY2(lines.first().contains(R"("type":"KMV-X9")"), qPrintable(lines.first()));
}

// Each row names the field text in ExternalWritten before the edit and what it becomes. Bar -1,
// like bar 5, is written as Fast VU, and type 4 is written as Disabled.
void tst_DisplayGroups::externalSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString type = QStringLiteral(R"("type":"KMV-R20")");
    const QString large = QStringLiteral(R"j("large":"dB(C)")j");
    const QString bar = QStringLiteral(R"("bar":"Slow VU")");
    QTest::newRow("type 2") << QByteArray("setType") << 2 << type << R"("type":"KMV-R30")";
    QTest::newRow("type 4") << QByteArray("setType") << 4 << type << R"("type":"Disabled")";
    QTest::newRow("large 3") << QByteArray("setLarge") << 3 << large << R"("large":"Leq2")";
    QTest::newRow("large 4") << QByteArray("setLarge") << 4 << large << R"j("large":"dB(A)")j";
    QTest::newRow("bar 4") << QByteArray("setBar") << 4 << bar << R"("bar":"Leq2")";
    QTest::newRow("bar 5") << QByteArray("setBar") << 5 << bar << R"("bar":"Fast VU")";
    QTest::newRow("bar -1") << QByteArray("setBar") << -1 << bar << R"("bar":"Fast VU")";
    QTest::newRow("left 0") << QByteArray("setLeft") << 0 << R"("small_left":"Leq1")"
                            << R"j("small_left":"dB(A)")j";
    QTest::newRow("right 1") << QByteArray("setRight") << 1 << R"("small_right":"Leq2")"
                             << R"j("small_right":"dB(C)")j";
}

void tst_DisplayGroups::externalSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, index);
    QFETCH(QString, before);
    QFETCH(QString, after);

    cKMV7_Settings model;
    feed(model, ExternalReply);
    // This guards the row itself: if before were not in ExternalWritten, the replace below would
    // do nothing and a wrong row could still pass.
    QVERIFY(ExternalWritten.contains(before));
    callWith(model, slot, index);
    // Only the edited field differs, and the keys keep the alphabetical order of ExternalWritten,
    // not the reply's order.
    QCOMPARE(writeBack(model), QStringList {QString(ExternalWritten).replace(before, after)});
}

// Keys the device did not send are not added by reading them for the signals.
void tst_DisplayGroups::missingKeysAreNotAdded()
{
    cKMV7_Settings model;
    feed(model, R"(display=*&settings=[{"max":70},{}])");
    feed(model, R"(display=*&external={"type":"KMV-X9"})");
    callWith(model, "setLeq2MaxLevel", 75);
    callWith(model, "setBar", 2);
    // The empty Leq2 object gains only the edited max, and the external object gains only bar next
    // to the type it was sent. The settings line comes before the external line.
    QCOMPARE(writeBack(model),
             (QStringList {R"(display=*&settings=[{"max":70},{"max":75}])",
                           R"(display=*&external={"bar":"Reduction","type":"KMV-X9"})"}));
}

// The tests run without a GUI application. The .moc include after this line provides the
// meta-object code for the two Q_OBJECT classes declared in this .cpp.
QTEST_GUILESS_MAIN(tst_DisplayGroups)
#include "tst_displaygroups.moc"
