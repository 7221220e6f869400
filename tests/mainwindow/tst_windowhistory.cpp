// The event and sample history pages against the simulated device over TCP: the requests, the
// event rows of the chosen day only, the eight curves of a day, the CSV export with its proposed
// name, and the graph printed on one landscape A4 page.
#include "ckmv7_settings.h"
#include "deviceprotocol.h"
#include "graphoutput.h"
#include "logcapture.h"
#include "pageactions.h"
#include "qsoundpressuregraph.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Formats a date as the eight-digit day text of the requests, so 1 May 2024 gives "20240501"; the
// JSON checks below also compare it as a number.
QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The rows the settings model makes of one event reply.
QList<QPair<QString, QString>> eventRowsOf(const QString &reply)
{
    // A fresh model on the stack decodes the reply, so nothing of an earlier reply mixes in; its
    // rows are the reference the window's table is compared against.
    cKMV7_Settings model;
    QList<QPair<QString, QString>> rows;
    // Each EventsData signal appends one (time, text) pair, in the order the model emits them.
    QObject::connect(
            &model, &cKMV7_Settings::EventsData,
            [&rows](const QString &time, const QString &text) { rows << qMakePair(time, text); });
    // The slot is called by name through the meta-object; on the same thread the call is direct,
    // so every row has been collected by the time it returns.
    QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Q_ARG(QString, reply));
    return rows;
}

// Reads columns 0 and 1 of every row as pairs, with an empty string for a missing cell, so a table
// compares directly with what eventRowsOf returns.
QList<QPair<QString, QString>> tableRows(const QTableWidget *table)
{
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << qMakePair(table->item(row, 0) ? table->item(row, 0)->text() : QString(),
                          table->item(row, 1) ? table->item(row, 1)->text() : QString());
    return rows;
}

} // namespace

// Drives the main window through WindowFixture, whose simulated device answers over TCP, and
// checks what the window sends, what it shows and what it writes to disk.
class tst_WindowHistory : public QObject
{
    Q_OBJECT

    // The device's answers that start with `prefix`, as it sent them.
    static void record(WindowFixture &fixture, const QString &prefix, QStringList &lines)
    {
        // The device is also the connection's context, so the connection ends with the fixture's
        // device; `lines` is captured by reference and must live as long as the fixture's device
        // can still send.
        QObject::connect(&fixture.device, &cSimDevice::lineSent, &fixture.device,
                         [prefix, &lines](cSimDevice::Channel, const QString &line) {
                             if (line.startsWith(prefix))
                                 lines << line;
                         });
    }

    static QTableWidget *eventTable(WindowFixture &fixture)
    {
        return fixture.widget<QTableWidget>("tableWidgetEventsLogging");
    }

    // Curve `index` of the graph holds `expected` minute by minute, NaN for a gap.
    static bool shownAs(QSoundPressureGraph *plot, int index, const QVector<double> &expected)
    {
        // The n-th point of the curve is compared with expected[n], so a curve with a different
        // number of points fails before any value is looked at.
        const auto data = plot->graph(index)->data();
        if (data->size() != expected.size())
            return false;
        int minute = 0;
        for (auto point = data->constBegin(); point != data->constEnd(); ++point, ++minute) {
            const double wanted = expected.at(minute);
            // NaN never equals itself, so a gap is matched by testing the point for NaN; every
            // other value must be exactly equal.
            if (qIsNaN(wanted) ? !qIsNaN(point->value) : point->value != wanted)
                return false;
        }
        return true;
    }

