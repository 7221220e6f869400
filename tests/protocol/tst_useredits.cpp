// What the user changed in a settings group against what the device reports: a reply never
// replaces an edit or a loaded value that the device has not reported back, and the model knows
// which changes the device has not reported back yet.
#include "ckmv7_settings.h"
#include "modeldriver.h"

#include <QtTest>

using namespace ModelDriver;

namespace {

const QString LimiterReply = QStringLiteral(
        R"(limiter=*&settings={"mode":0,"allowed_levels":{"a":90,"a_enabled":1,"c":100,)"
        R"("c_enabled":0},"input_threshold":-20,"output_att":0,"max_reduction":12,)"
        R"("mic_correction":0,"mic_sensitivity":473,"time_till_sanction":30,"sanc_time":60,)"
        R"("sanc_tamper":0,"sanc_enable":0,"expiry":20261231,"expiry_enable":0})");

QString timeSlotsReply(int firstReduction)
{
    QStringList entries;
    for (int day = 0; day < 7; ++day)
        entries << "70000" << QString::number(day == 0 ? firstReduction : 0) << "190000"
                << "5"
                << "230000"
                << "10";
    for (int day = 0; day < 7; ++day)
        entries << "-1";
    return QStringLiteral("timeslots=*&slots=[") + entries.join(',') + ']';
}

const QString BypassReply =
        QStringLiteral(R"(timeslots=*&_bypass=[{"ed":20301231,"en":1,"et":40000,"name":"New Year",)"
                       R"("sd":20301231,"st":200000,"ye":1}])");

// Calls a slot by name with the arguments a page's widget gives it.
void invoke(QObject &target, const QByteArray &slot, const QVariantList &args)
{
    QGenericArgument a[3];
    for (int i = 0; i < args.size() && i < 3; ++i)
        a[i] = QGenericArgument(args.at(i).typeName(), args.at(i).constData());
    QVERIFY2(QMetaObject::invokeMethod(&target, slot.constData(), Qt::DirectConnection, a[0], a[1],
                                       a[2]),
             slot.constData());
}

unsigned bit(cKMV7_Settings::SettingsGroup group)
{
    return 1u << group;
}

} // namespace

class tst_UserEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replyKeepsTheEdit_data();
    void replyKeepsTheEdit();
    void editOnTheWayOfTheWritesAnswer();
    void writeIsDoneWhenReported();
    void unreadableReplyKeepsTheEdit();
    void loadedValuesSurviveAReply();
    void newSessionDropsWhatWasNotReported();
};

