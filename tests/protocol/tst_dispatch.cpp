// How the settings model cuts a received line into items and console lines and what each of them
// sets off.
#include "ckmv7_settings.h"
#include "modeldriver.h"
#include "logcapture.h"
#include "signalrecorder.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ModelDriver;

namespace {

} // namespace

// Each private slot is one Qt Test function, and each slot with the _data suffix supplies the rows
// that its partner runs once per row. Every test builds its own cKMV7_Settings, so no state from
// one test reaches another.
class tst_Dispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void consoleLines_data();
    void consoleLines();
    void factoryResetClearsTheBypassRowWidgets();
    void flashClearAsksThenReboots();
    void flashClearPromptMayReenter();
    void firmwareRevisionNeedsSixWords_data();
    void firmwareRevisionNeedsSixWords();
    void consoleLineIsLoggedUpToItsFirstEquals_data();
    void consoleLineIsLoggedUpToItsFirstEquals();
    void cachedItems_data();
    void cachedItems();
    void acceptedReplies_data();
    void acceptedReplies();
    void unknownItemsAreDroppedSilently_data();
    void unknownItemsAreDroppedSilently();
    void itemsOfOneLineAreHandledInOrder();
    void debugMessages_data();
    void debugMessages();
};

// Runs once before any test. It makes the C locale the default, so any QLocale built by default
// formats numbers the same way on every host running these comparisons.
void tst_Dispatch::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// Console lines and the signals and sends they cause (the model's parsers are not involved).
void tst_Dispatch::consoleLines_data()
{
    // Columns: the received line, the names of the signals it must emit in their order
    // (TransmitMsg left out), and the texts it must transmit in their order.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<QStringList>("sends");

    // An empty list, used for rows that expect no signal or no send.
    const QStringList none;
    // The trailing newline is part of the fed line and does not stop the banner from being
    // recognised.
    QTest::newRow("application banner")
            << "kmv7_main 2.1.7 Jan 12 2026 Verbose 0\n"
            << QStringList {"InApplicationMode", "FirmwareRevisionApplication"} << none;
    // With "Verbose 1" the application banner emits nothing at all. The bootloader banner a few
    // rows below is still taken with "Verbose 2".
    QTest::newRow("application banner, other verbosity")
            << "kmv7_main 2.1.7 Jan 12 2026 Verbose 1" << none << none;
    // The start-up lines say that the device has just restarted, before its mode.
    QTest::newRow("bootloader running")
            << "mainTask: kmv7_boot running."
            << QStringList {"DeviceStarted", "InBootloaderMode"} << none;
    QTest::newRow("application running")
            << "mainTask: kmv7_main running."
            << QStringList {"DeviceStarted", "InApplicationMode"} << none;
    // The second word, "1.0.3", is the revision that FirmwareRevisionBootloader is expected to
    // carry; firmwareRevisionNeedsSixWords checks such values.
    QTest::newRow("bootloader banner")
            << "kmv7_boot 1.0.3 Feb 02 2026 Verbose 2"
            << QStringList {"InBootloaderMode", "FirmwareRevisionBootloader"} << none;
    // Without "Verbose", the bootloader banner signals neither the mode nor a revision.
    QTest::newRow("bootloader without Verbose") << "kmv7_boot 1.0.3" << none << none;
    // Emits no signal of its own, but makes the model send the "ver\n" request. It is the only
    // kind of console line in this table that transmits.
    QTest::newRow("HID connected") << "HID now connected" << none << QStringList {"ver\n"};
    // The loop at the end of consoleLines checks that this reply carries true, because the line
    // contains "ok".
    QTest::newRow("AP_START ok") << "AP_START ok" << QStringList {"StartAppUpdateReply"} << none;
    // A refused start is told, with false.
    QTest::newRow("AP_START failed")
            << "AP_START failed" << QStringList {"StartAppUpdateReply"} << none;
    QTest::newRow("AP_END ok") << "AP_END ok" << QStringList {"EndAppUpdateReply"} << none;
    QTest::newRow("BL_START ok") << "BL_START ok" << QStringList {"StartBlUpdateReply"} << none;
    // Even with "prg" in front, a BL_START line gives the start reply and not FirmwareUpdateReply.
    // Here it carries false.
    QTest::newRow("BL_START failed")
            << "prg BL_START failed" << QStringList {"StartBlUpdateReply"} << none;
    QTest::newRow("BL_END ok") << "BL_END ok" << QStringList {"EndBlUpdateReply"} << none;
    // BL_END without "ok" emits nothing. AP_START without "ok" (two rows below) still answers,
    // with false.
    QTest::newRow("BL_END without ok") << "BL_END" << none << none;
    // The line holds both "prg" and "AP_START". Only StartAppUpdateReply is expected, so the page
    // acknowledgement is not emitted as well.
    QTest::newRow("AP_START wins over prg") << "prg AP_START ok"
                                            << QStringList {"StartAppUpdateReply"} << none;
    QTest::newRow("AP_START with prg, no ok")
            << "prg AP_START" << QStringList {"StartAppUpdateReply"} << none;
    // A "prg" line without an update keyword counts as a page acknowledgement. The address in it
    // is not checked.
    QTest::newRow("page acknowledgement") << "prg 0x08004000 ok"
                                          << QStringList {"FirmwareUpdateReply"} << none;
    QTest::newRow("unknown text") << "hello there" << none << none;
    // Lines that hold the words of two tests: the earlier test decides.
    QTest::newRow("banner before running")
            << "mainTask: kmv7_main running. Verbose 0 x"
            << QStringList {"InApplicationMode", "FirmwareRevisionApplication"} << none;
    // "Verbose 1" after the running text does not matter here, because the start-up test decides
    // first.
    QTest::newRow("boot running before boot banner")
            << "mainTask: kmv7_boot running. Verbose 1 x"
            << QStringList {"DeviceStarted", "InBootloaderMode"} << none;
    QTest::newRow("HID connected before AP_START")
            << "HID now connected AP_START ok" << none << QStringList {"ver\n"};
    QTest::newRow("BL_END before prg")
            << "prg BL_END ok" << QStringList {"EndBlUpdateReply"} << none;
    // Only FirmwareUpdateReply and no send: the flash-clear handling, which asks and then sends
    // "reboot\n", does not run for this line.
    QTest::newRow("prg before flashclear")
            << "prg flashclear ok" << QStringList {"FirmwareUpdateReply"} << none;
    // The "\r\n" ending is fed as it is and still leaves AP_END recognised.
    QTest::newRow("carriage return stays") << "AP_END ok\r\n"
                                           << QStringList {"EndAppUpdateReply"} << none;
}

