// The logic of the configuration pages in the window connected to the simulated device: the
// neighbour limits of a day's slots, days that copy another day, the bypass rows made usable one
// by one, fields enabled by their switches, the limiter mode, the external display type and the
// Leq span limit; values from the device that the pages have no place for are ignored and logged.
#include "deviceprotocol.h"
#include "logcapture.h"
#include "pageactions.h"
#include "pagestate.h"
#include "slotrecorder.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include "timeslottimeedit.h"

namespace {

// Keys under which the simulated device stores values and that report() sends to the window as
// replies; they also prefix the lines the window writes back, which the tests below filter on.
const QString TimeSlots = QStringLiteral("timeslots=*&slots");
const QString Bypass = QStringLiteral("timeslots=*&_bypass");
const QString LeqSettings = QStringLiteral("display=*&settings");

// The table without copies: every day shows its own slots.
QMap<int, int> noCopies()
{
    // Entries 42 to 48 hold, for days 0 (Sunday) to 6 (Saturday), the day whose slots that day
    // copies; -1 means no copy, as copyIndexOutOfRange shows with key 42 driving
    // comboBoxTimeSlots_1 and key 48 comboBoxTimeSlots_7.
    QMap<int, int> changes;
    for (int day = 0; day < 7; ++day)
        changes.insert(42 + day, -1);
    return changes;
}

// Splits a packed decimal HHMMSS stamp: 120300 gives 120300 / 10000 = 12 hours, 120300 / 100 % 100
// = 3 minutes, 0 seconds, so "12:03:00".
QString hhmmss(int stamp)
{
    return QTime(stamp / 10000, stamp / 100 % 100, stamp % 100)
            .toString(QStringLiteral("HH:mm:ss"));
}

// n bypass rows; row i is enabled when i is even.
QString bypassRows(int n)
{
    // Both %1 take the same argument, so the start and end dates match. Row 2 gives sd and ed
    // 20250112, st 80200, et 120200, en 1 and ye 0. Row 3 gives en 0 and ye 1.
    QStringList rows;
    for (int i = 0; i < n; ++i)
        rows << QStringLiteral(R"({"ed":202501%1,"en":%2,"et":%3,"name":"row %4","sd":202501%1,)"
                               R"("st":%5,"ye":%6})")
                        .arg(10 + i)
                        .arg(i % 2 == 0 ? 1 : 0)
                        .arg(120000 + 100 * i)
                        .arg(i)
                        .arg(80000 + 100 * i)
                        .arg(i % 3 == 0 ? 1 : 0);
    // With n = 0 the result is "[]", the empty array.
    return QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Row indices here are 0-based and widget names are 1-based, so row 0 picks "…_1".
QWidget *bypassWidget(WindowFixture &fixture, const char *name, int row)
{
    return fixture.widget<QWidget>(qPrintable(QString::fromLatin1(name).arg(row + 1)));
}

// Replays `line` as the only line of a settings file, as the System page's button loads it.
bool loadFileWith(WindowFixture &fixture, const QString &line)
{
    // The file goes into the fixture's folder, and its path is queued as the answer the file
    // dialog will get.
    const QString path = QDir(fixture.folder()).filePath(QStringLiteral("replayed.w57"));
    QFile file(path);
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    fixture.fileAnswers.enqueue(path);
    fixture.widget<QPushButton>("pushButtonLoadSettings")->click();
    // True only when the file was fully written and the click used up the queued answer, which
    // shows the load asked for a file. A short write returns false before anything is clicked.
    return fixture.fileAnswers.isEmpty();
}

// The seven widgets of one bypass row, each with %1 to be filled with the 1-based row number; the
// enable box is among them and follows its own rule in the tests.
const char *const BypassRowWidgets[] = {"checkBoxBypassEnabled_%1", "lineEditBypassName_%1",
                                        "dateEditBypassStart_%1",   "timeEditBypassStart_%1",
                                        "dateEditBypassEnd_%1",     "timeEditBypassEnd_%1",
                                        "checkBoxBypassYear_%1"};

} // namespace

// Qt Test runs the private slots in the order they are declared. The tests up to
// connectSharedWindow build windows of their own, and the ones after it share mFixture. Each of
// those later tests must leave the shared window as the device reported it.
class tst_WindowHandlers : public QObject
{
    Q_OBJECT

private:
    // Connected by connectSharedWindow; what one test changes here is seen by the next, hence the
    // restoring steps at the end of several tests.
    WindowFixture mFixture;

    template<typename T>
    T *widget(const QString &name)
    {
        return mFixture.widget<T>(qPrintable(name));
    }
    // k is 3 * day + slot + 1: Sunday slot 0 is 1, Friday slot 0 is 16, Saturday slot 2 is 21.
    TimeSlotTimeEdit *timeEditor(int k)
    {
        return widget<TimeSlotTimeEdit>(QStringLiteral("timeEditor_%1").arg(k));
    }
    // Numbered like timeEditor, so reduction(4) is Monday's slot 0.
    QSpinBox *reduction(int k)
    {
        return widget<QSpinBox>(QStringLiteral("spinBoxReduction_%1").arg(k));
    }

