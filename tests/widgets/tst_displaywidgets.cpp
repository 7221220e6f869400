// Level displays, unit labels, the copy-from chooser and the menu buttons.
#include "cfilterlabel.h"
#include "cspllcdnumber.h"
#include "ctimeunitlabel.h"
#include "pushbuttonmenu.h"
#include "radiobuttonmenu.h"
#include "signalrecorder.h"
#include "st_combobox.h"
#include "widgettesthelpers.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// What `lcd` shows, compared as pixels with a plain display given `text`.
bool lcdShows(cSplLcdNumber *lcd, const QString &text)
{
    // The reference copies the style sheet and size, so colour and geometry match. The grabbed
    // images then differ only if the digits drawn differ.
    QLCDNumber reference;
    reference.setStyleSheet(lcd->styleSheet());
    reference.resize(lcd->size());
    reference.display(text);
    return lcd->grab().toImage() == reference.grab().toImage();
}

} // namespace

// Each slot that has a matching _data slot runs once for each row added there. Each run builds a
// fresh widget, so no row inherits state from another.
class tst_DisplayWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelDisplay_data();
    void levelDisplay();
    void filterLabel_data();
    void filterLabel();
    void timeUnitLabel_data();
    void timeUnitLabel();
    void copyChooserItems_data();
    void copyChooserItems();
    void copyChooserUserChoice();
    void copyChooserProgramWrite_data();
    void copyChooserProgramWrite();
    void menuButtons_data();
    void menuButtons();
};

void tst_DisplayWidgets::initTestCase()
{
    // Fixing the default locale to C keeps any text the widgets format through QLocale the same as
    // the literals in the rows, whatever the machine's locale is.
    QLocale::setDefault(QLocale::c());
}

void tst_DisplayWidgets::levelDisplay_data()
{
    QTest::addColumn<QStringList>("calls"); // "slot:value", slots reached by name
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("shown");
    // Level is the stored property, and it can differ from what is shown, as the "no reading" and
    // "inactive" rows prove.
    QTest::addColumn<int>("level");

    QTest::newRow("new display") << QStringList() << "color:lime;"
                                 << "0" << 0;
    // No maximum is set here, yet 190 turns red, so the default maximum is at most 190.
    QTest::newRow("above the initial maximum") << QStringList {"setLevel:190"} << "color:red;"
                                               << "190" << 190;
    // Reaching the maximum exactly already counts as over: 75 with a maximum of 75 is red, while
    // 74 in the next row stays lime.
    QTest::newRow("at the maximum") << QStringList {"setMaxLevel:75", "setLevel:75"} << "color:red;"
                                    << "75" << 75;
    QTest::newRow("below the maximum")
            << QStringList {"setMaxLevel:75", "setLevel:74"} << "color:lime;"
            << "74" << 74;
    // Switching the maximum off after a red reading turns the display lime without a new level, so
    // the colour follows the switch at once.
    QTest::newRow("maximum switched off")
            << QStringList {"setLevel:190", "setMaxLevelEnabled:0"} << "color:lime;"
            << "190" << 190;
    QTest::newRow("lowest reading") << QStringList {"setLevel:-99"} << "color:lime;"
                                    << "-99" << -99;
    // -99 is still drawn as a number, but -100 shows "--" while Level keeps -100.
    QTest::newRow("no reading") << QStringList {"setLevel:-100"} << "color:lime;"
                                << "--" << -100;
    // Mode 0 keeps the red limit off, so 190 stays lime. The next row returns to mode 2 after the
    // level, and the display turns red without a new level.
    QTest::newRow("limiter mode 0")
            << QStringList {"setLevel:190", "setMaxLevelCurrentIndex:0"} << "color:lime;"
            << "190" << 190;
    QTest::newRow("limiter mode 2") << QStringList {"setMaxLevelCurrentIndex:0", "setLevel:190",
                                                    "setMaxLevelCurrentIndex:2"}
                                    << "color:red;"
                                    << "190" << 190;
    // While inactive, the display is black and shows 0, though Level still records 75.
    QTest::newRow("inactive") << QStringList {"setInactive:1", "setLevel:75"} << "color:black;"
                              << "0" << 75;
    // Becoming active again restores the lime style but keeps showing 0. Only the next level, as
    // the following row shows, is drawn and coloured.
    QTest::newRow("active again") << QStringList {"setInactive:1", "setLevel:75", "setInactive:0"}
                                  << "color:lime;"
                                  << "0" << 75;
    QTest::newRow("active, next level")
            << QStringList {"setInactive:1", "setInactive:0", "setLevel:190"} << "color:red;"
            << "190" << 190;
}