// Runs one row on a fresh model. The recorder keeps the name of every signal the model emits, in
// order, and the spies keep their arguments for the checks below.
void tst_Dispatch::consoleLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, signalNames);
    QFETCH(QStringList, sends);

    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QSignalSpy startApp(&model, &cKMV7_Settings::StartAppUpdateReply);
    QSignalSpy startBl(&model, &cKMV7_Settings::StartBlUpdateReply);
    SignalRecorder recorder(&model);
    feed(model, line);

    // TransmitMsg is left out of the names because the sends are compared by their text on the
    // next line.
    QCOMPARE(recorder.namesWithout({"TransmitMsg"}), signalNames);
    // sent() turns the recorded TransmitMsg emissions into their texts, compared in order with the
    // sends column.
    QCOMPARE(sent(transmit), sends);
    // A start answer is accepted exactly when it says "ok".
    for (const QSignalSpy *spy : {&startApp, &startBl}) {
        // For example, "prg AP_START" contains no "ok", so its StartAppUpdateReply must carry
        // false. "AP_START ok" must carry true.
        for (const QList<QVariant> &args : *spy)
            QCOMPARE(args.at(0).toBool(), line.contains(QLatin1String("ok")));
    }
}

// One factory-reset line resets seven bypass rows. Each row emits the same seven signals in a
// fixed order. After that come the row count, the reboot send and FactoryDefaultsRestored, in that
// order.
void tst_Dispatch::factoryResetClearsTheBypassRowWidgets()
{
    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QSignalSpy start(&model, &cKMV7_Settings::TimeBypassStartTime);
    QSignalSpy name(&model, &cKMV7_Settings::TimeBypassName);
    // TimeBypassEnabled is overloaded, so qOverload picks the (Qt::CheckState, int) signal. A
    // plain member pointer would be ambiguous.
    QSignalSpy enabled(&model, qOverload<Qt::CheckState, int>(&cKMV7_Settings::TimeBypassEnabled));
    QSignalSpy dateEnd(&model, &cKMV7_Settings::TimeBypassDateEnd);
    QSignalSpy rowCount(&model, &cKMV7_Settings::TimeBypassRowCount);
    SignalRecorder recorder(&model);

    feed(model, "fact done. Please reboot\n");

    // The order in which each single row's signals must arrive.
    const QStringList rowSignals {"TimeBypassStartTime", "TimeBypassEndTime", "TimeBypassName",
                                  "TimeBypassEnabled", "TimeBypassYearly", "TimeBypassDateStart",
                                  "TimeBypassDateEnd"};
    QStringList expected;
    // Seven rows of seven signals give 49 names before the three closing ones.
    for (int row = 0; row < 7; ++row)
        expected << rowSignals;
    // The calendar holds no rows now: only the first can be added. What the window knows of the
    // device ends with the reboot asked for.
    expected << "TimeBypassRowCount"
             << "TransmitMsg"
             << "FactoryDefaultsRestored";
    QCOMPARE(recorder.names(), expected);
    QCOMPARE(rowCount.at(0), QList<QVariant> {0});
    QCOMPARE(sent(transmit), QStringList {"reboot\n"});
    // Every row signal carries its row index as its last argument. Each row gets start time 0, an
    // empty name, Unchecked and the end date 20210101.
    for (int row = 0; row < 7; ++row) {
        QCOMPARE(start.at(row), (QList<QVariant> {0, row}));
        QCOMPARE(name.at(row), (QList<QVariant> {QString(), row}));
        QCOMPARE(enabled.at(row).at(0).value<Qt::CheckState>(), Qt::Unchecked);
        QCOMPARE(dateEnd.at(row), (QList<QVariant> {20210101, row}));
    }
}