void tst_UserEdits::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_UserEdits::replyKeepsTheEdit_data()
{
    QTest::addColumn<QString>("first"); // the device's report before the edit
    QTest::addColumn<QByteArray>("setter");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("second"); // the device's next report, before the write
    QTest::addColumn<QStringList>("written"); // what the next write holds

    QString laterLimiter = LimiterReply;
    laterLimiter.replace(R"("max_reduction":12)", R"("max_reduction":15)");
    QTest::newRow("limiter, nested")
            << LimiterReply << QByteArray("setMaximumLevelA") << QVariantList {95} << laterLimiter
            << QStringList {R"("a":95,)", R"("max_reduction":15,)"};
    QTest::newRow("limiter, the edited key reported otherwise")
            << LimiterReply << QByteArray("setMaxReduction") << QVariantList {9} << laterLimiter
            << QStringList {R"("max_reduction":9,)", R"("a":90,)"};
    QTest::newRow("display settings")
            << R"(display=*&settings=[{"max":90,"filter":"a","timeunit":"m","timespan":15},)"
               R"({"max":95,"filter":"c","timeunit":"s","timespan":60}])"
            << QByteArray("setLeq2MaxLevel") << QVariantList {99}
            << R"(display=*&settings=[{"max":80,"filter":"a","timeunit":"m","timespan":15},)"
               R"({"max":95,"filter":"c","timeunit":"s","timespan":60}])"
            << QStringList {R"({"filter":"a","max":80,)", R"({"filter":"c","max":99,)"};
    QTest::newRow("LCD corners") << "display=*&all=0x04030201" << QByteArray("setLcdTopLeft")
                                 << QVariantList {5} << "display=*&all=0x04030206"
                                 << QStringList {"display=*&all=0x04030205"};
    QTest::newRow("external display")
            << R"j(display=*&external={"type":"KMV-R20","large":"dB(A)","bar":"Fast VU",)j"
               R"("small_left":"Leq1","small_right":"Leq2"})"
            << QByteArray("setBar") << QVariantList {2}
            << R"j(display=*&external={"type":"KMV-R30","large":"dB(A)","bar":"Fast VU",)j"
               R"("small_left":"Leq1","small_right":"Leq2"})"
            << QStringList {R"("bar":"Reduction")", R"("type":"KMV-R30")"};
    QTest::newRow("time slots") << timeSlotsReply(0) << QByteArray("setTimeSlotCorrection")
                                << QVariantList {7, 2, 1} << timeSlotsReply(3)
                                << QStringList {"[70000,3,190000,5,", "190000,7,230000"};
    QTest::newRow("bypass row") << BypassReply << QByteArray("setBypassName")
                                << QVariantList {QString("Summer"), 0}
                                << QString(BypassReply).replace(R"("st":200000)", R"("st":210000)")
                                << QStringList {R"("name":"Summer")", R"("st":210000)"};
    QTest::newRow("bypass row added")
            << BypassReply << QByteArray("setBypassEnabled") << QVariantList {2, 1}
            << QString(BypassReply).replace(R"("st":200000)", R"("st":210000)")
            << QStringList {R"("st":210000)", R"(},{"ed":20210101,"en":1,)"};
    QTest::newRow("time zone")
            << R"(cfg=*&timezone={"std_name":"UTC","use_dst":0,"has_dst":1})"
            << QByteArray("setUseDst") << QVariantList {2}
            << R"(cfg=*&timezone={"std_name":"UTC","use_dst":0,"has_dst":1,"deviation":0})"
            << QStringList {R"("use_dst":1)", R"("deviation":0)"};
}

// The user edits a group the device has reported; the device reports the group again before the
// edit is written (the read-out asks the limiter twice, say). The page keeps the edit, and the
// write holds it together with what the second report changed.
void tst_UserEdits::replyKeepsTheEdit()
{
    QFETCH(QString, first);
    QFETCH(QByteArray, setter);
    QFETCH(QVariantList, args);
    QFETCH(QString, second);
    QFETCH(QStringList, written);

    cKMV7_Settings model;
    // The reported time zone sets the clock; the computer's clock is the device's here.
    model.setComputerClock([] { return QDateTime::fromSecsSinceEpoch(0); });
    feed(model, first);
    invoke(model, setter, args);
    QVERIFY(model.unconfirmedGroups() != 0);
    feed(model, second);

    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), 1);
    for (const QString &part : written)
        QVERIFY2(lines.first().contains(part), qPrintable(lines.first() + "\nlacks " + part));
}

// Two edits of one group, the second made while the device's answer to the write of the first is
// on its way: the answer holds the first, and the second goes out at the next save.
void tst_UserEdits::editOnTheWayOfTheWritesAnswer()
{
    cKMV7_Settings model;
    feed(model, LimiterReply);
    call(model, "setMaximumLevelA", Q_ARG(int, 95));
    const QStringList first = writeBack(model);
    QCOMPARE(first.size(), 1);

    call(model, "setSanctionTime", Q_ARG(int, 120));
    // The device answers the write with the group as it now holds it.
    feed(model, first.first());
    const QStringList second = writeBack(model);
    QCOMPARE(second.size(), 1);
    QVERIFY2(second.first().contains(R"("sanc_time":120,)")
                     && second.first().contains(R"("a":95,)"),
             qPrintable(second.first()));
    feed(model, second.first());
    QCOMPARE(writeBack(model), QStringList());
}