    // Curve `index` of `date` as the device keeps it, per minute, NaN where it has no data.
    static QVector<double> deviceCurve(cSimDevice &device, const QDate &date, int index)
    {
        // The index order of the modes is the graph's curve order: historyReadWhole compares curve
        // n with deviceCurve(…, n), and index 1, "dbc", is the curve missingCurveTold expects as
        // dB(C).
        static const char *const Modes[] = {"dba",  "dbc",  "leq1", "leq2",
                                            "line", "peak", "maxa", "maxc"};
        // The request spans from midnight of `date` to midnight of the next day; for 1 May 2024,
        // start_date is 20240501 and end_date 20240502.
        const QString request =
                QStringLiteral("logging=*&sample={\"end_date\":%1,\"end_time\":0,\"interval\":"
                               "360,\"mode\":\"%2\",\"start_date\":%3,\"start_time\":0}")
                        .arg(day(date.addDays(1)), QLatin1String(Modes[index]), day(date));
        // The simulator is asked directly, so the window's own traffic and replies are left
        // untouched.
        const QStringList answer = device.handleMessage(request);
        // Every minute starts as NaN, so the minutes past the last sample stay gaps.
        QVector<double> minutes(QSoundPressureGraph::MinutesPerDay, qQNaN());
        // Anything but exactly one answer gives an empty vector, which the size check in
        // historyReadWhole turns into a failure.
        if (answer.size() != 1)
            return {};
        // mid(18) skips the 17 characters of "logging=*&sample=" and one more, and chopped(1)
        // drops the last character, leaving the comma-separated samples.
        const QString list = answer.first().mid(18).chopped(1);
        const QStringList samples = list.split(',', Qt::SkipEmptyParts);
        // Each sample covers six minutes, so minute 13 reads sample 2; the loop stops at the 1440
        // minutes of a day or after the last sample, whichever comes first.
        for (int minute = 0; minute < minutes.size() && minute / 6 < samples.size(); ++minute)
            minutes[minute] = samples.at(minute / 6).toInt(nullptr, 16) - 100;
        return minutes;
    }

    // The kinds of trouble injected during a read; they travel through the data tables as int.
    enum Fault { LostAnswer, Restart, Silence };

private slots:
    // Fixes the default locale to C, so formatted dates and numbers do not depend on the machine's
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void eventRowsOfTheChosenDay()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTableWidget *table = eventTable(fixture);
        auto *date = fixture.widget<QDateEdit>("dateEditEventDate");
        const QDate earlier = QDate::currentDate().addDays(-3);
        const QDate chosen = QDate::currentDate().addDays(-1);
        QStringList replies;
        record(fixture, QStringLiteral("events="), replies);

        // The answer for the first day comes only after the user has chosen the second.
        const int before = fixture.windowMessages().size();
        // Both dates are set back to back, so the second request leaves before the first reply
        // arrives; the table must then show only the chosen day, although the earlier day's reply
        // comes first.
        date->setDate(earlier);
        date->setDate(chosen);
        QCOMPARE(fixture.windowMessages().mid(before),
                 QStringList({"events=" + day(earlier) + "&events=?\n",
                              "events=" + day(chosen) + "&events=?\n"}));
        // Both requests are answered; the first reply is checked to belong to the earlier day.
        QTRY_COMPARE(replies.size(), 2);
        QVERIFY(replies.at(0).startsWith("events=" + day(earlier) + "&events="));
        const auto expected = eventRowsOf(replies.at(1));
        QVERIFY(!expected.isEmpty());
        // The earlier day's reply has rows too, so a table showing the wrong day would differ from
        // `expected` and could not pass by accident.
        QVERIFY(!eventRowsOf(replies.at(0)).isEmpty());
        QTRY_COMPARE(tableRows(table), expected);
        // The time column carries a fixed alignment value, while the text column keeps none.
        QCOMPARE(int(table->item(0, 0)->textAlignment()), 132);
        QCOMPARE(int(table->item(0, 1)->textAlignment()), 0);