// The hook stands in for the message box. It records each request and the number of transmits made
// at the moment the box opens, then answers true.
void tst_Dispatch::flashClearAsksThenReboots()
{
    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QList<PromptRequest> asked;
    // -1 stays if the hook is never called. A value of 0 afterwards shows that nothing was sent
    // before the box opened.
    int sentWhileOpen = -1;
    model.setPromptHook([&](const PromptRequest &request) {
        asked << request;
        sentWhileOpen = transmit.size();
        return true;
    });

    feed(model, "flashclear ok");

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).kind, PromptRequest::Information);
    QCOMPARE(asked.at(0).title, QStringLiteral("Clear all memory"));
    // The message sits in the informative text, while the main text stays a null QString.
    QCOMPARE(asked.at(0).text, QString());
    QCOMPARE(asked.at(0).informativeText, QStringLiteral("All memory is succesfull erased."));
    // The reboot goes out only once the box is closed.
    QCOMPARE(sentWhileOpen, 0);
    QCOMPARE(sent(transmit), QStringList {"reboot\n"});
}

// The box runs a nested event loop in which further lines arrive.
void tst_Dispatch::flashClearPromptMayReenter()
{
    // While the flash-clear box is "open", the hook feeds another line, as a nested event loop
    // would.
    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    QSignalSpy application(&model, &cKMV7_Settings::InApplicationMode);
    model.setPromptHook([&](const PromptRequest &) {
        feed(model, "HID now connected&&mainTask: kmv7_main running.");
        return true;
    });

    // "&&" separates the items of one received line. Here AP_END ok follows the flash-clear item.
    feed(model, "flashclear ok&&AP_END ok");

    // The nested line's "ver\n" goes out first. The reboot follows only once the hook has
    // returned.
    QCOMPARE(sent(transmit), (QStringList {"ver\n", "reboot\n"}));
    // The nested line's running item is handled exactly once, and not again when the outer line
    // resumes.
    QCOMPARE(application.size(), 1);
}