    // The device reports its time-slot table anew.
    void reportTable(const QMap<int, int> &changes)
    {
        // The stored table is built from PageState's defaults with `changes` overlaid. Key 6 * day
        // + 2 * slot holds a slot's time and the key after it holds its reduction.
        QVERIFY(mFixture.device.setStoredValue(TimeSlots, PageState::timeSlotTable(changes)));
        // Sends the stored value to the window as if the device had replied with it.
        mFixture.report(TimeSlots);
    }

    // What the six widgets of `day` show and whether they are usable.
    QStringList dayShows(int day)
    {
        QStringList shown;
        for (int slot = 0; slot < 3; ++slot) {
            // Same numbering as timeEditor: day 1, slot 2 gives k = 6.
            const int k = 3 * day + slot + 1;
            // Each entry reads like "06:40:00/29". " disabled" is added unless both the time edit
            // and the reduction box are enabled in their own right.
            shown << PageActions::shown(timeEditor(k)) + QLatin1Char('/')
                            + PageActions::shown(reduction(k))
                            + (PageActions::ownEnabled(timeEditor(k))
                                               && PageActions::ownEnabled(reduction(k))
                                       ? QString()
                                       : QStringLiteral(" disabled"));
        }
        return shown;
    }

    // What the day shows when it shows the slots of `source`.
    static QStringList slotsOf(int source, bool usable)
    {
        // Builds the expected text from PageState's table, not from the window, so it stays the
        // same when the window's copy source is edited afterwards.
        QStringList shown;
        for (int slot = 0; slot < 3; ++slot)
            shown << hhmmss(PageState::slotTime(source, slot)) + QLatin1Char('/')
                            + QString::number(PageState::slotReduction(source, slot))
                            + (usable ? QString() : QStringLiteral(" disabled"));
        return shown;
    }

private slots:
    // Fixes the default locale so the texts compared here do not depend on the machine running the
    // tests.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The device answered the read-out with a table too short to use: the page is held until
    // the device reports one, and a copy that reaches the page all the same shows nothing and
    // reads nothing.
    void copyWithoutATable()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        // The stored table stays whole, but the read-out's reply carries only four numbers, too
        // few for a week of slots.
        fixture.device.setReplyValueOverride(TimeSlots, QStringLiteral("[70000,0,190000,5]"));
        QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        QVERIFY(fixture.waitForReadOut());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        LogCapture log;
        auto *sunday = fixture.widget<QComboBox>("comboBoxTimeSlots_1");
        // A table that short keeps the copy-from choice unusable.
        QVERIFY(!sunday->isEnabled());
        // The index is set directly rather than through a user action, so the copy reaches the
        // handler even though the box is disabled.
        sunday->setCurrentIndex(1);
        QCOMPARE(sunday->currentText(), QStringLiteral("Monday"));
        // Sunday's editor is not disabled the way a copy would disable it, since nothing was
        // copied into it.
        QVERIFY(PageActions::ownEnabled(fixture.widget<QWidget>("timeEditor_1")));
        QCOMPARE(log.matching(QStringLiteral("MainWindow::TimeSlotCloneStateChange")),
                 QStringList("MainWindow::TimeSlotCloneStateChange -> the time-slot table holds 0 "
                             "entries, day 0 not shown"));
    }

    void bypassRowsOneByOne_data()
    {
        // Counts at the edges: no rows, one, a few, one short of the page's seven, and exactly
        // seven.
        QTest::addColumn<int>("rows");
        for (int rows : {0, 1, 2, 3, 6, 7})
            QTest::addRow("%d reported", rows) << rows;
        // The page has seven rows; the rest are left out and logged.
        QTest::addRow("9 reported") << 9;
    }