void tst_DisplayWidgets::levelDisplay()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, style);
    QFETCH(QString, shown);
    QFETCH(int, level);

    cSplLcdNumber lcd;
    lcd.resize(120, 40);
    // Each entry splits at its first colon into a slot name and a value. A missing or non-numeric
    // value parses as 0.
    for (const QString &call : qAsConst(calls)) {
        const QString slot = call.section(':', 0, 0);
        const int value = call.section(':', 1).toInt();
        // setInactive is called directly. setMaxLevelEnabled needs a bool argument because
        // invokeMethod matches the argument type exactly. Every other name gets an int, and a
        // false return from invokeMethod, such as for a misspelled slot, fails the row.
        if (slot == "setInactive")
            lcd.setInactive(value != 0);
        else if (slot == "setMaxLevelEnabled")
            QVERIFY(QMetaObject::invokeMethod(&lcd, "setMaxLevelEnabled", Q_ARG(bool, value != 0)));
        else
            QVERIFY(QMetaObject::invokeMethod(&lcd, slot.toLatin1(), Q_ARG(int, value)));
    }
    // The style sheet must equal the row's string exactly, so a different spelling of the same
    // colour still fails.
    QCOMPARE(lcd.styleSheet(), style);
    QVERIFY2(lcdShows(&lcd, shown), qPrintable(shown));
    QCOMPARE(lcd.property("Level").toInt(), level);
}

void tst_DisplayWidgets::filterLabel_data()
{
    QTest::addColumn<int>("filter"); // -99: none given
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("filtertype");

    // A new label shows "dB" with filter type 2, the same as setting 2 explicitly.
    QTest::newRow("new label") << -99 << "dB" << 2;
    QTest::newRow("A") << 0 << "dBA" << 0;
    QTest::newRow("C") << 1 << "dBC" << 1;
    QTest::newRow("unweighted") << 2 << "dB" << 2;
    // The two out-of-range ends differ: -1 is stored as given with the text "dB", while 7 is
    // stored as 2.
    QTest::newRow("negative kept") << -1 << "dB" << -1;
    QTest::newRow("above 2") << 7 << "dB" << 2;
}

void tst_DisplayWidgets::filterLabel()
{
    QFETCH(int, filter);
    QFETCH(QString, text);
    QFETCH(int, filtertype);

    cFilterLabel label;
    // Skipping the call for -99 leaves the constructor's defaults to be checked.
    if (filter != -99)
        QVERIFY(QMetaObject::invokeMethod(&label, "setFilter", Q_ARG(int, filter)));
    QCOMPARE(label.text(), text);
    QCOMPARE(label.property("Filtertype").toInt(), filtertype);
}

void tst_DisplayWidgets::timeUnitLabel_data()
{
    QTest::addColumn<int>("unit"); // -99: none given
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unitType");

    QTest::newRow("new label") << -99 << "sec" << 0;
    QTest::newRow("seconds") << 0 << "sec" << 0;
    QTest::newRow("minutes") << 1 << "min" << 1;
    // A negative unit shows "min" and is stored as given. 5 falls back to seconds and is stored as
    // 0, so the two ends differ here as well.
    QTest::newRow("negative") << -1 << "min" << -1;
    QTest::newRow("above 1") << 5 << "sec" << 0;
}

void tst_DisplayWidgets::timeUnitLabel()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(int, unitType);

    cTimeUnitLabel label;
    if (unit != -99)
        QVERIFY(QMetaObject::invokeMethod(&label, "setUnitType", Q_ARG(int, unit)));
    QCOMPARE(label.text(), text);
    QCOMPARE(label.property("UnitType").toInt(), unitType);
}