// A banner is split into whitespace-separated words, and the revision (the second word) is taken
// only when there are six words. The mode is signalled either way.
void tst_Dispatch::firmwareRevisionNeedsSixWords_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("bootloader");
    QTest::addColumn<QString>("revision");

    // Runs of spaces separate words just like single ones, so this line still has six words and
    // gives V2.03.
    QTest::newRow("six words") << "kmv7_main  V2.03   a b Verbose 0" << false << "V2.03";
    // Five words: the mode signal comes, but no revision.
    QTest::newRow("five words") << "kmv7_main V2.03 a Verbose 0" << false << QString();
    QTest::newRow("bootloader, six words") << "kmv7_boot B1.1 x y Verbose 0" << true << "B1.1";
    QTest::newRow("bootloader, five words") << "kmv7_boot B1.1 x Verbose 0" << true << QString();
}

void tst_Dispatch::firmwareRevisionNeedsSixWords()
{
    QFETCH(QString, line);
    QFETCH(bool, bootloader);
    QFETCH(QString, revision);

    cKMV7_Settings model;
    // The bootloader column selects which mode and revision signals are watched.
    QSignalSpy mode(&model, bootloader ? &cKMV7_Settings::InBootloaderMode
                                       : &cKMV7_Settings::InApplicationMode);
    QSignalSpy revisions(&model, bootloader ? &cKMV7_Settings::FirmwareRevisionBootloader
                                            : &cKMV7_Settings::FirmwareRevisionApplication);
    feed(model, line);

    QCOMPARE(mode.size(), 1);
    // A null revision in the row means that no revision signal may come at all.
    if (revision.isNull()) {
        QCOMPARE(revisions.size(), 0);
    } else {
        QCOMPARE(revisions.size(), 1);
        QCOMPARE(revisions.at(0).at(0).toString(), revision);
    }
}

// Text that is not recognised is logged as "logging received:", followed by the quoted part before
// its first "=".
void tst_Dispatch::consoleLineIsLoggedUpToItsFirstEquals_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("logged");

    // An empty line is logged as an empty quoted string.
    QTest::newRow("empty line") << "" << R"(logging received: "")";
    // The empty part after the last "&&" is logged as empty text. AP_END ok emits
    // EndAppUpdateReply, which the check in the test allows.
    QTest::newRow("line ending in &&") << "AP_END ok&&" << R"(logging received: "")";
    // "uptime=5 s" is cut at its "=", so only "uptime" is logged.
    QTest::newRow("text with an equals sign") << "uptime=5 s" << R"(logging received: "uptime")";
    // An item whose value holds "=" no longer splits into three fields.
    QTest::newRow("item with = in its value")
            << R"(limiter=*&settings={"name":"a=b"})" << R"(logging received: "limiter")";
    // With only two fields, limiter and *&status, the line is not handled as an item and is logged
    // as text.
    QTest::newRow("two fields") << "limiter=*&status" << R"(logging received: "limiter")";
}

void tst_Dispatch::consoleLineIsLoggedUpToItsFirstEquals()
{
    QFETCH(QString, line);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    LogCapture log;
    feed(model, line);

    // Exactly one logged message matches, and it carries the dispatch prefix.
    QCOMPARE(log.matching(logged).size(), 1);
    QCOMPARE(log.count("cKMV7_Settings::ProcessReceivedMsg -> " + logged), 1);
    // No other signal, and no cached item, may come from these lines.
    QVERIFY(recorder.namesWithout({"EndAppUpdateReply"}).isEmpty());
    for (int item = 0; item < cKMV7_Settings::CachedItemCount; ++item)
        QVERIFY(model.cachedItem(cKMV7_Settings::CachedItem(item)).isEmpty());
}

