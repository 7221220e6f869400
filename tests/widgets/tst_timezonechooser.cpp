// The time-zone chooser: the list, the user's choice, the device's zone and the DST choice.
#include "combobox_timezone.h"
#include "signalrecorder.h"
#include "widgettesthelpers.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Expected values come from a cTimeZones table built once, on the first call, as a function-local
// static and shared by every test. Because each row's data equals its own index, the same number
// passed here and to chooseInPopup names the same zone.
const typeTimeZone *zone(int index)
{
    static const cTimeZones zones;
    return zones.zoneAt(unsigned(index));
}

// Names of the chooser's own signals, in the order they came.
QStringList reported(const SignalRecorder &order)
{
    // The pattern is anchored at both ends, so only these three exact names pass. Whatever else
    // the recorder holds is dropped, and the comparisons see just the chooser's reports in their
    // order.
    return order.names().filter(
            QRegularExpression("^(TimeZoneChanged|HasDstChanged|UseDstChanged)$"));
}

} // namespace

class tst_TimeZoneChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void list();
    void userChoice();
    void deviceZone();
    void deviceZoneIgnored_data();
    void deviceZoneIgnored();
    void useDst_data();
    void useDst();

private:
    // A shown chooser with its recorder; the spies see every report after construction.
    struct Fixture
    {
        Fixture();
        // Declared first because window, order and the spies are initialised from it in
        // declaration order. Once window's layout adds it, it belongs to window.
        combobox_timezone *combo;
        FocusWindow window;
        SignalRecorder order;
        // Created after window, which shows the chooser while it is constructed, so nothing
        // reported during showing is counted.
        QSignalSpy zones;
        QSignalSpy hasDst;
    };
};

tst_TimeZoneChooser::Fixture::Fixture()
    : combo(new combobox_timezone)
    , window(combo)
    , order(combo)
    , zones(combo, SIGNAL(TimeZoneChanged(typeTimeZone)))
    , hasDst(combo, SIGNAL(HasDstChanged(bool)))
{ }

void tst_TimeZoneChooser::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    // Registered so that the spies can store typeTimeZone arguments and value<typeTimeZone>() can
    // read them back.
    qRegisterMetaType<typeTimeZone>("typeTimeZone");
}

void tst_TimeZoneChooser::list()
{
    combobox_timezone combo;
    // The list is filled at construction, with the first row current.
    QCOMPARE(combo.count(), 139);
    QCOMPARE(combo.currentIndex(), 0);
    for (int row = 0; row < combo.count(); ++row) {
        QCOMPARE(combo.itemData(row).toInt(), row);
        QCOMPARE(combo.itemText(row), QString::fromUtf8(zone(row)->display_name));
    }
}

void tst_TimeZoneChooser::userChoice()
{
    Fixture f;
    QVERIFY(f.zones.isValid() && f.hasDst.isValid());
    QCOMPARE(f.zones.count(), 0); // silent before the first choice

    chooseInPopup(f.combo, 5);
    // The expected list fixes the order: the DST flag comes before the zone.
    QCOMPARE(reported(f.order), QStringList({"HasDstChanged", "TimeZoneChanged"}));
    // takeFirst removes the report, so the later takeFirst reads the report of the third choice.
    QCOMPARE(f.hasDst.takeFirst().at(0).toBool(), zone(5)->has_dst != 0);
    const typeTimeZone chosen = f.zones.takeFirst().at(0).value<typeTimeZone>();
    // Only these fields are compared against the table entry.
    QCOMPARE(chosen.std_name, zone(5)->std_name);
    QCOMPARE(chosen.deviation, zone(5)->deviation);
    QCOMPARE(chosen.rules[0], zone(5)->rules[0]);

    f.order.clear();
    chooseInPopup(f.combo, 5);
    // Choosing the row that is already chosen reports nothing.
    QCOMPARE(reported(f.order), QStringList());

    // Back to the first item, which the chooser showed before anything was chosen.
    chooseInPopup(f.combo, 0);
    // Row 0 was already current when the chooser was built, yet this choice reports, because the
    // last choice was row 5.
    QCOMPARE(f.zones.takeFirst().at(0).value<typeTimeZone>().std_name, zone(0)->std_name);
}

