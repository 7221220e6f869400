// Replies whose shape differs from what the parsers and the pages rely on: a group is reported,
// armed and cached only by a reply its parser took whole, and such a reply leaves nothing behind
// that the next edit, of its group or of another, would write as the device's.
#include "ckmv7_settings.h"
#include "modeldriver.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <vector>

using namespace ModelDriver;

namespace {

using Edit = std::function<void(cKMV7_Settings &)>;

// One group: a reply its parser takes, an edit of the group, and where it is reported and cached.
struct Group
{
    // The name that groupNamed looks up and that the data rows use as their first column.
    const char *name;
    // group is what isReported and GroupReported refer to. cached is the key for acceptedReplies
    // and cachedItem.
    cKMV7_Settings::SettingsGroup group;
    cKMV7_Settings::CachedItem cached;
    // A reply its parser takes whole. malformedReply feeds another group's good reply, and
    // malformedReplyAfterAGoodOne feeds the tried group's own before the malformed one.
    QString good;
    // Changes one value of the group as a page would, often through a slot invoked by name. The
    // owner group's edit does nothing.
    Edit edit;
};

// Builds a slots reply of TimeSlotTableLength entries: the given first entry followed by "0"s.
// Passing "{}" makes that first entry an object, for a malformed row.
QString timeSlotTable(const QString &first)
{
    QStringList entries {first};
    for (int n = 1; n < cKMV7_Settings::TimeSlotTableLength; ++n)
        entries << QStringLiteral("0");
    return QStringLiteral("timeslots=*&slots=[") + entries.join(',') + ']';
}

const std::vector<Group> &groups()
{
    // Built once on first use, so the time zone reply's gm_time is taken then and stays the same
    // for every later test.
    static const std::vector<Group> all = {
            {"limiter", cKMV7_Settings::LimiterSettingsGroup, cKMV7_Settings::CachedLimiterSettings,
             R"(limiter=*&settings={"allowed_levels":{"a":95,"a_enabled":1,"c":105,)"
             R"("c_enabled":1},"max_reduction":12,"mode":0})",
             [](cKMV7_Settings &m) { call(m, "setMaxReduction", Q_ARG(int, 9)); }},
            {"display settings", cKMV7_Settings::DisplaySettingsGroup,
             cKMV7_Settings::CachedDisplaySettings,
             R"(display=*&settings=[{"filter":"c","max":97,"timespan":120,"timeunit":"s"},)"
             R"({"filter":"f","max":102,"timespan":20,"timeunit":"m"}])",
             [](cKMV7_Settings &m) { call(m, "setLeq1MaxLevel", Q_ARG(int, 80)); }},
            {"external display", cKMV7_Settings::ExternalDisplayGroup,
             cKMV7_Settings::CachedExternalDisplay,
             R"j(display=*&external={"bar":"Fast VU","large":"dB(A)","small_left":"Leq1",)j"
             R"("small_right":"Leq2","type":"KMV-R20"})",
             [](cKMV7_Settings &m) { call(m, "setBar", Q_ARG(int, 2)); }},
            {"time slots", cKMV7_Settings::TimeSlotsGroup, cKMV7_Settings::CachedTimeSlots,
             timeSlotTable(QStringLiteral("70000")),
             [](cKMV7_Settings &m) {
                 // Value 7 for day 1, slot 2, in the argument order value, day, slot.
                 call(m, "setTimeSlotCorrection", Q_ARG(int, 7), Q_ARG(int, 1), Q_ARG(int, 2));
             }},
            {"bypass rows", cKMV7_Settings::BypassRowsGroup, cKMV7_Settings::CachedBypassRows,
             R"(timeslots=*&_bypass=[{"ed":20260102,"en":1,"et":120000,"name":"x",)"
             R"("sd":20260101,"st":80000,"ye":0}])",
             [](cKMV7_Settings &m) {
                 call(m, "setBypassName", Q_ARG(QString, "Kermis"), Q_ARG(int, 0));
             }},
            {"time zone", cKMV7_Settings::TimeZoneGroup, cKMV7_Settings::CachedTimeZone,
             QStringLiteral(R"(cfg=*&timezone={"deviation":-60,"gm_time":%1,"has_dst":1,)"
                            R"("rules":["2014_0x50030078_0x500a00b4_60"],)"
                            R"("std_name":"W. Europe Standard Time","use_dst":0})")
                     .arg(QDateTime::currentSecsSinceEpoch()),
             [](cKMV7_Settings &m) { call(m, "setUseDst", Q_ARG(int, 2)); }},
            {"system device", cKMV7_Settings::SystemDeviceGroup, cKMV7_Settings::CachedSystemDevice,
             R"(system=*&device={"factory_calibration":"473","production_code":"M-17",)"
             R"("serial_number":"K7-0042"})",
             [](cKMV7_Settings &m) { m.systemDevice().insert("production_code", "M-18"); }},
            {"network", cKMV7_Settings::NetworkGroup, cKMV7_Settings::CachedNetwork,
             R"(usr=*&setup={"dhcp":0,"gw":"10.0.0.1","ip":"10.0.0.7","mac":"02-4b",)"
             R"("mask":"255.255.255.0"})",
             [](cKMV7_Settings &m) {
                 // The network edit is an address change followed by a call to SendNewUsrSetup,
                 // both invoked by name.
                 call(m, "setIpAddress", Q_ARG(QString, "10.0.0.8"));
                 call(m, "SendNewUsrSetup");
             }},
            {"owner", cKMV7_Settings::OwnerGroup, cKMV7_Settings::CachedOwner,
             "admin=*&owner=[Acme,Hall,,,,,,,,,]", [](cKMV7_Settings &) {}},
            {"display all", cKMV7_Settings::DisplayAllGroup, cKMV7_Settings::CachedDisplayAll,
             "display=*&all=0x0a0d0201",
             [](cKMV7_Settings &m) { call(m, "setLcdTopLeft", Q_ARG(int, 4)); }},
    };
    return all;
}

// Linear search by name. An unknown name ends the run through qFatal, so the return after it is
// not reached.
const Group &groupNamed(const QString &name)
{
    for (const Group &group : groups()) {
        if (name == QLatin1String(group.name))
            return group;
    }
    qFatal("tst_ReplyShapes: no group named %s", qPrintable(name));
    return groups().front();
}

// What the window's check boxes, selectors and date edit do when a reply sets them: they answer
// with their own change signal, which reaches the setters.
void echoAsThePagesDo(cKMV7_Settings &model)
{
    // Turns the bool of a change signal into the check state the setter receives as an int:
    // Qt::Checked or Qt::Unchecked.
    auto check = [](bool on) { return on ? Qt::Checked : Qt::Unchecked; };
    auto echoBool = [&](void (cKMV7_Settings::*signal)(bool), const char *setter) {
        // The model is also the receiver, so each connection ends with the model. The lambdas hold
        // a reference to it and to nothing else of this frame.
        QObject::connect(&model, signal, &model, [&model, setter, check](bool on) {
            call(model, setter, Q_ARG(int, check(on)));
        });
    };
    auto echoInt = [&](void (cKMV7_Settings::*signal)(int), const char *setter) {
        QObject::connect(&model, signal, &model,
                         [&model, setter](int value) { call(model, setter, Q_ARG(int, value)); });
    };
    echoBool(&cKMV7_Settings::MaximumLevelAenabledChanged, "setMaximumLevelAenabled");
    echoBool(&cKMV7_Settings::MaximumLevelCenabledChanged, "setMaximumLevelCenabled");
    echoBool(&cKMV7_Settings::SanctionEnabledChanged, "setSanctionEnable");
    echoBool(&cKMV7_Settings::SanctionExpiryEnabledChanged, "setSanctionExpiryEnable");
    echoBool(&cKMV7_Settings::UseDstChanged, "setUseDst");
    echoInt(&cKMV7_Settings::ModeChanged, "setMode");
    echoInt(&cKMV7_Settings::SanctionTamperEnabledChanged, "setSanctionTamperEnable");
    echoInt(&cKMV7_Settings::Leq1FilterChanged, "setLeq1Filter");
    echoInt(&cKMV7_Settings::Leq2FilterChanged, "setLeq2Filter");
    echoInt(&cKMV7_Settings::Leq1TimeUnitChanged, "setLeq1TimeUnit");
    echoInt(&cKMV7_Settings::Leq2TimeUnitChanged, "setLeq2TimeUnit");
    echoInt(&cKMV7_Settings::TypeChanged, "setType");
    echoInt(&cKMV7_Settings::LargeChanged, "setLarge");
    echoInt(&cKMV7_Settings::BarChanged, "setBar");
    echoInt(&cKMV7_Settings::LeftChanged, "setLeft");
    echoInt(&cKMV7_Settings::RightChanged, "setRight");
    echoInt(&cKMV7_Settings::DhcpChanged, "setDhcp");
    // TimeBypassEnabled is overloaded; qOverload picks the (Qt::CheckState, int) form. Its state
    // goes on to setBypassEnabled as an int, together with the row.
    QObject::connect(&model, qOverload<Qt::CheckState, int>(&cKMV7_Settings::TimeBypassEnabled),
                     &model, [&model](Qt::CheckState state, int row) {
                         call(model, "setBypassEnabled", Q_ARG(int, state), Q_ARG(int, row));
                     });
}

// A model as the window holds it before the device has answered: the selectors have told it
// their first entries, seconds for both Leq spans among them.
void startLikeTheWindow(cKMV7_Settings &model)
{
    // The hook answers true to every prompt request.
    model.setPromptHook([](const PromptRequest &) { return true; });
    echoAsThePagesDo(model);
    // These setters each get 0, like selectors showing their first entry. The echo connections are
    // already in place, so any change signal that a setter emits goes back through the setters.
    for (const char *setter : {"setLeq1Filter", "setLeq2Filter", "setLeq1TimeUnit",
                               "setLeq2TimeUnit", "setType", "setMode"})
        call(model, setter, Q_ARG(int, 0));
}

} // namespace