// Each cached item keeps the last reply item of its group that the group's parser took, exactly
// as it stood. One the parser refused, from the device or from a settings file, leaves it as it
// was: a backup writes the device's line, never the broken one.
void tst_Dispatch::cachedItems_data()
{
    // Columns: an item the group's parser takes, a refused item of the same group, a newer taken
    // item, and the cache slot they belong to.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("newer");
    QTest::addColumn<int>("cached");

    // Builds a time-slot item with TimeSlotTableLength copies of the entry. If the length were 4,
    // table("0") would give "timeslots=*&slots=[0,0,0,0]".
    const auto table = [](const char *entry) {
        QStringList entries;
        for (int n = 0; n < cKMV7_Settings::TimeSlotTableLength; ++n)
            entries << QLatin1String(entry);
        return QStringLiteral("timeslots=*&slots=[") + entries.join(',') + ']';
    };
    // The row name becomes the data tag. The slot is passed on as an int column.
    const struct
    {
        const char *name;
        QString item, refused, newer;
        cKMV7_Settings::CachedItem cached;
    } rows[] = {
            {"limiter settings", R"(limiter=*&settings={"mode":1})", "limiter=*&settings={broken",
             R"(limiter=*&settings={"mode":0})", cKMV7_Settings::CachedLimiterSettings},
            {"limiter settings, levels not an object", R"(limiter=*&settings={"mode":1})",
             R"(limiter=*&settings={"allowed_levels":[],"mode":0})",
             R"(limiter=*&settings={"mode":0})", cKMV7_Settings::CachedLimiterSettings},
            {"display settings", R"(display=*&settings=[{"max":90},{"max":95}])",
             "display=*&settings=[]", R"(display=*&settings=[{"max":80},{"max":85}])",
             cKMV7_Settings::CachedDisplaySettings},
            {"time slots", table("0"), "timeslots=*&slots=[1,2,3]", table("1"),
             cKMV7_Settings::CachedTimeSlots},
            {"bypass rows", "timeslots=*&_bypass=[]", "timeslots=*&_bypass=[1]",
             R"(timeslots=*&_bypass=[{"en":1}])", cKMV7_Settings::CachedBypassRows},
            {"owner", "admin=*&owner=[Acme,Hall,,,,,,,,,]", "admin=*&owner=[Acme,Hall]",
             "admin=*&owner=[Beta,,,,,,,,,,]", cKMV7_Settings::CachedOwner},
            {"time zone", R"(cfg=*&timezone={"use_dst":1})", "cfg=*&timezone=[]",
             R"(cfg=*&timezone={"use_dst":0})", cKMV7_Settings::CachedTimeZone},
            {"display all", "display=*&all=0x10030201", "display=*&all=0xZZ",
             "display=*&all=0x01020304", cKMV7_Settings::CachedDisplayAll},
            {"external display", R"(display=*&external={"type":"KMV-R20"})",
             "display=*&external=[]", R"(display=*&external={"type":"KMV-X9"})",
             cKMV7_Settings::CachedExternalDisplay},
            {"system device", R"(system=*&device={"serial_number":"K7-1"})",
             "system=*&device={broken", R"(system=*&device={"serial_number":"K7-2"})",
             cKMV7_Settings::CachedSystemDevice},
            {"network", R"(usr=*&setup={"dhcp":1})", "usr=*&setup=[]", R"(usr=*&setup={"dhcp":0})",
             cKMV7_Settings::CachedNetwork},
            // The device's acknowledgement of new network settings is no network group.
            {"network, its acknowledgement", R"(usr=*&setup={"dhcp":1})",
             "usr=*&setup=Settings changed", R"(usr=*&setup={"dhcp":0})",
             cKMV7_Settings::CachedNetwork},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.item << row.refused << row.newer << int(row.cached);
}

// Order: a refused item alone leaves the slot empty. A taken item fills exactly its own slot.
// Refused items afterwards change nothing, and a newer taken item replaces the old one.
void tst_Dispatch::cachedItems()
{
    QFETCH(QString, item);
    QFETCH(QString, refused);
    QFETCH(QString, newer);
    QFETCH(int, cached);

    cKMV7_Settings model;
    // Any box that the refused items may open is answered with false.
    model.setPromptHook([](const PromptRequest &) { return false; });
    feed(model, refused);
    QCOMPARE(model.cachedItem(cKMV7_Settings::CachedItem(cached)), QString());

    // The micgain item in front fills no slot. The trailing "\n" is not part of the cached text,
    // which must equal item exactly.
    feed(model, QStringLiteral("limiter=*&micgain=-6&&") + item + QStringLiteral("\n"));
    for (int other = 0; other < cKMV7_Settings::CachedItemCount; ++other) {
        const QString text = model.cachedItem(cKMV7_Settings::CachedItem(other));
        QCOMPARE(text, other == cached ? item : QString());
    }

    // Refused as a reply and as a settings-file line, behind an item of another kind.
    feed(model, refused);
    // call() reaches ProcessRestoredMsg by name and passes the settings-file line as a QString
    // argument.
    call(model, "ProcessRestoredMsg", Q_ARG(QString, "limiter=*&micgain=-6&&" + refused));
    QCOMPARE(model.cachedItem(cKMV7_Settings::CachedItem(cached)), item);

    // A newer reply of the group that its parser takes replaces the older one.
    feed(model, newer);
    QCOMPARE(model.cachedItem(cKMV7_Settings::CachedItem(cached)), newer);
}

// Which replies count as accepted for their settings group, and the same answer for the lines of
// a settings file tried beforehand.
void tst_Dispatch::acceptedReplies_data()
{
    // Each row gives an item, the slot of its group, and whether the group counts it as accepted.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("group"); // -1: none
    QTest::addColumn<bool>("accepted");

    // Adds a pair of rows per group, for example "owner" with the good item and "owner, unusable"
    // with the bad one.
    const auto rows = [](const char *name, int group, const QString &good, const QString &bad) {
        QTest::newRow(name) << good << group << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, unusable").arg(QLatin1String(name))))
                << bad << group << false;
    };
    rows("limiter settings", cKMV7_Settings::CachedLimiterSettings,
         R"(limiter=*&settings={"mode":1})", "limiter=*&settings={broken");
    rows("display settings", cKMV7_Settings::CachedDisplaySettings,
         R"(display=*&settings=[{"max":90},{"max":95}])", "display=*&settings=[1,2]");
    // The time-slot table is built by hand here: one leading 0 plus TimeSlotTableLength - 1
    // further ",0".
    QString table = QStringLiteral("timeslots=*&slots=[0");
    for (int n = 1; n < cKMV7_Settings::TimeSlotTableLength; ++n)
        table += QStringLiteral(",0");
    rows("time slots", cKMV7_Settings::CachedTimeSlots, table + QLatin1Char(']'),
         "timeslots=*&slots=[1,2,3]");
    rows("bypass rows", cKMV7_Settings::CachedBypassRows, "timeslots=*&_bypass=[]",
         "timeslots=*&_bypass=[1]");
    rows("owner", cKMV7_Settings::CachedOwner, "admin=*&owner=[Acme,Hall,,,,,,,,,]",
         "admin=*&owner=[Acme,Hall]");
    rows("time zone", cKMV7_Settings::CachedTimeZone, R"(cfg=*&timezone={"use_dst":1})",
         "cfg=*&timezone=[]");
    rows("display all", cKMV7_Settings::CachedDisplayAll, "display=*&all=0x10030201",
         "display=*&all=0xZZ");
    rows("external display", cKMV7_Settings::CachedExternalDisplay,
         R"(display=*&external={"type":"KMV-R20"})", "display=*&external=[]");
    rows("system device", cKMV7_Settings::CachedSystemDevice,
         R"(system=*&device={"serial_number":"K7-1"})", "system=*&device={broken");
    rows("network", cKMV7_Settings::CachedNetwork, R"(usr=*&setup={"dhcp":1})", "usr=*&setup=[]");
    // The mic gain is no settings group of a file.
    QTest::newRow("mic gain") << "limiter=*&micgain=-6" << -1 << false;
}

void tst_Dispatch::acceptedReplies()
{
    QFETCH(QString, item);
    QFETCH(int, group);
    QFETCH(bool, accepted);

    // anySettingsGroupIn is static. It answers whether a list of lines holds an item that some
    // settings group accepts.
    QCOMPARE(cKMV7_Settings::anySettingsGroupIn({item}), accepted);
    // Behind an unusable line as well.
    QCOMPARE(cKMV7_Settings::anySettingsGroupIn({"limiter=*&settings={broken", item}), accepted);

    // The same item is fed twice. Its group's counter must reach 2, so it counts every accepted
    // reply and not only distinct ones. All other counters stay 0.
    cKMV7_Settings model;
    feed(model, item);
    feed(model, item);
    for (int other = 0; other < cKMV7_Settings::CachedItemCount; ++other) {
        QCOMPARE(model.acceptedReplies(cKMV7_Settings::CachedItem(other)),
                 other == group && accepted ? 2 : 0);
    }
}

void tst_Dispatch::unknownItemsAreDroppedSilently_data()
{
    QTest::addColumn<QString>("item");

    // A known group with a key it does not handle.
    QTest::newRow("system, other key") << R"(system=*&other={"a":1})";
    QTest::newRow("unknown group") << "foo=*&bar=1";
    // Keys are matched by case: "Settings" is not taken for "settings".
    QTest::newRow("known key, other case") << R"(limiter=*&Settings={"mode":1})";
    // The gmt clock item is dropped without a log, while time=*&local is parsed and logged (see
    // debugMessages).
    QTest::newRow("gmt clock") << "time=*&gmt=1700000000";
}

void tst_Dispatch::unknownItemsAreDroppedSilently()
{
    QFETCH(QString, item);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    LogCapture log;
    feed(model, item);

    // On failure, the message shows everything that was logged.
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join('\n')));
    QVERIFY(recorder.names().isEmpty());
    for (int cached = 0; cached < cKMV7_Settings::CachedItemCount; ++cached)
        QVERIFY(model.cachedItem(cKMV7_Settings::CachedItem(cached)).isEmpty());
}