void tst_TimeZoneChooser::deviceZone()
{
    Fixture f;
    // By name, as the model's TimeZoneChanged(QString) reaches it.
    QVERIFY(QMetaObject::invokeMethod(f.combo, "setTimeZone",
                                      Q_ARG(QString, QString::fromLatin1(zone(12)->std_name))));
    // A zone set by name moves the index and reports nothing.
    QCOMPARE(f.combo->currentIndex(), 12);
    QCOMPARE(reported(f.order), QStringList());

    // The device's zone is the chooser's own now: choosing it again is no change.
    chooseInPopup(f.combo, 12);
    QCOMPARE(reported(f.order), QStringList());
    chooseInPopup(f.combo, 138);
    // Row 138 is the last of the 139 rows. Moving away from the device's zone reports both
    // signals, as a user choice does.
    QCOMPARE(reported(f.order), QStringList({"HasDstChanged", "TimeZoneChanged"}));
    QCOMPARE(f.zones.takeFirst().at(0).value<typeTimeZone>().std_name, zone(138)->std_name);
}

void tst_TimeZoneChooser::deviceZoneIgnored_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("the current zone") << QString::fromLatin1(zone(12)->std_name);
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << "Atlantis Standard Time";
    // Zone 20's name in capitals is still expected to be ignored, so the lookup by name must not
    // match it regardless of letter case.
    QTest::newRow("other letter case") << QString::fromLatin1(zone(20)->std_name).toUpper();
}

void tst_TimeZoneChooser::deviceZoneIgnored()
{
    QFETCH(QString, key);

    Fixture f;
    // Row 12 is chosen first so that there is a current choice to keep. The recorder is then
    // cleared, so only reports from setTimeZone are counted.
    chooseInPopup(f.combo, 12);
    f.order.clear();

    QVERIFY(QMetaObject::invokeMethod(f.combo, "setTimeZone", Q_ARG(QString, key)));
    QCOMPARE(f.combo->currentIndex(), 12);
    QCOMPARE(reported(f.order), QStringList());
}

void tst_TimeZoneChooser::useDst_data()
{
    QTest::addColumn<bool>("chosen");
    // The states are Qt::CheckState values: 0 unchecked, 1 partly checked, 2 checked.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<int>>("reports"); // TimeZoneChanged count after each state

    QTest::newRow("checked, again, unchecked")
            << true << QList<int> {2, 2, 0} << QList<int> {1, 1, 2};
    QTest::newRow("partly checked counts as unchecked")
            << true << QList<int> {2, 1} << QList<int> {1, 2};
    // With no zone chosen, changing DST reports nothing at all.
    QTest::newRow("before any choice") << false << QList<int> {2, 0} << QList<int> {0, 0};
}

void tst_TimeZoneChooser::useDst()
{
    QFETCH(bool, chosen);
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, reports);

    Fixture f;
    if (chosen) {
        chooseInPopup(f.combo, 7);
        // Both are cleared so that only the reports caused by setUseDst are counted.
        f.zones.clear();
        f.order.clear();
    }
    QList<int> counts;
    for (int state : qAsConst(states)) {
        QVERIFY(QMetaObject::invokeMethod(f.combo, "setUseDst", Q_ARG(int, state)));
        // The spy is never cleared inside the loop, so the counts add up, as the reports column
        // expects.
        counts << f.zones.count();
    }
    QCOMPARE(counts, reports);
    // Each report caused by the DST setting carries the zone chosen before, zone 7.
    for (const QList<QVariant> &args : qAsConst(f.zones))
        QCOMPARE(args.at(0).value<typeTimeZone>().std_name, zone(7)->std_name);
    QVERIFY(!reported(f.order).contains("HasDstChanged"));
}

QTEST_MAIN(tst_TimeZoneChooser)
#include "tst_timezonechooser.moc"
