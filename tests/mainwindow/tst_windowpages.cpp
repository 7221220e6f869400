// The settings pages after a read-out of the simulated device over TCP: every field shows what the
// device holds, the widgets that report every change hand the device's value back to the model
// unchanged and the commit-on-release fields hand nothing back, a model signal reaches the page
// before the live display, and nothing is written to the device afterwards.
#include "deviceprotocol.h"
#include "pageactions.h"
#include "pagestate.h"
#include "slotrecorder.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Trimmed of surrounding whitespace so it compares equal with the entries of deviceMessages(),
// which nothingWrittenAfterReadOut removes and then looks for.
const QString PollLine = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
// The quiet spell is counted from the end of the read-out, not from the start of the test, so
// nothingWrittenAfterReadOut waits only for what is left of it.
constexpr qint64 QuietAfterReadOutMs = 3000;

// Indexed by the day number that PageState::copyOf returns, with Sunday at 0. A copy chooser shows
// the name of the day it copies.
const char *const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

// Splits a decimal HHMMSS number into zero-padded fields: 90000 gives 9, 0, 0 and so "09:00:00";
// 235900 gives "23:59:00".
QString stamp(int hhmmss)
{
    return QStringLiteral("%1:%2:%3")
            .arg(hhmmss / 10000, 2, 10, QLatin1Char('0'))
            .arg(hhmmss / 100 % 100, 2, 10, QLatin1Char('0'))
            .arg(hhmmss % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// QtTest runs the private slots in the order they are declared. nothingWrittenAfterReadOut is
// declared first, so its quiet spell follows the read-out directly. All tests share one fixture,
// device, window and recorder, set up once in initTestCase, so none of them may change the device
// or the pages.
class tst_WindowPages : public QObject
{
    Q_OBJECT

private:
    // The simulated device and the window, built once in initTestCase and shared by every test
    // function.
    WindowFixture mFixture;
    // Created in initTestCase before the window is built and cleared just before the read-out is
    // awaited. What it holds afterwards is read by readOutEchoes and pageBeforeDisplay.
    std::unique_ptr<SlotRecorder> mRecorder;
    // Started as soon as the read-out completes; nothingWrittenAfterReadOut measures its quiet
    // spell from here.
    QElapsedTimer mSinceReadOut;

    // The widget's name becomes the row's tag. The five values fill the columns declared in
    // pagesShowTheDevice_data, in their order.
    void addRow(const char *widget, const char *item, const QString &path, const QString &stored,
                const QString &shown)
    {
        QTest::addRow("%s", widget) << widget << item << path << stored << shown;
    }

private slots:
    void initTestCase()
    {
        // Fixes the number and date text formats that the expected texts depend on, such as the
        // decimal point in "12.5".
        QLocale::setDefault(QLocale::c());
        // The device must hold the expected state before the module starts, so the window's
        // read-out sees it.
        QVERIFY(PageState::apply(mFixture.device));
        QVERIFY(mFixture.startModule());
        // Everything the model's signals run on the pages, and the model's setters.
        QStringList receivers = {QStringLiteral("cKMV7_Settings")};
        for (const char *name : {"spinBoxLimiterMaxA",
                                 "lcdNumber_dBA",
                                 "checkBoxLimiterMaxA",
                                 "spinBoxLimiterMaxC",
                                 "lcdNumber_dBC",
                                 "checkBoxLimiterMaxC",
                                 "spinBoxLimiterInputThreshold",
                                 "lcdNumberLine",
                                 "comboBoxLimiterMode",
                                 "spinBoxLeqValueMaximum_1",
                                 "lcdNumberLeq1",
                                 "comboBoxLeqValueFilter_1",
                                 "labelFilterLeq1",
                                 "comboBoxLeqValueCalc_1",
                                 "labelTimeUnitLeq1",
                                 "spinBoxLeqValueCalc_1",
                                 "lcdTimeLeq1",
                                 "spinBoxLeqValueMaximum_2",
                                 "lcdNumberLeq2",
                                 "comboBoxLeqValueFilter_2",
                                 "labelFilterLeq2",
                                 "comboBoxLeqValueCalc_2",
                                 "labelTimeUnitLeq2",
                                 "spinBoxLeqValueCalc_2",
                                 "lcdTimeLeq2",
                                 "lineEditSetSerialNumber",
                                 "customPlot",
                                 "checkBoxDHCP",
                                 "lineEditIpAddress",
                                 "lineEditGatewayAddress",
                                 "lineEditSubnet"})
            receivers << QLatin1String(name);
        // Every name in receivers is watched, so that both the model's setters and the displays'
        // calls are recorded.
        mRecorder = std::make_unique<SlotRecorder>(receivers);
        // Building the window fills the combo boxes, and those calls are recorded too; the clear
        // on the next line drops them.
        mFixture.build();
        // Filling the combo boxes at start-up reports their first items; only the read-out counts.
        mRecorder->clear();
        // After this wait the recorder holds only what the read-out caused.
        QVERIFY(mFixture.waitForReadOut());
        mSinceReadOut.start();
        // Clearing here means deviceMessages() afterwards holds only what was sent after the
        // read-out.
        mFixture.clearDeviceMessages();
    }

    // Drops the recorder at the end of the run, before the fixture goes away with the test object.
    void cleanupTestCase() { mRecorder.reset(); }

    // First, while the window has done nothing but read the device out.
    void nothingWrittenAfterReadOut()
    {
        // Waits out the rest of the quiet spell: with 1200 ms already elapsed it waits 1800 ms.
        // qMax turns a spell that is already over into a wait of 0.
        QTest::qWait(int(qMax<qint64>(0, QuietAfterReadOutMs - mSinceReadOut.elapsed())));
        QStringList sent = mFixture.deviceMessages();
        // Poll lines are allowed; any other message counts as a write to the device.
        sent.removeAll(PollLine);
        QCOMPARE(sent, QStringList());
        // The poll went on meanwhile: the link was up all the time.
        QVERIFY(mFixture.deviceMessages().contains(PollLine));
    }

    // Each row names a widget, the device item and the path within it that holds its value, the
    // raw value the device stores and the text the widget must show.
    void pagesShowTheDevice_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        const char *limiter = "limiter=*&settings";
        addRow("comboBoxLimiterMode", limiter, "mode", "1", "Line limiter");
        addRow("spinBoxLimiterMaxA", limiter, "allowed_levels/a", "95", "95");
        addRow("checkBoxLimiterMaxA", limiter, "allowed_levels/a_enabled", "1", "checked");
        addRow("spinBoxLimiterMaxC", limiter, "allowed_levels/c", "105", "105");
        addRow("checkBoxLimiterMaxC", limiter, "allowed_levels/c_enabled", "0", "unchecked");
        addRow("spinBoxLimiterInputThreshold", limiter, "input_threshold", "-8", "-8");
        // Here the stored number is ten times what the field shows: -40 shows as -4, 30 as 3 and
        // 125 as 12.5.
        addRow("spinBoxLimiterOutputAtt", limiter, "output_att", "-40", "-4");
        addRow("spinBoxLimiterMaxReduction", limiter, "max_reduction", "18", "18");
        addRow("spinBoxLimiterMicCorrection", limiter, "mic_correction", "30", "3");
        addRow("doubleSpinBoxLimiterMicSensitivity", limiter, "mic_sensitivity", "125", "12.5");
        addRow("checkBoxSanctionTime", limiter, "sanc_enable", "1", "checked");
        addRow("spinBoxLimiterTimeUntilSanction", limiter, "time_till_sanction", "45", "45");
        addRow("spinBoxLimiterSanctionTime", limiter, "sanc_time", "240", "240");
        addRow("comboBoxLimiterSanctionTamper", limiter, "sanc_tamper", "1", "Enabled");
        addRow("checkBoxSanctionExpiryEnabled", limiter, "expiry_enable", "1", "checked");
        // Dates are stored as yyyymmdd numbers and shown in ISO form.
        addRow("dateEditSanctionExpiry", limiter, "expiry", "20310615", "2031-06-15");

        const char *corners = "display=*&all";
        // All four corners read the same whole value, the empty path, and each shows its own entry
        // from it.
        addRow("comboBoxDisplayTopLeft", corners, "", "0x0b0f0304", "Line Unweighted");
        addRow("comboBoxDisplayTopRight", corners, "", "0x0b0f0304", "Time Caroussel");
        addRow("comboBoxDisplayBottomLeft", corners, "", "0x0b0f0304", "Reduction");
        addRow("comboBoxDisplayBottomRight", corners, "", "0x0b0f0304", "Leq2");
        const char *leq = "display=*&settings";
        addRow("spinBoxLeqValueMaximum_1", leq, "0/max", "97", "97");
        // Filters and time units are stored as single letters and shown by name.
        addRow("comboBoxLeqValueFilter_1", leq, "0/filter", "c", "C-weighted");
        addRow("comboBoxLeqValueCalc_1", leq, "0/timeunit", "s", "Seconds");
        addRow("spinBoxLeqValueCalc_1", leq, "0/timespan", "120", "120");
        addRow("spinBoxLeqValueMaximum_2", leq, "1/max", "102", "102");
        addRow("comboBoxLeqValueFilter_2", leq, "1/filter", "f", "Unweighted");
        addRow("comboBoxLeqValueCalc_2", leq, "1/timeunit", "m", "Minutes");
        addRow("spinBoxLeqValueCalc_2", leq, "1/timespan", "20", "20");
        const char *external = "display=*&external";
        addRow("comboBoxExtDisplayType", external, "type", "KMV-X9", "KMV-X9");
        addRow("comboBoxExtDisplayLarge", external, "large", "Leq1", "Leq1");
        addRow("comboBoxExtDisplayBar", external, "bar", "Reduction", "Reduction");
        addRow("comboBoxExtDisplayLeft", external, "small_left", "dB(C)", "dB(C)");
        addRow("comboBoxExtDisplayRight", external, "small_right", "Leq2", "Leq2");

        // A copying day shows the slots of the day it copies.
        const char *table = "timeslots=*&slots";
        // There are seven days of three slots each. k numbers the widgets 1 to 21, day by day.
        // Each day holds six entries, alternating time and reduction. For day 2, slot 1, k is 8;
        // if day 2 copies day 0, the time sits at entry 2 and the reduction at entry 3, otherwise
        // they sit at 14 and 15.
        for (int day = 0; day < 7; ++day) {
            // A negative copyOf means the day copies nothing and shows its own slots.
            const int source = PageState::copyOf(day) >= 0 ? PageState::copyOf(day) : day;
            for (int slot = 0; slot < 3; ++slot) {
                const int k = 3 * day + slot + 1;
                const int entry = 6 * source + 2 * slot;
                addRow(qPrintable(QStringLiteral("timeEditor_%1").arg(k)), table,
                       QString::number(entry), QString::number(PageState::slotTime(source, slot)),
                       stamp(PageState::slotTime(source, slot)));
                addRow(qPrintable(QStringLiteral("spinBoxReduction_%1").arg(k)), table,
                       QString::number(entry + 1),
                       QString::number(PageState::slotReduction(source, slot)),
                       QString::number(PageState::slotReduction(source, slot)));
            }
            // The copy choosers follow the 42 slot entries, at 42 to 48. A negative value shows as
            // "None".
            const int copy = PageState::copyOf(day);
            addRow(qPrintable(QStringLiteral("comboBoxTimeSlots_%1").arg(day + 1)), table,
                   QString::number(42 + day), QString::number(copy),
                   copy < 0 ? QStringLiteral("None") : QLatin1String(DayNames[copy]));
        }

        const char *bypass = "timeslots=*&_bypass";
        addRow("checkBoxBypassEnabled_1", bypass, "0/en", "1", "checked");
        addRow("lineEditBypassName_1", bypass, "0/name", "Carnival", "Carnival");
        addRow("dateEditBypassStart_1", bypass, "0/sd", "20250105", "2025-01-05");
        // Times are HHMMSS numbers without a leading zero, so 90000 is 09:00:00.
        addRow("timeEditBypassStart_1", bypass, "0/st", "90000", "09:00:00");
        addRow("dateEditBypassEnd_1", bypass, "0/ed", "20250110", "2025-01-10");
        addRow("timeEditBypassEnd_1", bypass, "0/et", "180000", "18:00:00");
        addRow("checkBoxBypassYear_1", bypass, "0/ye", "1", "checked");
        addRow("checkBoxBypassEnabled_2", bypass, "1/en", "0", "unchecked");
        addRow("lineEditBypassName_2", bypass, "1/name", "New Year", "New Year");
        addRow("dateEditBypassStart_2", bypass, "1/sd", "20251230", "2025-12-30");
        addRow("timeEditBypassStart_2", bypass, "1/st", "200000", "20:00:00");
        addRow("dateEditBypassEnd_2", bypass, "1/ed", "20251231", "2025-12-31");
        addRow("timeEditBypassEnd_2", bypass, "1/et", "235900", "23:59:00");
        addRow("checkBoxBypassYear_2", bypass, "1/ye", "0", "unchecked");

        const char *zone = "cfg=*&timezone";
        // The time zone is stored by its standard name and shown by its display name.
        addRow("comboBoxTimezone", zone, "std_name", "GMT Standard Time",
               "(UTC+00:00) Dublin, Edinburgh, Lisbon, London");
        addRow("checkBoxDst", zone, "use_dst", "0", "unchecked");
        const char *network = "usr=*&setup";
        // The address is shown with every octet padded to three digits.
        addRow("lineEditIpAddress", network, "ip", "192.168.1.200", "192.168.001.200");
        addRow("lineEditGatewayAddress", network, "gw", "192.168.1.1", "192.168.001.001");
        addRow("lineEditSubnet", network, "mask", "255.255.255.0", "255.255.255.000");
        addRow("lineEditMacAddress", network, "mac", "02-4b-4d-56-37-01", "02-4b-4d-56-37-01");
        addRow("checkBoxDHCP", network, "dhcp", "0", "unchecked");
        addRow("lineEditSetSerialNumber", "system=*&device", "serial_number", "K00123", "K00123");
        addRow("lineEditSetMicSerialNumber", "system=*&device", "production_code", "M00456",
               "M00456");

        const char *owner = "admin=*&owner";
        const char *ownerFields[] = {"lineEditCompany", "lineEditLocation", "lineEditContact",
                                     "lineEditTitle",   "lineEditStreet",   "lineEditZipCode",
                                     "lineEditCity",    "lineEditCountry",  "lineEditPhone",
                                     "lineEditWebsite", "lineEditEmail"};
        // Owner has its first and last characters dropped and is split on commas. The loop below
        // reads eleven values, so the split must yield at least eleven.
        const QStringList ownerValues =
                QString::fromLatin1(PageState::Owner).mid(1).chopped(1).split(QLatin1Char(','));
        for (int i = 0; i < 11; ++i)
            addRow(ownerFields[i], owner, QStringLiteral(",%1").arg(i), ownerValues.at(i),
                   ownerValues.at(i));
    }

    // First checks that the device really holds the stored value, so a wrong device state fails
    // apart from a wrong page, and then compares the widget's text.
    void pagesShowTheDevice()
    {
        QFETCH(QString, widget);
        QFETCH(QString, item);
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(storedAt(mFixture.device, item, path), stored);
        // Looks the widget up by its object name; a missing widget fails the QVERIFY below.
        const QWidget *field = mFixture.widget<QWidget>(qPrintable(widget));
        QVERIFY(field);
        QCOMPARE(PageActions::shown(field), shown);
    }

    // What the model's setters heard during the read-out. The widgets that report every change
    // hand the device's value back, and the model finds nothing changed; the commit-on-release
    // fields and the copy choosers hand nothing back.
    void readOutEchoes_data()
    {
        QTest::addColumn<QString>("setter");
        // The list of calls must match in full and in order, so an empty list means the setter
        // must not be called at all.
        QTest::addColumn<QStringList>("calls"); // every call of the setter, or none

        const auto row = [](const char *setter, const QStringList &calls) {
            QTest::addRow("%s", setter) << QString::fromLatin1(setter) << calls;
        };
        // Each value is what the widget reports. The check boxes report Qt::Checked as 2; the
        // bypass setters add the bypass index.
        row("setMode", {"setMode(1)"});
        row("setMaximumLevelAenabled", {"setMaximumLevelAenabled(2)"});
        row("setSanctionEnable", {"setSanctionEnable(2)"});
        row("setSanctionTamperEnable", {"setSanctionTamperEnable(1)"});
        row("setSanctionExpiryEnable", {"setSanctionExpiryEnable(2)"});
        row("setExpiryDate", {"setExpiryDate(2031-06-15)"});
        row("setLcdTopLeft", {"setLcdTopLeft(4)"});
        row("setLcdTopRight", {"setLcdTopRight(3)"});
        row("setLcdBottomLeft", {"setLcdBottomLeft(12)"});
        row("setLcdBottomRight", {"setLcdBottomRight(8)"});
        row("setLeq1Filter", {"setLeq1Filter(1)"});
        row("setLeq2Filter", {"setLeq2Filter(2)"});
        row("setLeq2TimeUnit", {"setLeq2TimeUnit(1)"});
        row("setType", {"setType(3)"});
        row("setLarge", {"setLarge(2)"});
        row("setBar", {"setBar(2)"});
        row("setLeft", {"setLeft(1)"});
        row("setRight", {"setRight(3)"});
        row("setBypassEnabled", {"setBypassEnabled(2,0)"});
        row("setBypassYearly", {"setBypassYearly(2,0)"});
        // Both bypasses report their dates, as yyyymmdd numbers followed by the bypass index,
        // first 0 and then 1.
        row("setBypassStartDate",
            {"setBypassStartDate(20250105,0)", "setBypassStartDate(20251230,1)"});
        row("setBypassEndDate", {"setBypassEndDate(20250110,0)", "setBypassEndDate(20251231,1)"});

        // Setters that the read-out must not reach at all: their widgets hand nothing back.
        for (const char *setter : {"setMaximumLevelA",     "setMaximumLevelC",
                                   "setInputThreshold",    "setOutputAttenuation",
                                   "setMaxReduction",      "setMicCorrection",
                                   "setMicSensitivity",    "setTimeUntilSanction",
                                   "setSanctionTime",      "setLeq1MaxLevel",
                                   "setLeq1TimeSpan",      "setLeq2MaxLevel",
                                   "setLeq2TimeSpan",      "setTimeSlotCorrection",
                                   "setTimeSlotTimeStamp", "setTimeSlotCopy",
                                   "setBypassName",        "setBypassStartTime",
                                   "setBypassEndTime",     "setIpAddress",
                                   "setGatewayAddress",    "setSubnet",
                                   "setTimeZone"})
            row(setter, {});
    }

    void readOutEchoes()
    {
        QFETCH(QString, setter);
        QFETCH(QStringList, calls);
        QStringList heard;
        // The '(' closes the prefix, so "setMaximumLevelA(" does not also match
        // "setMaximumLevelAenabled(". The calls keep their recorded order, and the class prefix is
        // cut off before comparing.
        for (const QString &call :
             mRecorder->matching({QStringLiteral("cKMV7_Settings.") + setter + QLatin1Char('(')}))
            heard << call.mid(int(qstrlen("cKMV7_Settings.")));
        // A date edit reports its date twice: as a change and from its setter.
        heard.removeDuplicates();
        // Compares in order, so bypass 0's date must be heard before bypass 1's.
        QCOMPARE(heard, calls);
    }

    // One model signal with two receivers: the page's widget first, then the live display.
    void pageBeforeDisplay_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("displays");
        const auto row = [](const char *page, const QStringList &displays) {
            QTest::addRow("%s", page) << QString::fromLatin1(page) << displays;
        };
        // The page's call comes first, then the displays' calls that must follow it, in the listed
        // order.
        row("comboBoxLimiterMode.setCurrentIndex(", {"lcdNumberLine.setMaxLevelCurrentIndex("});
        row("spinBoxLimiterMaxA.setValue(", {"lcdNumber_dBA.setMaxLevel("});
        row("checkBoxLimiterMaxA.setChecked(", {"lcdNumber_dBA.setMaxLevelEnabled("});
        row("spinBoxLimiterMaxC.setValue(", {"lcdNumber_dBC.setMaxLevel("});
        row("checkBoxLimiterMaxC.setChecked(", {"lcdNumber_dBC.setMaxLevelEnabled("});
        row("spinBoxLimiterInputThreshold.setValue(", {"lcdNumberLine.setMaxLevel("});
        row("spinBoxLeqValueMaximum_1.setValue(", {"lcdNumberLeq1.setMaxLevel("});
        row("comboBoxLeqValueFilter_1.setCurrentIndex(", {"labelFilterLeq1.setFilter("});
        row("comboBoxLeqValueCalc_1.setCurrentIndex(", {"labelTimeUnitLeq1.setUnitType("});
        row("spinBoxLeqValueCalc_1.setValue(", {"lcdTimeLeq1.display("});
        row("spinBoxLeqValueMaximum_2.setValue(", {"lcdNumberLeq2.setMaxLevel("});
        row("comboBoxLeqValueFilter_2.setCurrentIndex(", {"labelFilterLeq2.setFilter("});
        row("comboBoxLeqValueCalc_2.setCurrentIndex(", {"labelTimeUnitLeq2.setUnitType("});
        row("spinBoxLeqValueCalc_2.setValue(", {"lcdTimeLeq2.display("});
        row("lineEditSetSerialNumber.setText(", {"customPlot.setSerialNumber("});
        // One signal reaches three displays here, so each report is a group of four calls.
        row("checkBoxDHCP.setDhcpEnabled(",
            {"lineEditIpAddress.setDhcp(", "lineEditGatewayAddress.setDhcp(",
             "lineEditSubnet.setDhcp("});
    }

    void pageBeforeDisplay()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, displays);
        // Only the calls matching the page or one of its displays, kept in the order they were
        // recorded.
        const QStringList calls = mRecorder->matching(QStringList(page) + displays);
        // At least one report must have happened; otherwise the order checks below would pass on
        // nothing.
        QVERIFY2(!calls.isEmpty(), qPrintable(page));
        // Each report is the page's call followed by the displays' calls, in that order.
        const int group = 1 + displays.size();
        // For the DHCP row the group is 4, so the number of calls must be a multiple of 4.
        QCOMPARE(calls.size() % group, 0);
        for (int i = 0; i < calls.size(); ++i) {
            // Position 0 of each group must be the page, and position j the display at j - 1. For
            // example, with a group of 4, call 5 sits at 5 % 4 = 1 and must be
            // lineEditIpAddress.setDhcp(.
            const QString expected = i % group == 0 ? page : displays.at(i % group - 1);
            QVERIFY2(calls.at(i).startsWith(expected), qPrintable(calls.join(QLatin1Char(' '))));
        }
    }
};

// Supplies main, which creates the application object and runs the slots in declaration order.
QTEST_MAIN(tst_WindowPages)
#include "tst_windowpages.moc"