class tst_ReplyShapes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void malformedReply_data();
    void malformedReply();
    void malformedReplyAfterAGoodOne_data() { malformedReply_data(); }
    void malformedReplyAfterAGoodOne();
    void deviceAdditionsAreTaken_data();
    void deviceAdditionsAreTaken();
};

void tst_ReplyShapes::malformedReply_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("reply");

    // Each row is a group, a label for the row name, and a reply that is wrong in one way for that
    // group's parser.
    const struct
    {
        const char *group;
        const char *what;
        QString reply;
    } rows[] = {
            {"limiter", "levels a number", R"(limiter=*&settings={"allowed_levels":5,"mode":0})"},
            {"limiter", "levels null", R"(limiter=*&settings={"allowed_levels":null,"mode":0})"},
            {"limiter", "levels a list", R"(limiter=*&settings={"allowed_levels":[1],"mode":0})"},
            {"limiter", "a level an object",
             R"(limiter=*&settings={"allowed_levels":{"a_enabled":{"x":1}},"mode":0})"},
            {"limiter", "mode a list", R"(limiter=*&settings={"mode":[1]})"},
            {"display settings", "empty list", "display=*&settings=[]"},
            {"display settings", "one object",
             R"(display=*&settings=[{"filter":"c","max":97,"timespan":20,"timeunit":"m"}])"},
            {"display settings", "second not an object", R"(display=*&settings=[{"max":97},7])"},
            {"display settings", "unit an object",
             R"(display=*&settings=[{"max":97},{"timeunit":{"m":1}}])"},
            {"external display", "type a list", R"(display=*&external={"type":["KMV-R20"]})"},
            {"time slots", "an entry an object", timeSlotTable("{}")},
            {"bypass rows", "a row's flag a list", R"(timeslots=*&_bypass=[{"en":[1]}])"},
            {"time zone", "rules a text", R"(cfg=*&timezone={"rules":"x","use_dst":0})"},
            {"time zone", "daylight saving an object", R"(cfg=*&timezone={"use_dst":{}})"},
            {"system device", "serial number a list",
             R"(system=*&device={"serial_number":["K7-0042"]})"},
            {"network", "address an object", R"(usr=*&setup={"dhcp":0,"ip":{"a":1}})"},
            {"network", "acknowledgement", "usr=*&setup=Settings changed"},
            {"owner", "two fields", "admin=*&owner=[Acme,Hall]"},
            {"display all", "not a number", "display=*&all=0xZZ"},
    };
    // Row names take the form "group: what", for example "network: acknowledgement".
    for (const auto &row : rows)
        QTest::addRow("%s: %s", row.group, row.what) << row.group << row.reply;
}

