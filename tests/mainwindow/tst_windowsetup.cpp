// The main window as its widget set-up leaves it: the graph switches, the event table, the items
// of every combo box, the positions of the time-slot and bypass widgets, the menu buttons' page
// numbers and the first page; and the navigation between the menu and content pages.
#include "checkboxst.h"
#include "pageactions.h"
#include "pushbuttonmenu.h"
#include "radiobuttonmenu.h"
#include "slotrecorder.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// Collects each item's visible text in index order, so a whole combo compares in one QCOMPARE and
// a mismatch prints both lists. An empty combo yields an empty list.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Collects each item's user data as an int, in index order. An item with no data gives 0 through
// QVariant::toInt, so it compares like an item whose data is 0.
QList<int> itemData(const QComboBox *combo)
{
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toInt();
    return data;
}

// Builds the sequence 0 to count-1. This is the data expected when a combo stores each item's own
// position; for example, indexes(3) is {0, 1, 2}. A count of zero or less gives an empty list.
QList<int> indexes(int count)
{
    QList<int> result;
    for (int i = 0; i < count; ++i)
        result << i;
    return result;
}

// Day names in Sunday-first order. A name's position in this list is the day number that the copy
// choosers store, so comboBoxTimeSlots_1 belongs to Sunday, index 0.
const QStringList Days = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                          "Thursday", "Friday", "Saturday"};

} // namespace

// Most tests read the single window built in initTestCase and rely on nothing having changed it.
// So a test that clicks must build its own fixture, as navigation does.
class tst_WindowSetup : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase and then shared, read-only, by every test except navigation.
    // Widgets are looked up in it by object name and type.
    WindowFixture mFixture;
    // What the history graph heard while the window was built.
    QStringList mGraphCalls;
    // What the settings model and the window heard from the external-display combo boxes then.
    QStringList mExternalDisplayCalls;

