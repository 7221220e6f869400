// Bypass rows, history switches and network fields: what they report, with which row.
#include "cbypasscheckbox.h"
#include "cbypassdateedit.h"
#include "cbypasslineedit.h"
#include "checkboxst.h"
#include "ctcpcheckbox.h"
#include "ctcplineedit.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Most rows drive a widget with key and mouse events and check which row index travels with each
// report.
class tst_ReportingWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dateEditWrites_data();
    void dateEditWrites();
    void dateEditReportsAtOnce();
    void checkBoxes_data();
    void checkBoxes();
    void bypassName();
    void bypassNameRefusesSeparators_data();
    void bypassNameRefusesSeparators();
    void tcpSetAddress_data();
    void tcpSetAddress();
    void tcpCommit_data();
    void tcpCommit();
    void tcpDhcp_data();
    void tcpDhcp();
};

void tst_ReportingWidgets::initTestCase()
{
    // The C locale keeps date text fixed, so typing "15" into the day section means the same on
    // any machine.
    QLocale::setDefault(QLocale::c());
}

void tst_ReportingWidgets::dateEditWrites_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("write");
    QTest::addColumn<QDate>("expectShown");
    QTest::addColumn<int>("expectReports"); // DateStampChanged(write, row), each time

    // Stamps are yyyymmdd integers. Writing 20201031 while 2021-01-01 is shown moves the date and
    // reports twice. Writing the date already shown reports once.
    QTest::newRow("another date") << QDate(2021, 1, 1) << 20201031 << QDate(2020, 10, 31) << 2;
    QTest::newRow("date already shown")
            << QDate(2020, 10, 31) << 20201031 << QDate(2020, 10, 31) << 1;
    // 20240230 is no real date: the shown date stays, yet dateStamp returns the written value and
    // one report still goes out.
    QTest::newRow("30 February") << QDate(2021, 1, 1) << 20240230 << QDate(2021, 1, 1) << 1;
}

void tst_ReportingWidgets::dateEditWrites()
{
    QFETCH(QDate, shown);
    QFETCH(int, write);
    QFETCH(QDate, expectShown);
    QFETCH(int, expectReports);

    cBypassDateEdit edit;
    // A new edit has row -1 and the widest stamp range.
    QCOMPARE(edit.index(), -1);
    QCOMPARE(edit.minDateStamp(), 17520914);
    QCOMPARE(edit.maxDateStamp(), 99991231);
    edit.setIndex(5);
    edit.setDate(shown);
    // The spy starts after setup, so only reports caused by the write are counted.
    QSignalSpy reports(&edit, &cBypassDateEdit::DateStampChanged);

    edit.setProperty("DateStamp", write);

    QCOMPARE(edit.date(), expectShown);
    QCOMPARE(edit.dateStamp(), write);
    QCOMPARE(reports.count(), expectReports);
    // Each report carries the written stamp and row 5, even for a stamp that is not a valid date.
    for (const QList<QVariant> &args : qAsConst(reports))
        QCOMPARE(args, QVariantList({write, 5}));
}

void tst_ReportingWidgets::dateEditReportsAtOnce()
{
    auto *edit = new cBypassDateEdit;
    edit->setDisplayFormat("dd.MM.yyyy");
    edit->setCalendarPopup(true);
    edit->setDate(QDate(2020, 10, 31));
    edit->setIndex(2);
    edit->setMinDateStamp(20200101);
    edit->setMaxDateStamp(20301231);
    // 20200101 becomes 2020-01-01 and 20301231 becomes 2030-12-31, so the stamps map to dates
    // field by field.
    QCOMPARE(edit->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(edit->maximumDate(), QDate(2030, 12, 31));
    FocusWindow window(edit);
    QSignalSpy reports(edit, &cBypassDateEdit::DateStampChanged);
    QSignalSpy releases(edit, &cBypassDateEdit::MouseUpEvent);

    // Typing a day changes the date at once, before any release or focus loss.
    window.focusIn();
    // Selecting the day section makes the typed digits replace 31 with 15. The change is reported
    // at once as (20201015, 2), before any release.
    edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(edit, "15");
    QCOMPARE(edit->date(), QDate(2020, 10, 15));
    QCOMPARE(reports.last(), QVariantList({20201015, 2}));
    QCOMPARE(releases.count(), 0);

    // The arrow keys do not move a bypass date.
    const int reported = reports.count();
    // Key_Up would step the selected day in a plain QDateEdit. Here the date and the report count
    // stay unchanged.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->date(), QDate(2020, 10, 15));
    QCOMPARE(reports.count(), reported);

    // The click goes to the edit's inner line edit, and its release reports the current stamp and
    // row once.
    QLineEdit *text = edit->findChild<QLineEdit *>();
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.takeFirst(), QVariantList({20201015, 2}));
}