// The first answer of a group is malformed: the group is not reported and not cached, and
// neither its own edit nor another group's write-back sends anything of it.
void tst_ReplyShapes::malformedReply()
{
    QFETCH(QString, group);
    QFETCH(QString, reply);
    const Group &tried = groupNamed(group);
    // The other group is display all, or external display when display all is the group under
    // test, so the two always differ.
    const Group &other = groupNamed(tried.group == cKMV7_Settings::DisplayAllGroup
                                            ? QStringLiteral("external display")
                                            : QStringLiteral("display all"));

    cKMV7_Settings model;
    startLikeTheWindow(model);
    // The other group's good reply is fed before the spy exists, so reported counts only what the
    // malformed reply causes.
    feed(model, other.good);
    QSignalSpy reported(&model, &cKMV7_Settings::GroupReported);
    feed(model, reply);
    QCOMPARE(reported.size(), 0);
    QVERIFY(!model.isReported(tried.group));
    QCOMPARE(model.acceptedReplies(tried.cached), 0);
    QCOMPARE(model.cachedItem(tried.cached), QString());

    // Made after both replies, so the spy sees only what the edits and the write send.
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    tried.edit(model);
    other.edit(model);
    checkAndWrite(model);
    // Exactly one message goes out, and it belongs to the other group: nothing of the tried group
    // is written.
    QCOMPARE(sent(transmit).size(), 1);
    // section('=', 0, 1) keeps the text up to the second '='. For "display=*&all=0x0a0d0201" that
    // is "display=*&all", so the command is compared but not the values the edit changed.
    QCOMPARE(sent(transmit).first().section('=', 0, 1), other.good.section('=', 0, 1));
}