private slots:
    // Runs once, before any test function, so both recordings cover only the construction of the
    // window.
    void initTestCase()
    {
        // Set before the build so widgets created by it use the C locale, whatever locale the test
        // machine has.
        QLocale::setDefault(QLocale::c());
        // The recorder must exist before build() to catch calls made while the window is
        // constructed. The kept entries are compared later with strings such as
        // cKMV7_Settings.setType(0). So each prefix is an object name, a dot, and a slot name up
        // to its opening bracket.
        SlotRecorder recorder({QStringLiteral("customPlot"), QStringLiteral("cKMV7_Settings"),
                               QStringLiteral("MainWindow")});
        mFixture.build();
        mGraphCalls = recorder.matching({QStringLiteral("customPlot.GraphVisibleChanged(")});
        mExternalDisplayCalls =
                recorder.matching({QStringLiteral("MainWindow.on_comboBoxExtDisplayType_"),
                                   QStringLiteral("cKMV7_Settings.setType("),
                                   QStringLiteral("cKMV7_Settings.setLarge("),
                                   QStringLiteral("cKMV7_Settings.setBar("),
                                   QStringLiteral("cKMV7_Settings.setLeft("),
                                   QStringLiteral("cKMV7_Settings.setRight(")});
    }

    void graphSwitches_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("curve");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("caption");
        // Each row holds the object name, the curve number the box controls, its text colour and
        // its label. The two max rows reuse the colours of dB(A) and dB(C), so colours are not
        // unique per curve.
        QTest::newRow("dB(A)") << "checkBoxGraph_dBA" << 0 << "#3734eb"
                               << "dB(A) - dBSPL";
        QTest::newRow("dB(C)") << "checkBoxGraph_dBC" << 1 << "#089e00"
                               << "dB(C) - dBSPL";
        QTest::newRow("Leq1") << "checkBoxGraph_Leq1" << 2 << "#ffaaaa"
                              << "Leq1 - dBSPL";
        QTest::newRow("Leq2") << "checkBoxGraph_Leq2" << 3 << "#9e008e"
                              << "Leq2 - dBSPL";
        QTest::newRow("Line") << "checkBoxGraph_Line" << 4 << "#000000"
                              << "Line - dB";
        QTest::newRow("Peak") << "checkBoxGraph_Peak" << 5 << "#bd0202"
                              << "Peak - dBSPL";
        QTest::newRow("dB(A) max") << "checkBoxGraph_dB_maxA" << 6 << "#3734eb"
                                   << "dB(A) max - dBSPL";
        QTest::newRow("dB(C) max") << "checkBoxGraph_dB_maxC" << 7 << "#089e00"
                                   << "dB(C) max - dBSPL";
    }

    void graphSwitches()
    {
        QFETCH(QString, widget);
        QFETCH(int, curve);
        QFETCH(QString, colour);
        QFETCH(QString, caption);
        // qPrintable's pointer lives only until the end of this full expression, which is long
        // enough for the lookup. The QVERIFY below ends the row before a failed lookup is
        // dereferenced.
        const auto *box = mFixture.widget<checkBoxST>(qPrintable(widget));
        QVERIFY(box);
        QCOMPARE(box->index(), curve);
        // Every switch must start checked; graphToldEveryCurveVisible expects the matching eight
        // visibility calls.
        QVERIFY(box->isChecked());
        // The whole stylesheet text is compared. So a change in spacing, or in the disabled grey
        // #787878, fails the test as well as a wrong curve colour.
        QCOMPARE(box->styleSheet(),
                 QStringLiteral("QCheckBox {color:%1} QCheckBox:disabled {color: #787878;}")
                         .arg(colour));
        QCOMPARE(box->text(), caption);
    }

    // Checking the switches told the graph to show each curve, once, in curve order.
    void graphToldEveryCurveVisible()
    {
        // One expected call per curve 0 to 7, each with 2 as its first argument. For example,
        // curve 3 gives customPlot.GraphVisibleChanged(2,3).
        QStringList expected;
        for (int curve = 0; curve < 8; ++curve)
            expected << QStringLiteral("customPlot.GraphVisibleChanged(2,%1)").arg(curve);
        QCOMPARE(mGraphCalls, expected);
    }

    // Filling each combo box reports its first item; the model hears the five in the order
    // Type, Large, Left, Right, Bar, and the window's handler of the type before the model.
    void externalDisplayFillOrder()
    {
        // The lists are compared whole, so an extra call, a missing call or a swapped order each
        // fails.
        QCOMPARE(mExternalDisplayCalls,
                 QStringList({"MainWindow.on_comboBoxExtDisplayType_currentIndexChanged(0)",
                              "cKMV7_Settings.setType(0)", "cKMV7_Settings.setLarge(0)",
                              "cKMV7_Settings.setLeft(0)", "cKMV7_Settings.setRight(0)",
                              "cKMV7_Settings.setBar(0)"}));
    }

    void historyDatesAndEventTable()
    {
        // Both date editors must show the date on which the test runs, read at the moment of the
        // check.
        QCOMPARE(mFixture.widget<QDateEdit>("dateEditSampleDate")->date(), QDate::currentDate());
        QCOMPARE(mFixture.widget<QDateEdit>("dateEditEventDate")->date(), QDate::currentDate());
        const auto *table = mFixture.widget<QTableWidget>("tableWidgetEventsLogging");
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Time"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Event description"));
        QCOMPARE(table->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(table->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        // The table is meant for reading only: nothing can be selected or edited, and its last
        // column stretches to fill the width.
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void comboItems_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("data");

        // The mic gain texts are padded with leading spaces. Their data is the gain in dB, not the
        // item position, so indexes() is not used here.
        QTest::newRow("mic gain") << "comboBoxLimiterMicGain"
                                  << QStringList {"     -6dB", "    +30dB", "    +60dB"}
                                  << QList<int> {-6, 30, 60};
        QTest::newRow("limiter mode") << "comboBoxLimiterMode"
                                      << QStringList {"Live limiter", "Line limiter"} << indexes(2);
        QTest::newRow("tamper") << "comboBoxLimiterSanctionTamper"
                                << QStringList {"Disabled", "Enabled"} << indexes(2);
        const QStringList corners = {"Space",
                                     "Date",
                                     "Time",
                                     "Time Caroussel",
                                     "Line Unweighted",
                                     "Line A-weighted",
                                     "Line C-weighted",
                                     "Leq1",
                                     "Leq2",
                                     "Mic dB(Z) (Slow)",
                                     "Mic dB(A) (Slow)",
                                     "Mic dB(C) (Slow)",
                                     "Reduction",
                                     "VCA Gain"};
        // All four corner combos share the same 14 items, whose data equals their position.
        for (const char *corner : {"comboBoxDisplayTopLeft", "comboBoxDisplayTopRight",
                                   "comboBoxDisplayBottomLeft", "comboBoxDisplayBottomRight"})
            QTest::newRow(corner) << corner << corners << indexes(14);
        for (const char *filter : {"comboBoxLeqValueFilter_1", "comboBoxLeqValueFilter_2"})
            QTest::newRow(filter) << filter
                                  << QStringList {"A-weighted", "C-weighted", "Unweighted"}
                                  << indexes(3);
        for (const char *unit : {"comboBoxLeqValueCalc_1", "comboBoxLeqValueCalc_2"})
            QTest::newRow(unit) << unit << QStringList {"Seconds", "Minutes"} << indexes(2);
        QTest::newRow("display type")
                << "comboBoxExtDisplayType"
                << QStringList {"Disabled", "KMV-R20", "KMV-R31", "KMV-X9"} << indexes(4);
        for (const char *value :
             {"comboBoxExtDisplayLarge", "comboBoxExtDisplayLeft", "comboBoxExtDisplayRight"})
            QTest::newRow(value) << value << QStringList {"dB(A)", "dB(C)", "Leq1", "Leq2"}
                                 << indexes(4);
        QTest::newRow("display bar")
                << "comboBoxExtDisplayBar"
                << QStringList {"Fast response", "Slow response", "Reduction", "Leq1", "Leq2"}
                << indexes(5);
        // Each day's copy chooser offers the six other days.
        for (int day = 0; day < 7; ++day) {
            QStringList texts = Days;
            texts.removeAt(day);
            QList<int> data = indexes(7);
            data.removeAt(day);
            // Worked example for Monday, day 1. The texts are None, Sunday, Tuesday … Saturday,
            // the data is {-1, 0, 2, 3, 4, 5, 6}, and the widget is comboBoxTimeSlots_2 because
            // names count from 1.
            QTest::addRow("copy chooser of %s", qPrintable(Days.at(day)))
                    << QStringLiteral("comboBoxTimeSlots_%1").arg(day + 1)
                    << QStringList("None") + texts << QList<int> {-1} + data;
        }
    }

    // Each row also requires index 0 to be current after the build, for example None for a copy
    // chooser.
    void comboItems()
    {
        QFETCH(QString, widget);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, data);
        const auto *combo = mFixture.widget<QComboBox>(qPrintable(widget));
        QVERIFY(combo);
        QCOMPARE(itemTexts(combo), texts);
        QCOMPARE(itemData(combo), data);
        QCOMPARE(combo->currentIndex(), 0);
    }

    // The name counts from 1 while Day counts from 0, so comboBoxTimeSlots_7 must carry Day 6,
    // which is Saturday in Days.
    void copyChooserDays()
    {
        for (int day = 0; day < 7; ++day)
            QCOMPARE(
                    mFixture.widget<QWidget>(
                                    qPrintable(QStringLiteral("comboBoxTimeSlots_%1").arg(day + 1)))
                            ->property("Day")
                            .toInt(),
                    day);
    }

    void timeSlotPositions_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("slot");
        // There are 21 numbered slots, three per day across seven days. Position k gives day k / 3
        // and slot k % 3; for example, timeEditor_8 has k = 7, so day 2 and slot 1. A slot's time
        // editor and its reduction spin box share one position.
        for (int k = 0; k < 21; ++k) {
            for (const char *name : {"timeEditor_%1", "spinBoxReduction_%1"}) {
                const QString widget = QString::fromLatin1(name).arg(k + 1);
                QTest::newRow(qPrintable(widget)) << widget << k / 3 << k % 3;
            }
        }
    }

    void timeSlotPositions()
    {
        QFETCH(QString, widget);
        QFETCH(int, day);
        QFETCH(int, slot);
        const QWidget *field = mFixture.widget<QWidget>(qPrintable(widget));
        QVERIFY(field);
        QCOMPARE(field->property("Day").toInt(), day);
        QCOMPARE(field->property("TimeSlot").toInt(), slot);
    }

    // Every bypass widget knows its row and starts unusable, the first row's enabled box too.
    void bypassRows_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("row");
        // Seven rows of seven widgets give 49 data rows. The widget number in the name is row + 1,
        // while Index is zero-based.
        for (int row = 0; row < 7; ++row) {
            for (const char *name :
                 {"checkBoxBypassEnabled_%1", "lineEditBypassName_%1", "dateEditBypassStart_%1",
                  "timeEditBypassStart_%1", "dateEditBypassEnd_%1", "timeEditBypassEnd_%1",
                  "checkBoxBypassYear_%1"}) {
                const QString widget = QString::fromLatin1(name).arg(row + 1);
                QTest::newRow(qPrintable(widget)) << widget << row;
            }
        }
    }

    void bypassRows()
    {
        QFETCH(QString, widget);
        QFETCH(int, row);
        const QWidget *field = mFixture.widget<QWidget>(qPrintable(widget));
        QVERIFY(field);
        QCOMPARE(field->property("Index").toInt(), row);
        // The check goes through PageActions::ownEnabled, so it applies to each widget itself,
        // including checkBoxBypassEnabled_1.
        QVERIFY(!PageActions::ownEnabled(field));
    }

    void menuButtons_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("menuIndex");
        QTest::addColumn<int>("controlIndex");
        // Push buttons carry a menu page and a content page. Configuration and History have -1 as
        // content page; the navigation rows show their content coming from the page last chosen by
        // radio button.
        QTest::newRow("Live") << "pushButtonLive" << 1 << 0;
        QTest::newRow("Configuration") << "pushButtonConfiguration" << 0 << -1;
        QTest::newRow("Information") << "pushButtonInformation" << 2 << 7;
        QTest::newRow("History") << "pushButtonHistory" << 4 << -1;
        const struct
        {
            const char *name;
            int page;
        } radios[] = {{"radioButtonEventLogging", 1}, {"radioButtonSampleLogging", 4},
                      {"radioButtonLimiter", 10},     {"radioButtonTimeSlots", 2},
                      {"radioButtonBypass", 11},      {"radioButtonDisplay", 12},
                      {"radioButtonOwner", 9},        {"radioButtonSystem", 6},
                      {"radioButtonService", 5}};
        // For radio rows, -1 fills the menuIndex column only because every row needs it;
        // menuButtons never reads it for radio buttons.
        for (const auto &radio : radios)
            QTest::newRow(radio.name) << radio.name << -1 << radio.page;
    }

    void menuButtons()
    {
        QFETCH(QString, widget);
        QFETCH(int, menuIndex);
        QFETCH(int, controlIndex);
        // A name that is not a PushbuttonMenu falls to the else branch, where it must be a
        // RadiobuttonMenu, or the row fails at the QVERIFY.
        if (const auto *button = mFixture.widget<PushbuttonMenu>(qPrintable(widget))) {
            QCOMPARE(button->menuIndex(), menuIndex);
            QCOMPARE(button->controlIndex(), controlIndex);
        } else {
            const auto *radio = mFixture.widget<RadiobuttonMenu>(qPrintable(widget));
            QVERIFY(radio);
            QCOMPARE(radio->controlIndex(), controlIndex);
        }
    }

    void opensOnTheLivePage()
    {
        // The pages the window opens on equal the Live button's menu page 1 and content page 0.
        QCOMPARE(mFixture.widget<QStackedWidget>("stackedWidgetMenu")->currentIndex(), 1);
        QCOMPARE(mFixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(), 0);
    }

    // A fresh window per row: the configuration and history menus remember the page chosen.
    void navigation_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("menuPage");
        QTest::addColumn<int>("contentPage");

        // Information is visited first so that the row proves Live switches back, rather than only
        // finding the opening pages.
        QTest::newRow("Live") << QStringList {"pushButtonInformation", "pushButtonLive"} << 1 << 0;
        QTest::newRow("Information") << QStringList {"pushButtonInformation"} << 2 << 7;
        // On the first visit, Configuration shows content page 10, the page the Limiter radio
        // button selects.
        QTest::newRow("Configuration, first visit")
                << QStringList {"pushButtonConfiguration"} << 0 << 10;
        const struct
        {
            const char *name;
            int page;
        } configurationPages[] = {{"radioButtonLimiter", 10}, {"radioButtonTimeSlots", 2},
                                  {"radioButtonBypass", 11},  {"radioButtonDisplay", 12},
                                  {"radioButtonOwner", 9},    {"radioButtonSystem", 6},
                                  {"radioButtonService", 5}};
        // Each configuration page gives two rows. One picks the page directly; the other leaves
        // through Live and returns, and must land on the same page.
        for (const auto &page : configurationPages) {
            QTest::addRow("Configuration, %s", page.name)
                    << QStringList {"pushButtonConfiguration", page.name} << 0 << page.page;
            QTest::addRow("Configuration again after %s", page.name)
                    << QStringList {"pushButtonConfiguration", page.name, "pushButtonLive",
                                    "pushButtonConfiguration"}
                    << 0 << page.page;
        }
        // On the first visit, History shows content page 1, the event-logging page.
        QTest::newRow("History, first visit") << QStringList {"pushButtonHistory"} << 4 << 1;
        QTest::newRow("History, samples")
                << QStringList {"pushButtonHistory", "radioButtonSampleLogging"} << 4 << 4;
        QTest::newRow("History again after samples")
                << QStringList {"pushButtonHistory", "radioButtonSampleLogging",
                                "pushButtonInformation", "pushButtonHistory"}
                << 4 << 4;
        // Choosing events after samples returns to page 1, so the remembered page follows the
        // latest choice.
        QTest::newRow("History, back to events")
                << QStringList {"pushButtonHistory", "radioButtonSampleLogging",
                                "radioButtonEventLogging"}
                << 4 << 1;
    }

    void navigation()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, menuPage);
        QFETCH(int, contentPage);
        // A local window keeps the clicks away from mFixture, which other tests read. Each data
        // row gets a fresh window and starts from the opening pages.
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        // The window must be shown and exposed before clicking. QWidget::isVisible is false for
        // every widget of an unshown window, so the loop's check would fail.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &name : clicks) {
            auto *button = fixture.widget<QAbstractButton>(qPrintable(name));
            // A radio button on a menu page that is not current is not visible. So each click list
            // must first press the push button that opens the matching menu.
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            PageActions::press(button);
        }
        // Only the pages left after the last click are checked, not the pages in between.
        QCOMPARE(fixture.widget<QStackedWidget>("stackedWidgetMenu")->currentIndex(), menuPage);
        QCOMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(),
                 contentPage);
    }
};

QTEST_MAIN(tst_WindowSetup)
#include "tst_windowsetup.moc"