    void bypassRowsOneByOne()
    {
        QFETCH(int, rows);
        WindowFixture fixture;
        fixture.build();
        QVERIFY(fixture.device.setStoredValue(Bypass, bypassRows(rows)));
        LogCapture log;
        fixture.report(Bypass);

        // Every one of the page's seven rows is checked, the unreported ones included.
        for (int row = 0; row < 7; ++row) {
            const bool reported = row < rows;
            const bool enabled = reported && row % 2 == 0;
            auto *box = qobject_cast<QAbstractButton *>(
                    bypassWidget(fixture, "checkBoxBypassEnabled_%1", row));
            // The row after the last reported one can be added.
            QCOMPARE(PageActions::ownEnabled(box), row <= rows);
            QCOMPARE(box->isChecked(), enabled);
            for (const char *name : BypassRowWidgets) {
                QWidget *field = bypassWidget(fixture, name, row);
                // The box itself was checked above under its own rule, so it is skipped here.
                if (field != box)
                    QVERIFY2(PageActions::ownEnabled(field) == enabled,
                             qPrintable(field->objectName()));
            }
            if (reported) {
                QCOMPARE(PageActions::shown(bypassWidget(fixture, "lineEditBypassName_%1", row)),
                         QStringLiteral("row %1").arg(row));
                // Row 2 must end at 12:02:00 on 2025-01-12, as bypassRows built it.
                QCOMPARE(PageActions::shown(bypassWidget(fixture, "timeEditBypassEnd_%1", row)),
                         hhmmss(120000 + 100 * row));
                QCOMPARE(PageActions::shown(bypassWidget(fixture, "dateEditBypassEnd_%1", row)),
                         QStringLiteral("2025-01-%1").arg(10 + row));
            }
        }
        // Each row past the seventh is logged seven times, so 9 reported rows give 2 × 7 = 14
        // lines and 7 or fewer give none.
        QCOMPARE(log.matching(QStringLiteral("bypass row out of range")).size(),
                 7 * qMax(0, rows - 7));
    }