// After a good answer the malformed one changes nothing: the group's edit goes out exactly as it
// would have without it, with nothing of the malformed reply or of the pages' echo of it.
void tst_ReplyShapes::malformedReplyAfterAGoodOne()
{
    QFETCH(QString, group);
    QFETCH(QString, reply);
    const Group &tried = groupNamed(group);

    // Each call builds a fresh model, so the control run and the tested run share no state.
    auto writtenAfter = [&tried](const QStringList &replies) {
        cKMV7_Settings model;
        startLikeTheWindow(model);
        for (const QString &line : replies)
            feed(model, line);
        QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
        tried.edit(model);
        checkAndWrite(model);
        return qMakePair(sent(transmit), model.cachedItem(tried.cached));
    };
    // The control gets only the good reply. The tested run gets the good reply and then the
    // malformed one; the messages sent must match, and the cache must still hold the good reply.
    const auto control = writtenAfter({tried.good});
    const auto got = writtenAfter({tried.good, reply});
    QCOMPARE(got.first, control.first);
    QCOMPARE(got.second, tried.good);
}

void tst_ReplyShapes::deviceAdditionsAreTaken_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("reply");

    // Every row carries keys, value kinds or lengths beyond what the good replies have, or leaves
    // an optional part out, and each is still taken whole.
    QTest::newRow("limiter: keys of its own, of every kind")
            << "limiter"
            << R"(limiter=*&settings={"allowed_levels":{"a":95,"b":[1],"b_enabled":{}},)"
               R"("mode":1,"notes":{"x":[1,2]},"sanc_mic":[0]})";
    QTest::newRow("limiter: no levels") << "limiter"
                                        << R"(limiter=*&settings={"mode":1})";
    // null and a number as text are taken here, while malformedReply refuses mode as a list.
    QTest::newRow("limiter: values null or text")
            << "limiter"
            << R"(limiter=*&settings={"mode":null,"max_reduction":"12"})";
    QTest::newRow("display settings: three objects")
            << "display settings"
            << R"(display=*&settings=[{"max":1},{"max":2,"extra":{"a":1}},{"max":3}])";
    // The table has only one ']', at its end, so this adds an object and a list after the last
    // entry: TimeSlotTableLength + 2 entries.
    QTest::newRow("time slots: more entries, of any kind")
            << "time slots" << timeSlotTable("70000").replace("]", R"(,{"a":1},[2]])");
    // An empty calendar counts as a whole reply.
    QTest::newRow("bypass rows: none") << "bypass rows"
                                       << "timeslots=*&_bypass=[]";
    QTest::newRow("time zone: no rules")
            << "time zone"
            << R"(cfg=*&timezone={"std_name":"UTC","use_dst":0,"x":{}})";
    QTest::newRow("network: a key of its own")
            << "network"
            << R"(usr=*&setup={"dhcp":1,"extra":[1],"ip":"10.0.0.7"})";
}

// What a real device sends, and what a device adds to it, is still taken.
void tst_ReplyShapes::deviceAdditionsAreTaken()
{
    QFETCH(QString, group);
    QFETCH(QString, reply);
    const Group &tried = groupNamed(group);

    cKMV7_Settings model;
    startLikeTheWindow(model);
    // One accepted reply, reported, and cached as the exact line fed.
    feed(model, reply);
    QVERIFY(model.isReported(tried.group));
    QCOMPARE(model.acceptedReplies(tried.cached), 1);
    QCOMPARE(model.cachedItem(tried.cached), reply);
}

QTEST_GUILESS_MAIN(tst_ReplyShapes)
#include "tst_replyshapes.moc"