void tst_ReportingWidgets::checkBoxes_data()
{
    QTest::addColumn<bool>("bypass"); // cBypassCheckBox, else checkBoxST
    QTest::addColumn<int>("index"); // -2: leave the default
    QTest::addColumn<QVariantList>("reports");

    // Two presses of Space check and then uncheck the box, reported as Qt::Checked (2) and
    // Qt::Unchecked (0) together with the row.
    QTest::newRow("bypass row 3") << true << 3
                                  << QVariantList {QVariantList {2, 3}, QVariantList {0, 3}};
    // A bypass box with no row reports nothing; each press logs an error instead.
    QTest::newRow("bypass without a row") << true << -2 << QVariantList {};
    QTest::newRow("graph curve 5")
            << false << 5 << QVariantList {QVariantList {2, 5}, QVariantList {0, 5}};
    // checkBoxST reports curve 0 when no index is set, unlike the bypass box, whose default row
    // reports nothing.
    QTest::newRow("graph, default curve 0")
            << false << -2 << QVariantList {QVariantList {2, 0}, QVariantList {0, 0}};
}

void tst_ReportingWidgets::checkBoxes()
{
    QFETCH(bool, bypass);
    QFETCH(int, index);
    QFETCH(QVariantList, reports);

    std::unique_ptr<QCheckBox> box;
    if (bypass)
        box.reset(new cBypassCheckBox);
    else
        box.reset(new checkBoxST);
    if (index != -2)
        QVERIFY(box->setProperty("Index", index));
    // The two classes report through differently named signals, so the signature is chosen per row
    // and isValid confirms that it exists.
    const char *signal =
            bypass ? SIGNAL(stateChangedBypass(int, int)) : SIGNAL(GraphVisibleChanged(int, int));
    QSignalSpy spy(box.get(), signal);
    QVERIFY(spy.isValid());
    // One log line is expected per press, and an expected line that never comes fails the row.
    if (reports.isEmpty()) {
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtDebugMsg, "cBypassCheckBox -> error: index not initialised");
    }

    QTest::keyClick(box.get(), Qt::Key_Space);
    QTest::keyClick(box.get(), Qt::Key_Space);

    QVariantList got;
    // Each spy entry is wrapped as one QVariant, so the list compares directly with the row's
    // nested lists.
    for (const QList<QVariant> &args : qAsConst(spy))
        got << QVariant(args);
    QCOMPARE(got, reports);
}