    // The device held five rows and then holds fewer: read again, from a file, or after its
    // factory defaults. The rows past its last one show and take nothing, and only the first of
    // them can be ticked, which adds a row.
    void fewerBypassRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rows");
        QTest::newRow("read again, two rows") << "read" << 2;
        QTest::newRow("read again, none") << "read" << 0;
        QTest::newRow("file with two rows") << "file" << 2;
        QTest::newRow("factory defaults") << "factory" << 0;
    }

    void fewerBypassRows()
    {
        QFETCH(QString, how);
        QFETCH(int, rows);
        WindowFixture fixture;
        // Stored before connecting, so the connection's read-out fills rows 0 to 4; row 4's name
        // confirms it.
        QVERIFY(fixture.device.setStoredValue(Bypass, bypassRows(5)));
        QVERIFY(fixture.connectOverTcp());
        QCOMPARE(PageActions::shown(bypassWidget(fixture, "lineEditBypassName_%1", 4)),
                 QStringLiteral("row 4"));

        // Returns one line per mismatch, so an empty list means every row is right. An unreported
        // row shows an empty name, hence the double space, and the edits' default date and time.
        const auto rowsShown = [&fixture, rows] {
            QStringList wrong;
            for (int row = 0; row < 7; ++row) {
                const bool reported = row < rows;
                const bool enabled = reported && row % 2 == 0;
                for (const char *name : BypassRowWidgets) {
                    QWidget *field = bypassWidget(fixture, name, row);
                    const bool isBox = QByteArray(name).startsWith("checkBoxBypassEnabled");
                    // The enable box goes by the "next row can be added" rule (row <= rows); the
                    // other fields are enabled only for reported rows that are enabled.
                    if (PageActions::ownEnabled(field) != (isBox ? row <= rows : enabled))
                        wrong << field->objectName() + QStringLiteral(" enabled");
                }
                const QString shown =
                        PageActions::shown(bypassWidget(fixture, "checkBoxBypassEnabled_%1", row))
                        + QLatin1Char(' ')
                        + PageActions::shown(bypassWidget(fixture, "lineEditBypassName_%1", row))
                        + QLatin1Char(' ')
                        + PageActions::shown(bypassWidget(fixture, "dateEditBypassStart_%1", row))
                        + QLatin1Char(' ')
                        + PageActions::shown(bypassWidget(fixture, "timeEditBypassEnd_%1", row))
                        + QLatin1Char(' ')
                        + PageActions::shown(bypassWidget(fixture, "checkBoxBypassYear_%1", row));
                // Unlike bypassRowsOneByOne, this also checks the start date and the year box. Row
                // 3, for example, expects "unchecked row 3 2025-01-13 12:03:00 checked".
                const QString expected = reported
                        ? QStringLiteral("%1 row %2 2025-01-%3 %4 %5")
                                  .arg(enabled ? "checked" : "unchecked")
                                  .arg(row)
                                  .arg(10 + row)
                                  .arg(hhmmss(120000 + 100 * row))
                                  .arg(row % 3 == 0 ? "checked" : "unchecked")
                        : QStringLiteral("unchecked  2021-01-01 00:00:00 unchecked");
                if (shown != expected)
                    wrong << QStringLiteral("row %1 shows %2").arg(row).arg(shown);
            }
            return wrong;
        };

        if (how == QLatin1String("read")) {
            QVERIFY(fixture.device.setStoredValue(Bypass, bypassRows(rows)));
            fixture.report(Bypass);
        } else if (how == QLatin1String("file")) {
            QVERIFY(loadFileWith(fixture, Bypass + QLatin1Char('=') + bypassRows(rows)));
        } else {
            // The rows are cleared when the device has restored its defaults, before it is back.
            fixture.device.setRebootDelay(1000);
            // Armed before the click so the read-out after the restart is not missed.
            fixture.expectReadOut();
            fixture.widget<QPushButton>("pushButtonDefaultParameters")->click();
            QTRY_VERIFY(fixture.deviceCommands().contains(QStringLiteral("reboot")));
            // Already empty here, before the device is back.
            QCOMPARE(rowsShown(), QStringList());
            QVERIFY(fixture.waitForReadOut(20000));
            // The defaults hold no bypass rows, which matches rows = 0 for this case.
            QCOMPARE(fixture.device.storedValue(Bypass), QStringLiteral("[]"));
        }
        QCOMPARE(rowsShown(), QStringList());
        // Clearing the rows is no edit: nothing of them goes to the device, not even after the
        // write-back delay, until the user ticks one.
        const QString poll = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
        const int polls = fixture.deviceMessages().count(poll);
        // Same four-poll wait as in leqSpanBeyondTheLimit, long enough for a pending write-back to
        // have gone out.
        QVERIFY(WindowFixture::waitFor(
                [&] { return fixture.deviceMessages().count(poll) >= polls + 4; }, 20000));
        // No line carrying a bypass array has been sent since the rows were cleared.
        QCOMPARE(fixture.deviceCommands().filter(Bypass + QStringLiteral("=[")), QStringList());

        // Ticking the row offered adds one, enabled and named "new".
        PageActions::press(qobject_cast<QAbstractButton *>(
                bypassWidget(fixture, "checkBoxBypassEnabled_%1", rows)));
        // The checkbox pressed above is the one at index `rows`, the first row not reported. Its
        // new entry is at the same index: with two rows it is "2/name". The longer timeout allows
        // for the write-back delay.
        QTRY_COMPARE_WITH_TIMEOUT(
                storedAt(fixture.device, Bypass, QStringLiteral("%1/name").arg(rows)),
                QStringLiteral("new"), 10000);
        QCOMPARE(storedAt(fixture.device, Bypass, QStringLiteral("%1/en").arg(rows)),
                 QStringLiteral("1"));
        // Only one row is added; the earlier rows are kept.
        QCOMPARE(
                QJsonDocument::fromJson(fixture.device.storedValue(Bypass).toUtf8()).array().size(),
                rows + 1);
    }

    // The device's Leq 1 counts 120 seconds; then a reply or a file has it count minutes, more
    // of them than the page's limit. A reply is the device's own value: the box shows the limit,
    // and that is no edit, nor is passing through the box without typing. A file's value the page
    // cannot show is not loaded.
    void leqSpanBeyondTheLimit_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("device reply") << false;
        QTest::newRow("settings file") << true;
    }

    void leqSpanBeyondTheLimit()
    {
        QFETCH(bool, fromFile);
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        QVERIFY(fixture.connectOverTcp());
        // 120 is the value PageState applied; it is in seconds, where the box allows up to 360.
        auto *span = fixture.widget<QSpinBox>("spinBoxLeqValueCalc_1");
        QCOMPARE(span->value(), 120);

        // The first entry asks for 90 minutes, past the 60 the page allows for minutes.
        const QString settings =
                QStringLiteral(R"([{"filter":"c","max":97,"timespan":90,"timeunit":"m"},)"
                               R"({"filter":"f","max":102,"timespan":20,"timeunit":"m"}])");
        // So the filters below look only at what is sent after this point.
        fixture.clearDeviceMessages();
        if (fromFile) {
            QVERIFY(loadFileWith(fixture, LeqSettings + QLatin1Char('=') + settings));
            // The file's value is refused as a whole, so the box keeps its seconds value and
            // seconds limit.
            QCOMPARE(span->value(), 120);
            QCOMPARE(span->maximum(), 360);
            // The prompt names the page, the field and the range the value fell outside.
            QVERIFY2(fixture.prompts.last().informativeText.contains(
                             "Display (display settings): a value outside what the page can "
                             "show (Leq window: 90 is outside 1 - 60)"),
                     qPrintable(fixture.prompts.last().informativeText));
            return;
        }
        QVERIFY(fixture.device.setStoredValue(LeqSettings, settings));
        fixture.report(LeqSettings);
        // The reply does switch the unit to minutes. The box caps at 60 and the value 90 is
        // clamped to 60.
        QCOMPARE(span->maximum(), 60);
        QCOMPARE(span->value(), 60);
        // Four polls later the write-back's 2 s have passed.
        const QString poll = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
        const int polls = fixture.deviceMessages().count(poll);
        QVERIFY(WindowFixture::waitFor(
                [&] { return fixture.deviceMessages().count(poll) >= polls + 4; }, 20000));
        // The clamp is not treated as an edit: nothing is written, and the device still holds 90.
        QCOMPARE(fixture.deviceCommands().filter(LeqSettings), QStringList());
        QCOMPARE(storedAt(fixture.device, LeqSettings, QStringLiteral("0/timespan")),
                 QStringLiteral("90"));

        fixture.window().show();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
        // Moves focus into the box and out again without typing; this too must not count as an
        // edit.
        QVERIFY(PageActions::passThrough(span));
        const int passed = fixture.deviceMessages().count(poll);
        QVERIFY(WindowFixture::waitFor(
                [&] { return fixture.deviceMessages().count(poll) >= passed + 4; }, 20000));
        QCOMPARE(fixture.deviceCommands().filter(LeqSettings), QStringList());
        QCOMPARE(span->value(), 60);
    }

    // The shared window after the tests that build windows of their own: those must not find
    // its device.
    void connectSharedWindow()
    {
        // From here on, mFixture's window is connected to its device with PageState's values
        // applied.
        QVERIFY(PageState::apply(mFixture.device));
        QVERIFY(mFixture.startModule());
        MainWindow &window = mFixture.build();
        QVERIFY(mFixture.waitForReadOut());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void neighbourLimits_data()
    {
        QTest::addColumn<int>("editor"); // timeEditor_<n>
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("maxBefore"); // maximum of the slot before, if any
        QTest::addColumn<QString>("minAfter"); // minimum of the slot after, if any

        // In each row the baseline is 08:00, 12:00 and 20:00. Moving Sunday slot 1 to 07:00 sets
        // slot 0's maximum to one minute before (06:59:00) and slot 2's minimum to one minute
        // after (07:01:00).
        QTest::newRow("Sunday slot 1 at 07:00") << 2 << 70000 << "06:59:00"
                                                << "07:01:00";
        QTest::newRow("Sunday slot 0 at 07:59") << 1 << 75900 << ""
                                                << "08:00:00";
        QTest::newRow("Sunday slot 2 at 20:30") << 3 << 203000 << "20:29:00"
                                                << "";
        QTest::newRow("Saturday slot 1 at 07:00") << 20 << 70000 << "06:59:00"
                                                  << "07:01:00";
        QTest::newRow("Saturday slot 2 at 23:59:59") << 21 << 235959 << "23:58:59"
                                                     << "";
        // A limit past midnight is none: the neighbour keeps the one it had.
        QTest::newRow("slot 0 at 23:59:00") << 1 << 235900 << ""
                                            << "08:01:00";
        // 00:00:30 minus a minute falls before midnight, so slot 0 keeps its maximum of 11:59:00;
        // the minimum after becomes 00:01:30.
        QTest::newRow("slot 1 at 00:00:30") << 2 << 30 << "11:59:00"
                                            << "00:01:30";
        // 23:59:30 plus a minute passes midnight, so slot 2 keeps its minimum of 12:01:00.
        QTest::newRow("slot 1 at 23:59:30") << 2 << 235930 << "23:58:30"
                                            << "12:01:00";
        QTest::newRow("slot 2 at 00:00:00") << 3 << 0 << "19:59:00"
                                            << "";
    }

    void neighbourLimits()
    {
        QFETCH(int, editor);
        QFETCH(int, value);
        QFETCH(QString, maxBefore);
        QFETCH(QString, minAfter);

        // Sunday and Saturday at 08:00, 12:00 and 20:00.
        QMap<int, int> baseline = noCopies();
        for (int day : {0, 6}) {
            baseline.insert(6 * day, 80000);
            baseline.insert(6 * day + 2, 120000);
            baseline.insert(6 * day + 4, 200000);
        }
        // Reported anew for each data row, so no row inherits limits from the row before.
        reportTable(baseline);
        // Editor number of the day's slot 0: editor 20 gives 20 - (19 % 3) = 19, and editor 21
        // gives 21 - 2 = 19.
        const int first = editor - (editor - 1) % 3;
        const auto limits = [this, first] {
            return QStringList {timeEditor(first)->maximumTime().toString(),
                                timeEditor(first + 1)->minimumTime().toString(),
                                timeEditor(first + 1)->maximumTime().toString(),
                                timeEditor(first + 2)->minimumTime().toString()};
        };
        // Each neighbour is held one minute away from the other slot: 12:00 gives slot 0 a maximum
        // of 11:59:00, and 08:00 gives slot 1 a minimum of 08:01:00.
        QCOMPARE(limits(), QStringList({"11:59:00", "08:01:00", "19:59:00", "12:01:00"}));

        // A time the day's edit is given, as by a device reply.
        timeEditor(editor)->setTimeStamp(value);
        // An empty expected value means the slot has no neighbour on that side.
        if (!maxBefore.isEmpty())
            QCOMPARE(timeEditor(editor - 1)->maximumTime().toString(), maxBefore);
        if (!minAfter.isEmpty())
            QCOMPARE(timeEditor(editor + 1)->minimumTime().toString(), minAfter);
    }

    void copyChosenByTheUser()
    {
        reportTable(noCopies());
        QCOMPARE(dayShows(0), slotsOf(0, true));
        auto *sunday = widget<QComboBox>(QStringLiteral("comboBoxTimeSlots_1"));

        // Picks the entry whose data is day 1 rather than going by position in the list.
        PageActions::choose(sunday, sunday->findData(1));
        QCOMPARE(sunday->currentText(), QStringLiteral("Monday"));
        // Sunday shows Monday's values and its own fields are disabled.
        QCOMPARE(dayShows(0), slotsOf(1, false));

        // Monday edited afterwards: Sunday keeps what it copied.
        QVERIFY(PageActions::typeAndCommit(reduction(4), QStringLiteral("9")));
        // Reduction 4 is Monday's slot 0.
        QCOMPARE(PageActions::shown(reduction(4)), QStringLiteral("9"));
        // Sunday's copy was taken when it was chosen and does not follow later edits to Monday.
        QCOMPARE(dayShows(0), slotsOf(1, false));

        // No copy again: Sunday's own values from the model's table.
        PageActions::choose(sunday, sunday->findData(-1));
        QCOMPARE(sunday->currentText(), QStringLiteral("None"));
        // Going back to no copy restores the table's own Sunday values, not what Sunday showed
        // while copying.
        QCOMPARE(dayShows(0), slotsOf(0, true));
    }

    // Tuesday copies Friday, which the device reports after Tuesday: each reply's Friday counts.
    void copyOfALaterDay()
    {
        // An empty change map gives PageState's default table, in which Tuesday copies Friday.
        reportTable({});
        QCOMPARE(dayShows(2), slotsOf(5, false));
        // Keys 30 and 31 are Friday's (day 5) slot 0 time and reduction: 6 × 5 + 2 × 0 = 30.
        reportTable({{30, 64000}, {31, 29}});
        QCOMPARE(
                dayShows(2),
                QStringList(
                        {"06:40:00/29 disabled",
                         hhmmss(PageState::slotTime(5, 1)) + "/"
                                 + QString::number(PageState::slotReduction(5, 1)) + " disabled",
                         hhmmss(PageState::slotTime(5, 2)) + "/"
                                 + QString::number(PageState::slotReduction(5, 2)) + " disabled"}));
        // Friday itself shows the same.
        QCOMPARE(PageActions::shown(timeEditor(16)), QStringLiteral("06:40:00"));
    }

    void copyIndexOutOfRange()
    {
        reportTable(noCopies());
        LogCapture log;
        QMap<int, int> bad = noCopies();
        // Valid copy sources are days 0 to 6; 9 is past the end.
        bad.insert(42, 9);
        // Only -1 means no copy, so -2 is out of range as well.
        bad.insert(48, -2);
        reportTable(bad);
        // A value that is ignored leaves the day on its own slots, as if no copy had been asked
        // for.
        QCOMPARE(dayShows(0), slotsOf(0, true));
        QCOMPARE(dayShows(6), slotsOf(6, true));
        QCOMPARE(widget<QComboBox>(QStringLiteral("comboBoxTimeSlots_1"))->currentText(),
                 QStringLiteral("None"));
        QCOMPARE(widget<QComboBox>(QStringLiteral("comboBoxTimeSlots_7"))->currentText(),
                 QStringLiteral("None"));
        QCOMPARE(log.matching(QStringLiteral("MainWindow::TimeSlotCopyChanged")),
                 QStringList({"MainWindow::TimeSlotCopyChanged -> copy-from day out of range, "
                              "ignored: 9",
                              "MainWindow::TimeSlotCopyChanged -> copy-from day out of range, "
                              "ignored: -2"}));
        // Puts the default table back, with Tuesday copying Friday, for the tests that follow on
        // the shared window.
        reportTable({});
    }

    void switches_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::newRow("maximum A") << "checkBoxLimiterMaxA"
                                   << "spinBoxLimiterMaxA";
        QTest::newRow("maximum C") << "checkBoxLimiterMaxC"
                                   << "spinBoxLimiterMaxC";
        QTest::newRow("sanction time") << "checkBoxSanctionTime"
                                       << "spinBoxLimiterTimeUntilSanction";
        QTest::newRow("sanction expiry") << "checkBoxSanctionExpiryEnabled"
                                         << "dateEditSanctionExpiry";
    }

    void switches()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        auto *button = widget<QAbstractButton>(box);
        const QWidget *dependent = widget<QWidget>(field);
        // At the start the field follows whatever state the shared device gave the box.
        QCOMPARE(PageActions::ownEnabled(dependent), button->isChecked());
        // Two presses bring the box back to where it was, so the shared window is left unchanged.
        for (int click = 0; click < 2; ++click) {
            const bool before = button->isChecked();
            PageActions::press(button);
            QCOMPARE(button->isChecked(), !before);
            QCOMPARE(PageActions::ownEnabled(dependent), !before);
        }
    }

    // The device reported "a_enabled" 1 and "c_enabled" 0; the switches keep what the user
    // last chose.
    void limiterMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("userTurnsSwitches");
        QTest::newRow("Live limiter") << 0 << false;
        QTest::newRow("Line limiter") << 1 << false;
        QTest::newRow("Live limiter, switches turned") << 0 << true;
        QTest::newRow("Line limiter, switches turned") << 1 << true;
    }

    void limiterMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, userTurnsSwitches);
        auto *combo = widget<QComboBox>(QStringLiteral("comboBoxLimiterMode"));
        auto *boxA = widget<QAbstractButton>(QStringLiteral("checkBoxLimiterMaxA"));
        auto *boxC = widget<QAbstractButton>(QStringLiteral("checkBoxLimiterMaxC"));
        if (userTurnsSwitches) {
            PageActions::press(boxA);
            PageActions::press(boxC);
        }
        // Choosing the other mode first ensures choosing `mode` is a real change that the handler
        // reacts to.
        PageActions::choose(combo, 1 - mode);
        PageActions::choose(combo, mode);
        QCOMPARE(combo->currentIndex(), mode);
        // The input threshold is usable only in mode 1.
        QCOMPARE(PageActions::ownEnabled(
                         widget<QWidget>(QStringLiteral("spinBoxLimiterInputThreshold"))),
                 mode == 1);
        // Changing the mode leaves the switches as they were, whether reported or turned by the
        // user, and their fields follow them.
        QCOMPARE(boxA->isChecked(), !userTurnsSwitches);
        QCOMPARE(boxC->isChecked(), userTurnsSwitches);
        QVERIFY(PageActions::ownEnabled(boxA) && PageActions::ownEnabled(boxC));
        QCOMPARE(PageActions::ownEnabled(widget<QWidget>(QStringLiteral("spinBoxLimiterMaxA"))),
                 !userTurnsSwitches);
        QCOMPARE(PageActions::ownEnabled(widget<QWidget>(QStringLiteral("spinBoxLimiterMaxC"))),
                 userTurnsSwitches);

        // Back to what the device holds.
        if (userTurnsSwitches) {
            PageActions::press(boxA);
            PageActions::press(boxC);
        }
        PageActions::choose(combo, 1);
    }

    void externalDisplayType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("largeAndBar");
        QTest::addColumn<bool>("leftAndRight");
        QTest::newRow("Disabled") << 0 << false << false;
        QTest::newRow("KMV-R20") << 1 << true << false;
        QTest::newRow("KMV-R31") << 2 << true << true;
        QTest::newRow("KMV-X9") << 3 << true << true;
    }

    void externalDisplayType()
    {
        QFETCH(int, type);
        QFETCH(bool, largeAndBar);
        QFETCH(bool, leftAndRight);
        auto *combo = widget<QComboBox>(QStringLiteral("comboBoxExtDisplayType"));
        // Remembered so the shared window can be given back its reported type at the end.
        const int reported = combo->currentIndex();
        PageActions::choose(combo, type);
        QCOMPARE(combo->currentIndex(), type);
        const QStringList names = {"comboBoxExtDisplayLarge", "comboBoxExtDisplayBar",
                                   "comboBoxExtDisplayLeft", "comboBoxExtDisplayRight"};
        // Entries 0 and 1 (large, bar) follow largeAndBar, and entries 2 and 3 (left, right)
        // follow leftAndRight.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(PageActions::ownEnabled(widget<QWidget>(names.at(i))),
                     i < 2 ? largeAndBar : leftAndRight);
        PageActions::choose(combo, reported);
    }

    // Leq 1 reported in seconds with a span of 120.
    void leqSpanLimit()
    {
        auto *unit = widget<QComboBox>(QStringLiteral("comboBoxLeqValueCalc_1"));
        auto *span = widget<QSpinBox>(QStringLiteral("spinBoxLeqValueCalc_1"));
        // Unit index 0 is seconds and 1 is minutes.
        QCOMPARE(unit->currentIndex(), 0);
        QCOMPARE(span->value(), 120);
        QCOMPARE(span->maximum(), 360);
        // Messages up to here are skipped when looking for the write below.
        const int from = mFixture.deviceMessages().size();

        // Records calls on the object named cKMV7_Settings; below, only those whose text starts
        // with setLeq1 are compared.
        SlotRecorder recorder({QStringLiteral("cKMV7_Settings")});
        PageActions::choose(unit, 1);
        // The unit is set before the span, and the span drops from 120 to 60, the minutes limit.
        QTRY_COMPARE(recorder.matching({QStringLiteral("cKMV7_Settings.setLeq1")}),
                     QStringList({"cKMV7_Settings.setLeq1TimeUnit(1)",
                                  "cKMV7_Settings.setLeq1TimeSpan(60)"}));
        QCOMPARE(span->value(), 60);
        QCOMPARE(span->maximum(), 60);
        // The whole settings array is written, with Leq 1 now at 60 minutes; the second entry is
        // unchanged.
        const QString written = QStringLiteral(
                R"(display=*&settings=[{"filter":"c","max":97,"timespan":60,"timeunit":"m"},)"
                R"({"filter":"f","max":102,"timespan":20,"timeunit":"m"}])");
        QTRY_VERIFY_WITH_TIMEOUT(mFixture.deviceMessages().mid(from).contains(written), 10000);

        // Back to seconds: the span stays, the box may go up to 360 again.
        recorder.clear();
        PageActions::choose(unit, 0);
        // 60 is within the seconds range, so no span setter is called this time.
        QCOMPARE(span->maximum(), 360);
        QCOMPARE(span->value(), 60);
        QCOMPARE(recorder.matching({QStringLiteral("cKMV7_Settings.setLeq1")}),
                 QStringList("cKMV7_Settings.setLeq1TimeUnit(0)"));
    }

    // The window's own handler of a widget runs before the model's setter hears the change.
    void handlerBeforeSetter_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("setter");
        QTest::newRow("limiter mode") << "comboBoxLimiterMode"
                                      << "on_comboBoxLimiterMode_currentIndexChanged"
                                      << "setMode";
        QTest::newRow("maximum A") << "checkBoxLimiterMaxA"
                                   << "on_checkBoxLimiterMaxA_stateChanged"
                                   << "setMaximumLevelAenabled";
        QTest::newRow("maximum C") << "checkBoxLimiterMaxC"
                                   << "on_checkBoxLimiterMaxC_stateChanged"
                                   << "setMaximumLevelCenabled";
        QTest::newRow("display type") << "comboBoxExtDisplayType"
                                      << "on_comboBoxExtDisplayType_currentIndexChanged"
                                      << "setType";
        QTest::newRow("sanction time") << "checkBoxSanctionTime"
                                       << "on_checkBoxSanctionTime_stateChanged"
                                       << "setSanctionEnable";
        QTest::newRow("sanction expiry") << "checkBoxSanctionExpiryEnabled"
                                         << "on_checkBoxSanctionExpiryEnabled_stateChanged"
                                         << "setSanctionExpiryEnable";
        QTest::newRow("Leq 1 unit") << "comboBoxLeqValueCalc_1"
                                    << "on_comboBoxLeqValueCalc_1_currentIndexChanged"
                                    << "setLeq1TimeUnit";
        QTest::newRow("Leq 2 unit") << "comboBoxLeqValueCalc_2"
                                    << "on_comboBoxLeqValueCalc_2_currentIndexChanged"
                                    << "setLeq2TimeUnit";
    }

    void handlerBeforeSetter()
    {
        QFETCH(QString, widget);
        QFETCH(QString, handler);
        QFETCH(QString, setter);
        QWidget *field = mFixture.widget<QWidget>(qPrintable(widget));
        auto *combo = qobject_cast<QComboBox *>(field);
        // A button has no index; 0 is only there to fill the variable.
        const int before = combo ? combo->currentIndex() : 0;

        QStringList calls;
        {
            // The recorder lives only inside this block, so the restoring step below is not
            // recorded.
            SlotRecorder recorder({QStringLiteral("MainWindow"), QStringLiteral("cKMV7_Settings")});
            // Moves to a neighbouring index, 1 from 0 and one lower otherwise, so the choice is
            // always a change.
            if (combo)
                PageActions::choose(combo, before == 0 ? 1 : before - 1);
            else
                PageActions::press(qobject_cast<QAbstractButton *>(field));
            // Keeps only calls to this row's handler and setter, each matched by its name followed
            // by "(".
            calls = recorder.matching(
                    {QStringLiteral("MainWindow.") + handler + QLatin1Char('('),
                     QStringLiteral("cKMV7_Settings.") + setter + QLatin1Char('(')});
        }
        // Exactly one call each; a handler or setter run twice, or not at all, fails here.
        QCOMPARE(calls.size(), 2);
        QVERIFY2(calls.at(0).startsWith(QStringLiteral("MainWindow.") + handler),
                 qPrintable(calls.join(QLatin1Char(' '))));
        QVERIFY2(calls.at(1).startsWith(QStringLiteral("cKMV7_Settings.") + setter),
                 qPrintable(calls.join(QLatin1Char(' '))));
        // Back to what the device holds.
        if (combo)
            PageActions::choose(combo, before);
        else
            PageActions::press(qobject_cast<QAbstractButton *>(field));
    }
};

// Creates the application object the widgets need and runs the slots in order.
QTEST_MAIN(tst_WindowHandlers)
#include "tst_windowhandlers.moc"