void tst_DisplayWidgets::copyChooserItems_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("data");

    // The list is "None" with data -1, followed by the days Sunday to Saturday with data 0 to 6,
    // leaving out the chooser's own day. For Wednesday, 3, the entries jump from Tuesday (2) to
    // Thursday (4).
    QTest::newRow("Wednesday") << 3 << QStringList {"None",     "Sunday", "Monday",  "Tuesday",
                                                    "Thursday", "Friday", "Saturday"}
                               << QList<int> {-1, 0, 1, 2, 4, 5, 6};
    QTest::newRow("Sunday") << 0 << QStringList {"None",     "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"}
                            << QList<int> {-1, 1, 2, 3, 4, 5, 6};
    // Day 7 matches none of the seven days, so all seven stay in the list.
    QTest::newRow("no such day") << 7 << QStringList {"None",      "Sunday",   "Monday", "Tuesday",
                                                      "Wednesday", "Thursday", "Friday", "Saturday"}
                                 << QList<int> {-1, 0, 1, 2, 3, 4, 5, 6};
}

void tst_DisplayWidgets::copyChooserItems()
{
    QFETCH(int, day);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, data);

    st_combobox combo;
    // The chooser is editable only for display: its line edit refuses typing, so a choice can only
    // come from the list.
    QVERIFY(combo.isEditable());
    QVERIFY(combo.lineEdit()->isReadOnly());
    QSignalSpy clone(&combo, &st_combobox::CloneChanged);
    QSignalSpy copy(&combo, &st_combobox::CopyIndexChanged);

    // Day 5 is set first and then the row's day through the "Day" property. This checks that the
    // second fill discards the first list instead of appending to it.
    combo.setDay(5); // a refill replaces the earlier list
    combo.setProperty("Day", day);

    QCOMPARE(combo.day(), day);
    QStringList gotTexts;
    QList<int> gotData;
    for (int i = 0; i < combo.count(); ++i) {
        gotTexts << combo.itemText(i);
        gotData << combo.itemData(i).toInt();
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotData, data);
    // The fill selects "None" at index 0 and emits neither report signal, as the combined spy
    // count of zero shows.
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(clone.count() + copy.count(), 0);
}

void tst_DisplayWidgets::copyChooserUserChoice()
{
    auto *combo = new st_combobox;
    combo->setDay(3);
    FocusWindow window(combo);
    SignalRecorder order(combo);
    QSignalSpy clone(combo, &st_combobox::CloneChanged);
    QSignalSpy copy(combo, &st_combobox::CopyIndexChanged);
    // This chooser logs every choice.
    QTest::ignoreMessage(QtDebugMsg, "st_combobox:: new day  : Monday");
    QTest::ignoreMessage(QtDebugMsg, "st_combobox:: new index: 1");

    // With day 3 the list is None, Sunday, Monday and so on, so index 2 is Monday, whose data is
    // 1.
    chooseInPopup(combo, 2);

    QCOMPARE(combo->currentText(), QString("Monday"));
    QCOMPARE(combo->copyIndex(), 1);
    // The page switches the day's widgets before the model records the choice.
    QCOMPARE(order.names().filter(QRegularExpression("^(CloneChanged|CopyIndexChanged)$")),
             QStringList({"CloneChanged", "CopyIndexChanged"}));
    // The two signals carry the same values in opposite order: CloneChanged gives (day, copy
    // index) as (3, 1), and CopyIndexChanged gives (copy index, day) as (1, 3).
    QCOMPARE(clone.takeFirst(), QVariantList({3, 1}));
    QCOMPARE(copy.takeFirst(), QVariantList({1, 3}));
}

void tst_DisplayWidgets::copyChooserProgramWrite_data()
{
    QTest::addColumn<int>("copyIndex");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Monday") << 1 << "Monday";
    QTest::newRow("none") << -1 << "None";
    // An index that is not in the list, such as the chooser's own day 3 or 9, leaves the last
    // selection, Saturday, shown. copyIndex still returns the written value.
    QTest::newRow("the day itself") << 3 << "Saturday";
    QTest::newRow("no such day") << 9 << "Saturday";
}