void tst_ReportingWidgets::bypassName()
{
    auto *name = new cBypassLineEdit;
    QCOMPARE(name->index(), -1);
    name->setIndex(6);
    FocusWindow window(name);
    QSignalSpy releases(name, &cBypassLineEdit::MouseUpEvent);
    QSignalSpy focusLosses(name, &cBypassLineEdit::LostFocusEvent);

    // This field logs every commit.
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> Mouse release event");
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> lost focus event");
    window.focusIn();
    QTest::keyClicks(name, "Kermis");
    QCOMPARE(focusLosses.count(), 0);
    // The release hands the typed name over with row 6.
    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(releases.takeFirst(), QVariantList({"Kermis", 6}));
    QCOMPARE(focusLosses.count(), 0);
    // Handed over already: the focus loss has nothing new.
    window.focusAway();
    QCOMPARE(focusLosses.count(), 0);
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> lost focus event");
    window.focusIn();
    QTest::keyClick(name, Qt::Key_End);
    // Typing after focusing again gives the next focus loss a new name to report, and no release
    // is involved.
    QTest::keyClicks(name, "s");
    window.focusAway();
    QCOMPARE(focusLosses.takeFirst(), QVariantList({"Kermiss", 6}));
    QCOMPARE(releases.count(), 0);

    // The name the program shows is no edit: passing through the field hands nothing over,
    // until the user types in it again.
    name->setText(QStringLiteral("Markt"));
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> Mouse release event");
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> lost focus event");
    window.focusIn();
    QTest::mouseClick(name, Qt::LeftButton);
    window.focusAway();
    QCOMPARE(releases.count() + focusLosses.count(), 0);
    QTest::ignoreMessage(QtDebugMsg, "cBypassLineEdit::eventFilter -> lost focus event");
    window.focusIn();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_Backspace);
    window.focusAway();
    QCOMPARE(focusLosses.takeFirst(), QVariantList({"Mark", 6}));
}

void tst_ReportingWidgets::bypassNameRefusesSeparators_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Typed '=' and '&' characters are dropped one by one, so "Fair=1&&x" becomes "Fair1x".
    QTest::newRow("typed") << false << "Fair=1&&x"
                           << "Fair1x";
    // A paste that contains '=' or '&' is refused whole and leaves "Day " as it was, while a clean
    // paste is appended.
    QTest::newRow("pasted with =") << true << "a=b"
                                   << "Day ";
    QTest::newRow("pasted with &") << true << "a&&b"
                                   << "Day ";
    QTest::newRow("pasted, clean") << true << "off"
                                   << "Day off";
}

void tst_ReportingWidgets::bypassNameRefusesSeparators()
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    cBypassLineEdit name;
    if (paste) {
        name.setText("Day ");
        // The cursor moves to the end without selecting, so the paste appends instead of replacing
        // the text.
        name.end(false);
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(&name, input);
    }
    QCOMPARE(name.text(), expected);
}

void tst_ReportingWidgets::tcpSetAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << "192.168.1.10"
                            << "192.168.001.010";
    QTest::newRow("short groups") << "10.0.0.1"
                                  << "010.000.000.001";
    // Any number of groups other than four, and the empty string, leave all zeros.
    QTest::newRow("three groups") << "192.168.1"
                                  << "000.000.000.000";
    QTest::newRow("five groups") << "192.168.1.10.5"
                                 << "000.000.000.000";
    QTest::newRow("empty") << ""
                           << "000.000.000.000";
}

void tst_ReportingWidgets::tcpSetAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);

    cTcpLineEdit field;
    // In a Qt input mask each 0 allows one optional digit, so the field holds four groups of up to
    // three digits.
    QCOMPARE(field.inputMask(), QString("000.000.000.000"));
    QVERIFY(QMetaObject::invokeMethod(&field, "setAddress", Q_ARG(QString, address)));
    QCOMPARE(field.text(), expected);
    // setSubnet formats its argument the same way as setAddress.
    QVERIFY(QMetaObject::invokeMethod(&field, "setSubnet", Q_ARG(QString, address)));
    QCOMPARE(field.text(), expected);
}