// A write is done when the device reports the written values, not when it is sent; an answer of
// the device that does not hold them leaves the write open.
void tst_UserEdits::writeIsDoneWhenReported()
{
    const unsigned limiter = bit(cKMV7_Settings::LimiterSettingsGroup);
    cKMV7_Settings model;
    feed(model, LimiterReply);
    QCOMPARE(model.unconfirmedGroups(), 0u);

    call(model, "setMaxReduction", Q_ARG(int, 9));
    QCOMPARE(model.unconfirmedGroups(), limiter); // pending
    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(model.unconfirmedGroups(), limiter); // written, not reported

    // An answer that crossed the write (a question asked before it) does not hold it.
    feed(model, LimiterReply);
    QCOMPARE(model.unconfirmedGroups(), limiter);
    feed(model, lines.first());
    QCOMPARE(model.unconfirmedGroups(), 0u);
}

// An answer that cannot be read leaves the user's unsaved edit as it is.
void tst_UserEdits::unreadableReplyKeepsTheEdit()
{
    cKMV7_Settings model;
    feed(model, LimiterReply);
    call(model, "setMaxReduction", Q_ARG(int, 9));
    feed(model, R"(limiter=*&settings={"mode":)");
    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(R"("max_reduction":9,)"), qPrintable(lines.first()));
}

// A settings file's values that have not been written are the user's too: a reply of the device
// leaves them on the page, and they still go out only with the next edit.
void tst_UserEdits::loadedValuesSurviveAReply()
{
    const unsigned limiter = bit(cKMV7_Settings::LimiterSettingsGroup);
    cKMV7_Settings model;
    feed(model, LimiterReply);
    QString file = LimiterReply;
    file.replace(R"("sanc_time":60)", R"("sanc_time":90)");
    call(model, "ProcessRestoredMsg", Q_ARG(QString, file));
    QCOMPARE(model.unconfirmedGroups(), limiter);

    QString later = LimiterReply;
    later.replace(R"("max_reduction":12)", R"("max_reduction":15)");
    feed(model, later);
    QCOMPARE(writeBack(model), QStringList());
    QCOMPARE(model.unconfirmedGroups(), limiter);

    call(model, "setMode", Q_ARG(int, 1));
    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(R"("sanc_time":90,)")
                     && lines.first().contains(R"("max_reduction":15,)")
                     && lines.first().contains(R"("mode":1,)"),
             qPrintable(lines.first()));
    feed(model, lines.first());
    QCOMPARE(model.unconfirmedGroups(), 0u);
}

// A new device session drops the changes the device has not reported back, and the new
// session's first report of each group is the group: nothing of before is laid on it or sent.
void tst_UserEdits::newSessionDropsWhatWasNotReported()
{
    cKMV7_Settings model;
    feed(model, LimiterReply);
    feed(model, timeSlotsReply(0));
    feed(model, "display=*&all=0x04030201");
    call(model, "setMaxReduction", Q_ARG(int, 9)); // pending
    call(model, "setLcdTopLeft", Q_ARG(int, 5));
    QCOMPARE(writeBack(model).size(), 2); // written, not reported
    call(model, "setTimeSlotCorrection", Q_ARG(int, 7), Q_ARG(int, 2), Q_ARG(int, 1)); // pending
    call(model, "ProcessTimerExpired");

    QCOMPARE(model.unconfirmedGroups(),
             bit(cKMV7_Settings::LimiterSettingsGroup) | bit(cKMV7_Settings::DisplayAllGroup)
                     | bit(cKMV7_Settings::TimeSlotsGroup));
    model.ResetReceivedFlags();
    QCOMPARE(model.unconfirmedGroups(), 0u);

    feed(model, LimiterReply);
    feed(model, timeSlotsReply(0));
    feed(model, "display=*&all=0x04030201");
    QCOMPARE(writeBack(model), QStringList());
    QCOMPARE(model.timeSlots().at(2 * 3 * 2 + 2 + 1).toInt(), 5);
}

QTEST_GUILESS_MAIN(tst_UserEdits)
#include "tst_useredits.moc"