        // Opening the page asks again for the day it shows, and hides the graph's buttons.
        replies.clear();
        // Reopening the page empties the table at once and sends the request again before any
        // reply comes in.
        fixture.widget<QRadioButton>("radioButtonEventLogging")->click();
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(fixture.widget<QPushButton>("pushButtonPrintGraph")->isHidden());
        QVERIFY(fixture.widget<QPushButton>("pushButtonExportGraph")->isHidden());
        QCOMPARE(fixture.windowMessages().last(), "events=" + day(chosen) + "&events=?\n");
        QTRY_COMPARE(replies.size(), 1);
        QTRY_COMPARE(tableRows(table), expected);
    }

    void eventsWhileDisconnected()
    {
        WindowFixture fixture;
        // build() creates the window without connecting, so there is no device to ask.
        fixture.build();
        QTableWidget *table = eventTable(fixture);
        // Rows put in beforehand show that a date change clears the table even when nothing can be
        // asked.
        table->setRowCount(3);
        LogCapture log;
        const QDate chosen(2024, 5, 1);
        fixture.widget<QDateEdit>("dateEditEventDate")->setDate(chosen);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(fixture.windowMessages(), QStringList());
        // The request that could not be sent is still written to the log, exactly once.
        QCOMPARE(log.matching(QStringLiteral("events=20240501&events=?")).size(), 1);
    }

    void sampleDayExportedAsCsv_data()
    {
        QTest::addColumn<int>("daysBack");

        // Two days back the device has a full day of samples.
        QTest::newRow("a whole day") << 2;
        // The device sends the day so far: the rest of it has no data.
        QTest::newRow("today") << 0;
    }

    void sampleDayExportedAsCsv()
    {
        QFETCH(int, daysBack);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // Waits for the serial number read at connection, which the proposed export name uses.
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        QStringList replies;
        record(fixture, QStringLiteral("logging=*&sample="), replies);
        const QDate chosen = QDate::currentDate().addDays(-daysBack);
        // Setting a date the field already holds changes nothing, so for today the page is opened
        // instead to send the requests.
        auto *date = fixture.widget<QDateEdit>("dateEditSampleDate");
        // The field starts at today, which the page asks for when it opens.
        if (date->date() == chosen)
            fixture.widget<QRadioButton>("radioButtonSampleLogging")->click();
        else
            date->setDate(chosen);
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        QCOMPARE(plot->Date(), chosen);
        // One reply per curve, CurveCount in all, within 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), int(QSoundPressureGraph::CurveCount), 20000);

        // The page asks again, one curve after the other.
        const int before = fixture.windowMessages().size();
        replies.clear();
        // Opening the page again sends the whole set of requests once more, and the graph's
        // buttons are shown on this page.
        fixture.widget<QRadioButton>("radioButtonSampleLogging")->click();
        QVERIFY(!fixture.widget<QPushButton>("pushButtonPrintGraph")->isHidden());
        QVERIFY(!fixture.widget<QPushButton>("pushButtonExportGraph")->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), int(QSoundPressureGraph::CurveCount), 20000);
        QStringList requests = fixture.windowMessages().mid(before);
        // Poll lines the window sends on its own are removed, so only the sample requests are
        // counted.
        requests.removeAll(QString::fromLatin1(DeviceProtocol::PollLine));
        QCOMPARE(requests.size(), int(QSoundPressureGraph::CurveCount));
        QStringList modes;
        for (const QString &request : requests) {
            QVERIFY(request.startsWith(QLatin1String("logging=*&sample=")));
            const QJsonObject parameters =
                    QJsonDocument::fromJson(request.mid(17).toUtf8()).object();
            QCOMPARE(parameters.value("start_date").toInt(), day(chosen).toInt());
            QCOMPARE(parameters.value("end_date").toInt(), day(chosen.addDays(1)).toInt());
            modes << parameters.value("mode").toString();
        }
        // removeDuplicates returns how many it removed, so 0 means every request asked for a
        // different mode.
        QCOMPARE(modes.removeDuplicates(), 0);

        // What the export must hold: each answer is one curve, a sample for six minutes.
        const QString serial =
                QJsonDocument::fromJson(fixture.device.storedValue("system=*&device").toUtf8())
                        .object()
                        .value("serial_number")
                        .toString();
        // A minute without data is no level: NaN in the graph, an empty field in the file.
        QList<QVector<double>> curves;
        for (const QString &reply : replies) {
            // A day is 1440 minutes; minutes that no sample covers stay NaN.
            QVector<double> curve(1440, qQNaN());
            const QStringList samples = reply.mid(18).chopped(1).split(',', Qt::SkipEmptyParts);
            QVERIFY(!samples.isEmpty());
            // 240 six-minute samples fill the 1440 minutes of a day; only today's reply may be
            // shorter.
            QCOMPARE(samples.size() < 240, daysBack == 0);
            // toUInt reads the hexadecimal text, and the cast to int lets the result go below
            // zero: "5a" gives 90 - 100 = -10.
            for (int k = 0; k < samples.size(); ++k)
                for (int minute = 6 * k; minute < 6 * (k + 1); ++minute)
                    curve[minute] = int(samples.at(k).toUInt(nullptr, 16)) - 100;
            // The curves are kept in reply order, which becomes the column order below, so the
            // replies are expected in the header's order, from dB(A) to max_dB(C).
            curves << curve;
        }
        // The header takes four lines: the date as dd-MM-yyyy, the serial number, an empty line
        // and the column titles.
        QByteArray expected = "Date;" + chosen.toString("dd-MM-yyyy").toUtf8() + "\nSerial Number;"
                + serial.toUtf8()
                + "\n\nTime;dB(A);dB(C);Leq1;Leq2;Line;Peak;max_dB(A);max_dB(C)\n";
        for (int minute = 0; minute < 1440; ++minute) {
            // One line per minute, from 00:00:00 to 23:59:00.
            expected += QTime(0, 0).addSecs(60 * minute).toString("hh:mm:ss").toLatin1();
            for (const QVector<double> &curve : curves) {
                expected += ';';
                // A NaN minute becomes an empty field between two semicolons; other levels are
                // written as whole numbers.
                if (!qIsNaN(curve.at(minute)))
                    expected += QByteArray::number(int(curve.at(minute)));
            }
            expected += '\n';
        }

        // The device has sent its last answer; the user exports once the graph shows it.
        QTRY_VERIFY(shownAs(plot, QSoundPressureGraph::CurveCount - 1, curves.last()));

        // The path is given without a suffix, so the file on disk is expected to gain ".csv".
        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("day"));
        // The queued path is what the stubbed save dialog answers.
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QPushButton>("pushButtonExportGraph")->click();
        QCOMPARE(fixture.fileDialogs.size(), 1);
        const FileDialogRequest &request = fixture.fileDialogs.first();
        QCOMPARE(request.mode, FileDialogRequest::Save);
        QCOMPARE(request.caption, QStringLiteral("Save file"));
        QCOMPARE(request.filter, QStringLiteral("Comma separated values (*.csv)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("csv"));
        // The proposed name is the home folder plus KMV7-[serial-ddMMyy]: serial X on 1 May 2024
        // gives "KMV7-[X-010524]".
        QCOMPARE(request.directory,
                 QDir(QDir::homePath())
                         .filePath("KMV7-["
                                   + fixture.widget<QLineEdit>("lineEditSerialNumber")->text() + "-"
                                   + chosen.toString("ddMMyy") + "]"));
        // The dialog's answer had no suffix, so the file written carries the default suffix
        // ".csv".
        QFile csv(file + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), expected);
        // A whole day is exported without any prompt.
        QVERIFY(fixture.prompts.isEmpty());
        // Where it went is told without a box.
        QCOMPARE(fixture.widget<QLabel>("labelStatusWord")->text(),
                 "Graph exported to " + QDir::toNativeSeparators(file + ".csv"));
    }

    // A day whose read meets a lost answer, a restart of the device or a silence is still read
    // whole: the curve is asked again, and a new session asks for the day again.
    void historyReadWhole_data()
    {
        QTest::addColumn<int>("fault"); // at the second curve's request
        QTest::addColumn<int>("lost"); // answers lost in a row from the second curve's request

        // Only the first answer for the second curve is dropped, so a single retry recovers it.
        QTest::newRow("the second curve's answer lost") << int(LostAnswer) << 1;
        // Every try of the curve is lost; the day is asked again once the device is back.
        QTest::newRow("the device restarts at the second curve")
                << int(Restart) << int(QSoundPressureGraph::RequestTries);
        // No reply is dropped; instead, the device stops answering for a while.
        QTest::newRow("the device falls silent at the second curve") << int(Silence) << 0;
    }

    void historyReadWhole()
    {
        QFETCH(int, fault);
        QFETCH(int, lost);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        fixture.device.setLevelsMoving(false);
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        const QDate chosen = QDate::currentDate().addDays(-1);
        // Counts the sample requests the device receives; the second one, the first request for
        // the second curve, sets off the fault.
        int requests = 0;
        QObject::connect(&fixture.device, &cSimDevice::messageReceived, &fixture.device,
                         [&](cSimDevice::Channel, const QString &message) {
                             if (!message.startsWith(QLatin1String("logging=*&sample=")))
                                 return;
                             // Only the second request triggers the fault; every later retry
                             // passes through untouched.
                             if (++requests != 2)
                                 return;
                             if (fault == Restart) {
                                 // The device restarts in application mode.
                                 fixture.device.restart(cSimDevice::ApplicationMode);
                             } else if (fault == Silence) {
                                 // Longer than every try of the curve.
                                 fixture.device.setHung(true);
                                 // The hang lasts RequestTries times LostReplyAfterMs plus 2000
                                 // ms, longer than all tries of the curve, so the day is read
                                 // whole only if the window asks for it again.
                                 QTimer::singleShot(
                                         QSoundPressureGraph::RequestTries
                                                         * QSoundPressureGraph::LostReplyAfterMs
                                                 + 2000,
                                         &fixture.device, [&] { fixture.device.setHung(false); });
                             }
                         });
        // Drops `lost` replies in a row, starting with the second sample request.
        if (lost > 0)
            fixture.device.dropReplyTo(QStringLiteral("logging=*&sample="), 2, lost);

        // Opens the history page and then the sample view before choosing the date, as a user
        // would.
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonHistory"));
        PageActions::press(fixture.widget<QAbstractButton>("radioButtonSampleLogging"));
        fixture.widget<QDateEdit>("dateEditSampleDate")->setDate(chosen);
        for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
            // The expected curve is read from the device after the fault, straight from the
            // simulator.
            const QVector<double> expected = deviceCurve(fixture.device, chosen, curve);
            QCOMPARE(expected.size(), QSoundPressureGraph::MinutesPerDay);
            // Each curve must first become visible and then match; up to 60 seconds each leaves
            // time for retries and a restart.
            QTRY_VERIFY_WITH_TIMEOUT(plot->graph(curve)->visible(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(shownAs(plot, curve, expected), 60000);
        }
        // dayUnfinished is expected to clear once the whole day is in.
        QTRY_VERIFY_WITH_TIMEOUT(!plot->dayUnfinished(), 30000);
        QCOMPARE(plot->missingCurves(), QStringList());
        QCOMPARE(plot->plotLayout()->element(0, 0)->property("text").toString(),
                 plot->locale().toString(chosen, "dddd d MMMM yyyy"));
        // More requests than curves show that a curve, or the day, was asked for again.
        QVERIFY(requests > QSoundPressureGraph::CurveCount);
    }

    // A curve the device never answers is shown as missing, and the export says so and leaves
    // its fields empty.
    void missingCurveTold()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        fixture.device.setLevelsMoving(false);
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        const QDate chosen = QDate::currentDate().addDays(-1);
        // Every try of the second request is dropped, so the dB(C) curve never arrives.
        fixture.device.dropReplyTo(QStringLiteral("logging=*&sample="), 2,
                                   QSoundPressureGraph::RequestTries);
        fixture.widget<QDateEdit>("dateEditSampleDate")->setDate(chosen);

        // The last curve becoming visible marks the read as over for all the other curves.
        QTRY_VERIFY_WITH_TIMEOUT(plot->graph(QSoundPressureGraph::CurveCount - 1)->visible(),
                                 60000);
        QCOMPARE(plot->missingCurves(), QStringList("dB(C)"));
        // The missing curve stays hidden, and the title names it after the date.
        QVERIFY(!plot->graph(QSoundPressureGraph::CurveDbC)->visible());
        QCOMPARE(plot->plotLayout()->element(0, 0)->property("text").toString(),
                 plot->locale().toString(chosen, "dddd d MMMM yyyy")
                         + " - incomplete, missing: dB(C)");

        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("part.csv"));
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QPushButton>("pushButtonExportGraph")->click();
        // A partial export writes the file but raises exactly one warning prompt.
        QCOMPARE(fixture.prompts.size(), 1);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
        QCOMPARE(fixture.prompts.first().title, QStringLiteral("Graph exported in part"));
        QCOMPARE(fixture.prompts.first().text,
                 QStringLiteral("The KMV-7 has not sent these curves of the day: dB(C)."));
        QCOMPARE(fixture.widget<QLabel>("labelStatusWord")->text(),
                 "Graph exported to " + QDir::toNativeSeparators(file));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        // Four header lines, 1440 minute lines, and the empty piece that split leaves after the
        // final newline.
        QCOMPARE(lines.size(), 4 + 1440 + 1);
        const QVector<double> dbA = deviceCurve(fixture.device, chosen, 0);
        for (int minute = 0; minute < 1440; ++minute) {
            // Minute lines start after the four header lines.
            const QList<QByteArray> fields = lines.at(4 + minute).split(';');
            // The time plus eight curve columns.
            QCOMPARE(fields.size(), 9);
            // dB(A) holds the device's levels, the missing dB(C) column is empty, and Leq1 still
            // has a value.
            QCOMPARE(fields.at(1), QByteArray::number(int(dbA.at(minute))));
            QCOMPARE(fields.at(2), QByteArray());
            QVERIFY(!fields.at(3).isEmpty());
        }
    }

    // An event answer that does not come is asked again, and told on the page when it still
    // does not; a day without events is answered and stays a quiet table.
    void eventAnswerLost_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("lost"); // answers lost in a row
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("told");

        QTest::newRow("one answer lost") << int(LostAnswer) << 1 << 1 << true << false;
        // Every try is lost, so the requests stop at EventsRequestTries and the notice appears.
        QTest::newRow("every answer lost")
                << int(LostAnswer) << MainWindow::EventsRequestTries << 1 << false << true;
        // Both tries lost: the day is asked again once the device is back.
        QTest::newRow("the device restarts")
                << int(Restart) << MainWindow::EventsRequestTries << 1 << true << false;
        // Thirty days back, no reply is dropped; the answer carries no rows, so the table stays
        // empty and no notice appears.
        QTest::newRow("a day without events") << int(LostAnswer) << 0 << 30 << false << false;
    }

    void eventAnswerLost()
    {
        QFETCH(int, fault);
        QFETCH(int, lost);
        QFETCH(int, daysBack);
        QFETCH(bool, rows);
        QFETCH(bool, told);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTableWidget *table = eventTable(fixture);
        auto *noAnswer = fixture.widget<QLabel>("labelEventsNoAnswer");
        QVERIFY(noAnswer);
        const QDate chosen = QDate::currentDate().addDays(-daysBack);
        const QString prefix = "events=" + day(chosen);
        int requests = 0;
        QObject::connect(&fixture.device, &cSimDevice::messageReceived, &fixture.device,
                         [&](cSimDevice::Channel, const QString &message) {
                             // Counts the requests for the chosen day; in the Restart row the
                             // first one restarts the device.
                             if (message.startsWith(prefix) && ++requests == 1 && fault == Restart)
                                 fixture.device.restart(cSimDevice::ApplicationMode);
                         });
        // Drops `lost` replies in a row, starting with the first request for the day.
        if (lost > 0)
            fixture.device.dropReplyTo(prefix, 1, lost);

        PageActions::press(fixture.widget<QAbstractButton>("pushButtonHistory"));
        PageActions::press(fixture.widget<QAbstractButton>("radioButtonEventLogging"));
        fixture.widget<QDateEdit>("dateEditEventDate")->setDate(chosen);
        if (rows) {
            QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 30000);
            // Reference rows come from asking the simulator directly and decoding its reply with
            // eventRowsOf.
            QCOMPARE(tableRows(table),
                     eventRowsOf(fixture.device.handleMessage(prefix + "&events=?").first()));
        }
        if (told) {
            QTRY_VERIFY_WITH_TIMEOUT(!noAnswer->isHidden(), 30000);
            QCOMPARE(noAnswer->text(), QStringLiteral("No answer from the KMV-7 for this day"));
            QCOMPARE(requests, MainWindow::EventsRequestTries);
        } else {
            // Past the deadlines of every try: an answered day is not asked again.
            QTest::qWait(MainWindow::EventsAnswerDeadlineMs * MainWindow::EventsRequestTries
                         + 1000);
            QVERIFY(noAnswer->isHidden());
        }
        QCOMPARE(table->rowCount() > 0, rows);
        // For a lost answer, each lost reply adds one request, capped at EventsRequestTries: lost
        // 0 gives 1, lost 1 gives 2, and lost equal to EventsRequestTries gives
        // EventsRequestTries. A restart uses every try and one more once the device is back.
        if (fault == LostAnswer)
            QCOMPARE(requests, qMax(1, qMin(lost + 1, int(MainWindow::EventsRequestTries))));
        else
            QCOMPARE(requests, MainWindow::EventsRequestTries + 1);

        // Another day takes the words away.
        fixture.device.clearTriggers();
        // The triggers are cleared first, so the other day is answered normally.
        fixture.widget<QDateEdit>("dateEditEventDate")->setDate(chosen.addDays(-1));
        // The notice is hidden as soon as the date changes, before any reply.
        QVERIFY(noAnswer->isHidden());
    }

    void exportName_data()
    {
        QTest::addColumn<QString>("serial"); // what the device reports
        QTest::addColumn<QString>("answer"); // relative to the fixture's folder; empty: cancelled
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("warned");

        // Only a text for the proposed name: nothing is read or written outside the folder.
        QTest::newRow("path in the serial number") << "../../up/x"
                                                   << "a.csv"
                                                   << "KMV7-[______up_x-010524]" << false;
        // Space, colon, star, the non-ASCII letter and U+202E each become '_', turning these 8
        // characters into "A_b_c___"; letters, digits, '-' and '_' stay, as "KMV7-1_2" shows.
        QTest::newRow("odd characters") << "A b:c*ä\u202e"
                                        << "a.csv"
                                        << "KMV7-[A_b_c___-010524]" << false;
        QTest::newRow("cancelled") << "KMV7-1_2"
                                   << ""
                                   << "KMV7-[KMV7-1_2-010524]" << false;
        // The answer points into a subfolder named "missing"; the row expects the write to fail
        // with a warning.
        QTest::newRow("not writable") << "KMV7-1"
                                      << "missing/a.csv"
                                      << "KMV7-[KMV7-1-010524]" << true;
    }

    void exportName()
    {
        QFETCH(QString, serial);
        QFETCH(QString, answer);
        QFETCH(QString, proposed);
        QFETCH(bool, warned);

        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        // 1 May 2024 gives the "010524" of every proposed name.
        fixture.widget<QDateEdit>("dateEditSampleDate")->setDate(QDate(2024, 5, 1));
        // The device keeps nothing of that day and says so, curve by curve.
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        // missingCurves empties once every curve has been answered, even though the answers carry
        // no data.
        QTRY_VERIFY_WITH_TIMEOUT(plot->missingCurves().isEmpty(), 20000);
        // The serial number is overwritten after the device reported it, so the proposed name is
        // built from the field's text.
        fixture.widget<QLineEdit>("lineEditSerialNumber")->setText(serial);
        // An empty path stands for a cancelled dialog.
        fixture.fileAnswers.enqueue(answer.isEmpty() ? QString()
                                                     : QDir(fixture.folder()).filePath(answer));
        fixture.widget<QPushButton>("pushButtonExportGraph")->click();
        QCOMPARE(fixture.fileDialogs.size(), 1);
        QCOMPARE(fixture.fileDialogs.first().directory, QDir(QDir::homePath()).filePath(proposed));
        QCOMPARE(fixture.prompts.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(fixture.prompts.first().kind, PromptRequest::Warning);
            QCOMPARE(fixture.prompts.first().title, QStringLiteral("Export failed"));
        }
        // a.csv exists only in the rows that answered "a.csv"; a cancelled or failing export
        // leaves none.
        QCOMPARE(QFile::exists(QDir(fixture.folder()).filePath(QStringLiteral("a.csv"))),
                 answer == QLatin1String("a.csv"));
    }

    void print()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        const QString pdf = QDir(fixture.folder()).filePath(QStringLiteral("graph.pdf"));
        // Output goes to a PDF file, so the page size and count can be read back.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Whatever the preview was set to before.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        // The stubbed preview prints through this printer.
        fixture.previewPrinter = &printer;

        fixture.widget<QPushButton>("pushButtonPrintGraph")->click();
        // One click opens one preview.
        QCOMPARE(fixture.printPreviews, 1);
        // Letter portrait was set on purpose; the print switches it to landscape A4.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        // The legend is hidden on the plot once it has been printed.
        QVERIFY(!plot->legend->visible());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // One page, landscape A4 in points.
        const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"));
        QStringList boxes;
        for (auto it = mediaBox.globalMatch(QString::fromLatin1(bytes.constData(), bytes.size()));
             it.hasNext();) {
            QStringList numbers;
            // Each number is rounded to an integer, so fractional page sizes compare as whole
            // points.
            for (const QString &number : it.next().captured(1).split(' ', Qt::SkipEmptyParts))
                numbers << QString::number(qRound(number.toDouble()));
            boxes << numbers.join(' ');
        }
        // A single box means a single page.
        QCOMPARE(boxes, QStringList("0 0 842 595"));
        QVERIFY(bytes.size() > 5000);
    }

    void printScale_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("plot");
        QTest::addColumn<double>("scale");

        // The rows expect the smaller of the two ratios: 1000/500 = 2 against 700/200 = 3.5 gives
        // 2, and 2 against 700/1400 = 0.5 gives 0.5; an empty plot gives 1.0.
        QTest::newRow("wide plot: its width fills the page")
                << QSizeF(1000, 700) << QSizeF(500, 200) << 2.0;
        QTest::newRow("tall plot: its height fills the page")
                << QSizeF(1000, 700) << QSizeF(500, 1400) << 0.5;
        QTest::newRow("same proportions") << QSizeF(1000, 700) << QSizeF(100, 70) << 10.0;
        QTest::newRow("larger than the page") << QSizeF(1000, 700) << QSizeF(4000, 1400) << 0.25;
        QTest::newRow("no plot") << QSizeF(1000, 700) << QSizeF(0, 0) << 1.0;
    }

    void printScale()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, plot);
        QFETCH(double, scale);
        // A scale of 1.0 still fits an empty plot, since 0 × 1 lies within the page.
        QCOMPARE(GraphOutput::printScale(page, plot), scale);
        // What is printed fits on the page.
        QVERIFY(plot.width() * scale <= page.width() && plot.height() * scale <= page.height());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, each
// _data slot feeding the test of the same name.
QTEST_MAIN(tst_WindowHistory)
#include "tst_windowhistory.moc"