void tst_ReportingWidgets::tcpCommit_data()
{
    QTest::addColumn<QString>("typed"); // empty: leave the address the device reported
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("shownAfter");

    // The device's address is no edit of the user's.
    QTest::newRow("untouched") << ""
                               << ""
                               << "010.000.000.001";
    // The committed address drops the padding, while the field keeps showing the padded form.
    QTest::newRow("typed in full") << "192.168.1.10"
                                   << "192.168.1.10"
                                   << "192.168.001.010";
    // Typing only digits works because the mask steps over the dots, and the result commits the
    // same as a fully typed address.
    QTest::newRow("typed padded") << "192168001010"
                                  << "192.168.1.10"
                                  << "192.168.001.010";
    // An incomplete address, an octet above 255 or a first group of 300 commits nothing, and the
    // field shows the device's address again.
    QTest::newRow("incomplete") << "192.168.1"
                                << ""
                                << "010.000.000.001";
    QTest::newRow("octet above 255") << "192.168.1.256"
                                     << ""
                                     << "010.000.000.001";
    QTest::newRow("out of range first") << "300.1.1.1"
                                        << ""
                                        << "010.000.000.001";
}

void tst_ReportingWidgets::tcpCommit()
{
    QFETCH(QString, typed);
    QFETCH(QString, committed);
    QFETCH(QString, shownAfter);

    auto *field = new cTcpLineEdit;
    FocusWindow window(field);
    // The device's address is set through the slot by name before the spies attach, so it is never
    // counted as a report.
    QVERIFY(QMetaObject::invokeMethod(field, "setAddress", Q_ARG(QString, "10.0.0.1")));
    QSignalSpy releases(field, &cTcpLineEdit::MouseUpEvent);
    QSignalSpy focusLosses(field, &cTcpLineEdit::LostFocusEvent);

    window.focusIn();
    if (!typed.isEmpty()) {
        // Selecting all and deleting empties the masked groups, and home puts the cursor at the
        // first group before typing.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        field->home(false);
        QTest::keyClicks(field, typed);
    }
    // A release while typing neither reports nor resets a half address.
    const QString beforeRelease = field->text();
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(field->text(), beforeRelease);
    window.focusAway();

    // The release hands a whole address over; the focus loss then has nothing new.
    const QStringList expected = committed.isEmpty() ? QStringList() : QStringList(committed);
    // Only the first argument, the address text, is compared. In every row, releases must match
    // the expected list and focus losses must give nothing.
    for (QSignalSpy *spy : {&releases, &focusLosses}) {
        QStringList got;
        for (const QList<QVariant> &args : qAsConst(*spy))
            got << args.at(0).toString();
        QCOMPARE(got, spy == &releases ? expected : QStringList());
    }
    // By the end the field shows either the padded committed address or the device's address
    // again.
    QCOMPARE(field->text(), shownAfter);
}

void tst_ReportingWidgets::tcpDhcp_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<bool>("dhcpProperty");
    QTest::addColumn<bool>("boxChecked");

    // With 1 the field is disabled, its DHCP property is true and the box is checked. With 0 all
    // three are reversed.
    QTest::newRow("on") << 1 << false << true << true;
    QTest::newRow("off") << 0 << true << false << false;
    // -1 leaves the field enabled and the box unchecked, yet sets the DHCP property true, so the
    // enabled state and the property do not always agree.
    QTest::newRow("negative") << -1 << true << true << false;
}

void tst_ReportingWidgets::tcpDhcp()
{
    QFETCH(int, value);
    QFETCH(bool, fieldEnabled);
    QFETCH(bool, dhcpProperty);
    QFETCH(bool, boxChecked);

    cTcpLineEdit field;
    cTcpCheckBox box;
    // A new field starts with DHCP false.
    QVERIFY(!field.property("DHCP").toBool());
    // The device's flag reaches both through connections by name, as the window makes them.
    QVERIFY(QMetaObject::invokeMethod(&field, "setDhcp", Q_ARG(int, value)));
    QVERIFY(QMetaObject::invokeMethod(&box, "setDhcpEnabled", Q_ARG(int, value)));

    QCOMPARE(field.isEnabled(), fieldEnabled);
    QCOMPARE(field.property("DHCP").toBool(), dhcpProperty);
    QCOMPARE(box.isChecked(), boxChecked);
}

QTEST_MAIN(tst_ReportingWidgets)
#include "tst_reportingwidgets.moc"