// The parts of one line are handled one after the other, each completely.
void tst_Dispatch::itemsOfOneLineAreHandledInOrder()
{
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    // Adjacent string literals join into one line with four items. It ends in "\n", which does not
    // hinder the last item.
    feed(model, "AP_START ok&&" R"(limiter=*&status={"bypass":1,"gain_value":-35,"sanction_type":0})"
                "&&display=*&ledmask=0x1000,0x0,0x0,0x0&&BL_END ok\n");

    const QStringList names = recorder.names();
    // A missing name gives -1 from indexOf, which breaks the chain of < checks. So each signal
    // must also be present, and StartAppUpdateReply must be the very first.
    const int start = names.indexOf("StartAppUpdateReply");
    const int reduction = names.indexOf("ReductionChanged");
    const int led = names.indexOf("LedAudioPresentIsOn");
    const int end = names.indexOf("EndBlUpdateReply");
    QVERIFY2(start == 0 && start < reduction && reduction < led && led < end,
             qPrintable(names.join(' ')));
}

// The exact texts the dispatch and the parsers log, as a debug stream writes them (strings in
// double quotes), and nothing besides.
void tst_Dispatch::debugMessages_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("messages");

    // The prefix of every message that the dispatch itself writes. Parser messages carry their own
    // method name instead.
    const QString dispatch = QStringLiteral("cKMV7_Settings::ProcessReceivedMsg -> ");
    // A banner logs a fixed text instead of the line.
    QTest::newRow("application banner")
            << "kmv7_main V2 a b c Verbose 0" << QStringList {dispatch + "in application mode"};
    // Start-up lines are logged as the quoted line itself.
    QTest::newRow("bootloader running")
            << "mainTask: kmv7_boot running."
            << QStringList {dispatch + R"("mainTask: kmv7_boot running.")"};
    QTest::newRow("application running")
            << "mainTask: kmv7_main running."
            << QStringList {dispatch + R"("mainTask: kmv7_main running.")"};
    QTest::newRow("bootloader banner")
            << "kmv7_boot B1 Verbose 2" << QStringList {dispatch + "in bootloader mode"};
    QTest::newRow("HID connected")
            << "HID now connected" << QStringList {dispatch + "HID now connected"};
    QTest::newRow("factory reset")
            << "fact done. Please reboot"
            << QStringList {dispatch + "factory settings restored, rebooting now..."};
    QTest::newRow("AP_START") << "AP_START ok"
                              << QStringList {dispatch + R"(AP_START received: "AP_START ok")"};
    QTest::newRow("AP_END") << "AP_END no"
                            << QStringList {dispatch + R"(AP_END received: "AP_END no")"};
    QTest::newRow("BL_START") << "BL_START ok"
                              << QStringList {dispatch + R"(BL_START received: "BL_START ok")"};
    // The text after "=" is cut off, so "BL_END ok=1" is logged as "BL_END ok".
    QTest::newRow("BL_END") << "BL_END ok=1"
                            << QStringList {dispatch + R"(BL_END received: "BL_END ok")"};
    // A page acknowledgement logs nothing at all.
    QTest::newRow("page acknowledgement") << "prg 0x0800 ok" << QStringList();
    QTest::newRow("other text") << "uptime 5 s"
                                << QStringList {dispatch + R"(logging received: "uptime 5 s")"};
    // For this item, only its quoted middle field, "*&limits", follows the prefix.
    QTest::newRow("logging limits")
            << "logging=*&limits=[1]" << QStringList {dispatch + R"("*&limits")"};

    // A parser that refuses an item logs its own message. The dispatch then logs nothing for that
    // item.
    QTest::newRow("limiter settings")
            << "limiter=*&settings={"
            << QStringList {"cKMV7_Settings::UpdateLimiterSettings -> json error"};
    QTest::newRow("time zone") << "cfg=*&timezone=[]"
                               << QStringList {"cKMV7_Settings::setTimeZone -> json error"};
    QTest::newRow("system") << "system=*&device=x"
                            << QStringList {"cKMV7_Settings::UpdateSystem -> json error"};
    QTest::newRow("network") << "usr=*&setup=x"
                             << QStringList {"cKMV7_Settings::UpdateUsrSetup -> json error"};
    // The trailing newline is gone before parsing, so the failed value is logged as "12:00".
    QTest::newRow("clock")
            << "time=*&local=12:00\n"
            << QStringList {
                       R"(cKMV7_Settings::UpdateTimeLocal -> conversion to int failed: "12:00")"};
    // After the count, the owner parser logs every field it received with its index.
    QTest::newRow("owner")
            << "admin=*&owner=[a,b c]"
            << QStringList {"cKMV7_Settings::UpdateAdminOwner -> incomplete data received: 2",
                            R"(cKMV7_Settings::UpdateAdminOwner -> index: 0 value: "a")",
                            R"(cKMV7_Settings::UpdateAdminOwner -> index: 1 value: "b c")"};
    // The events parser first logs the payload it received, then the error.
    QTest::newRow("events, not a list")
            << "events=20240301&events=x"
            << QStringList {R"(cKMV7_Settings::UpdateEvents -> payload: "x")",
                            "cKMV7_Settings::UpdateEvents -> json array error"};
    QTest::newRow("events, empty")
            << "events=20240301&events=[]"
            << QStringList {R"(cKMV7_Settings::UpdateEvents -> payload: "[]")",
                            "cKMV7_Settings::UpdateEvents -> incomplete data received: 0"};
    QTest::newRow("events, unreadable entry")
            << R"(events=20240301&events=[{"t":"x","e":"0x1"}])"
            << QStringList {
                       R"(cKMV7_Settings::UpdateEvents -> payload: "[{\"t\":\"x\",\"e\":\"0x1\"}]")",
                       "cKMV7_Settings::UpdateEvents ->  conversion to uint failed"};
    QTest::newRow("event days")
            << "events=*&dates=[2021x]"
            << QStringList {"cKMV7_Settings::UpdateEventsDates -> error while converting to int"};
    QTest::newRow("event status")
            << "events=*&status=0xg"
            << QStringList {"cKMV7_Settings::UpdateEventStatus -> conversion to uint failed"};
    // The sample parser logs the payload and the count of 2 entries before it fails on "x".
    QTest::newRow("samples")
            << "logging=*&sample=[1,x]"
            << QStringList {R"(cKMV7_Settings::UpdateSampleData -> "[1,x]")",
                            "cKMV7_Settings::UpdateSampleData -> total samples received: 2",
                            "cKMV7_Settings::UpdateSampleData -> error while converting to int"};
}

void tst_Dispatch::debugMessages()
{
    QFETCH(QString, line);
    QFETCH(QStringList, messages);

    cKMV7_Settings model;
    // Any prompt the line opens is answered at once with true, so no box blocks the test.
    model.setPromptHook([](const PromptRequest &) { return true; });
    LogCapture log;
    feed(model, line);
    // The messages are compared as a whole list, so any extra or missing log text fails the row.
    QCOMPARE(log.messages(), messages);
}

// Builds main() with a QCoreApplication, with no GUI, and runs every test function of
// tst_Dispatch.
QTEST_GUILESS_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