void tst_DisplayWidgets::copyChooserProgramWrite()
{
    QFETCH(int, copyIndex);
    QFETCH(QString, shown);

    st_combobox combo;
    combo.setDay(3);
    {
        // Signals are blocked while Saturday is preselected, so this setup emits nothing before
        // the recorder and spy attach.
        const QSignalBlocker quiet(combo);
        // With day 3 left out, the last of the seven entries is Saturday.
        combo.setCurrentIndex(combo.count() - 1); // Saturday
    }
    SignalRecorder order(&combo);
    QSignalSpy clone(&combo, &st_combobox::CloneChanged);

    combo.setProperty("CopyIndex", copyIndex);

    QCOMPARE(combo.currentText(), shown);
    QCOMPARE(combo.copyIndex(), copyIndex);
    // A write by the program emits CloneChanged alone: no CopyIndexChanged and no index signal of
    // the combo box, even when the shown item changes.
    QCOMPARE(order.names(), QStringList({"CloneChanged"})); // nothing of the combo's own either
    // CloneChanged carries the day and the written index unchanged, so the row with 9 reports (3,
    // 9).
    QCOMPARE(clone.takeFirst(), QVariantList({3, copyIndex}));
}

void tst_DisplayWidgets::menuButtons_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<int>("menuIndex"); // -2: leave the default
    QTest::addColumn<int>("controlIndex");
    QTest::addColumn<QStringList>("requests");

    // A ControlIndex of -1 requests nothing, as the "menu page only" row shows, while MenuIndex 0
    // is a real page. The "unassigned" rows show that the defaults request no page at all.
    QTest::newRow("both pages") << false << 2 << 7
                                << QStringList {"ShowMenuPage(2)", "ShowMenuControlPage(7)"};
    QTest::newRow("menu page only") << false << 4 << -1 << QStringList {"ShowMenuPage(4)"};
    QTest::newRow("menu page 0") << false << 0 << -2 << QStringList {"ShowMenuPage(0)"};
    QTest::newRow("unassigned button") << false << -2 << -2 << QStringList {};
    // A radio button reports only ShowMenuControlPage.
    QTest::newRow("radio") << true << -2 << 10 << QStringList {"ShowMenuControlPage(10)"};
    QTest::newRow("unassigned radio") << true << -2 << -2 << QStringList {};
}

void tst_DisplayWidgets::menuButtons()
{
    QFETCH(bool, radio);
    QFETCH(int, menuIndex);
    QFETCH(int, controlIndex);
    QFETCH(QStringList, requests);

    std::unique_ptr<QAbstractButton> button;
    if (radio)
        button.reset(new RadiobuttonMenu);
    else
        button.reset(new PushbuttonMenu);
    button->setText("Page");
    button->resize(button->sizeHint());
    // Every button starts with ControlIndex -1.
    QCOMPARE(button->property("ControlIndex").toInt(), -1);
    // setProperty returns true only for a declared property. These checks therefore fail if the
    // button lacks MenuIndex or ControlIndex, instead of quietly creating a dynamic property.
    if (menuIndex != -2)
        QVERIFY(button->setProperty("MenuIndex", menuIndex));
    if (controlIndex != -2)
        QVERIFY(button->setProperty("ControlIndex", controlIndex));
    SignalRecorder order(button.get());
    // SIGNAL() names are resolved at run time, so the isValid check below fails the row if the
    // button lacks the spied signal.
    QSignalSpy menu(button.get(), radio ? SIGNAL(destroyed()) : SIGNAL(ShowMenuPage(int)));
    QSignalSpy control(button.get(), SIGNAL(ShowMenuControlPage(int)));
    QVERIFY(menu.isValid() && control.isValid());

    QTest::mouseClick(button.get(), Qt::LeftButton);

    QStringList got;
    // The recorded names keep the emission order, and each name is paired with the next arguments
    // taken from its spy. The "both pages" row must therefore come out as ShowMenuPage(2) before
    // ShowMenuControlPage(7).
    for (const QString &name : order.names().filter(QRegularExpression("^ShowMenu"))) {
        QSignalSpy &spy = name == "ShowMenuPage" ? menu : control;
        got << QString("%1(%2)").arg(name).arg(spy.takeFirst().at(0).toInt());
    }
    QCOMPARE(got, requests);
}

QTEST_MAIN(tst_DisplayWidgets)
#include "tst_displaywidgets.moc"
