// The event and sample history pages against the simulated device over TCP: the requests, the
// event rows of the chosen day only, the eight curves of a day, the CSV export with its proposed
// name, and the graph printed on one landscape A4 page.
#include "ckmv7_settings.h"
#include "deviceprotocol.h"
#include "graphoutput.h"
#include "logcapture.h"
#include "qsoundpressuregraph.h"
#include "windowfixture.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The rows the settings model makes of one event reply.
QList<QPair<QString, QString>> eventRowsOf(const QString &reply)
{
    cKMV7_Settings model;
    QList<QPair<QString, QString>> rows;
    QObject::connect(
            &model, &cKMV7_Settings::EventsData,
            [&rows](const QString &time, const QString &text) { rows << qMakePair(time, text); });
    QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Q_ARG(QString, reply));
    return rows;
}

QList<QPair<QString, QString>> tableRows(const QTableWidget *table)
{
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << qMakePair(table->item(row, 0) ? table->item(row, 0)->text() : QString(),
                          table->item(row, 1) ? table->item(row, 1)->text() : QString());
    return rows;
}

} // namespace

class tst_WindowHistory : public QObject
{
    Q_OBJECT

    // The device's answers that start with `prefix`, as it sent them.
    static void record(WindowFixture &fixture, const QString &prefix, QStringList &lines)
    {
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

private slots:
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
        date->setDate(earlier);
        date->setDate(chosen);
        QCOMPARE(fixture.windowMessages().mid(before),
                 QStringList({"events=" + day(earlier) + "&events=?\n",
                              "events=" + day(chosen) + "&events=?\n"}));
        QTRY_COMPARE(replies.size(), 2);
        QVERIFY(replies.at(0).startsWith("events=" + day(earlier) + "&events="));
        const auto expected = eventRowsOf(replies.at(1));
        QVERIFY(!expected.isEmpty());
        QVERIFY(!eventRowsOf(replies.at(0)).isEmpty());
        QTRY_COMPARE(tableRows(table), expected);
        QCOMPARE(int(table->item(0, 0)->textAlignment()), 132);
        QCOMPARE(int(table->item(0, 1)->textAlignment()), 0);

        // Opening the page asks again for the day it shows, and hides the graph's buttons.
        replies.clear();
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
        fixture.build();
        QTableWidget *table = eventTable(fixture);
        table->setRowCount(3);
        LogCapture log;
        const QDate chosen(2024, 5, 1);
        fixture.widget<QDateEdit>("dateEditEventDate")->setDate(chosen);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(fixture.windowMessages(), QStringList());
        QCOMPARE(log.matching(QStringLiteral("events=20240501&events=?")).size(), 1);
    }

    void sampleDayExportedAsCsv()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        QTRY_VERIFY(!fixture.widget<QLineEdit>("lineEditSerialNumber")->text().isEmpty());
        QStringList replies;
        record(fixture, QStringLiteral("logging=*&sample="), replies);
        const QDate chosen = QDate::currentDate().addDays(-2);
        fixture.widget<QDateEdit>("dateEditSampleDate")->setDate(chosen);
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        QCOMPARE(plot->Date(), chosen);
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), int(QSoundPressureGraph::CurveCount), 20000);

        // The page asks again, one curve after the other.
        const int before = fixture.windowMessages().size();
        replies.clear();
        fixture.widget<QRadioButton>("radioButtonSampleLogging")->click();
        QVERIFY(!fixture.widget<QPushButton>("pushButtonPrintGraph")->isHidden());
        QVERIFY(!fixture.widget<QPushButton>("pushButtonExportGraph")->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), int(QSoundPressureGraph::CurveCount), 20000);
        QStringList requests = fixture.windowMessages().mid(before);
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
        QCOMPARE(modes.removeDuplicates(), 0);

        // What the export must hold: each answer is one curve, a sample for six minutes.
        const QString serial =
                QJsonDocument::fromJson(fixture.device.storedValue("system=*&device").toUtf8())
                        .object()
                        .value("serial_number")
                        .toString();
        QList<QVector<int>> curves;
        for (const QString &reply : replies) {
            QVector<int> curve(1440, 0);
            const QStringList samples = reply.mid(18).chopped(1).split(',', Qt::SkipEmptyParts);
            QVERIFY(!samples.isEmpty());
            for (int k = 0; k < samples.size(); ++k)
                for (int minute = 6 * k; minute < 6 * (k + 1); ++minute)
                    curve[minute] = int(samples.at(k).toUInt(nullptr, 16)) - 100;
            curves << curve;
        }
        QByteArray expected = "Date;" + chosen.toString("dd-MM-yyyy").toUtf8() + "\nSerial Number;"
                + serial.toUtf8()
                + "\n\nTime;dB(A);dB(C);Leq1;Leq2;Line;Peak;max_dB(A);max_dB(C)\n";
        for (int minute = 0; minute < 1440; ++minute) {
            expected += QTime(0, 0).addSecs(60 * minute).toString("hh:mm:ss").toLatin1();
            for (const QVector<int> &curve : curves)
                expected += ';' + QByteArray::number(curve.at(minute));
            expected += '\n';
        }

        // The device has sent its last answer; the user exports once the graph shows it.
        auto shown = [plot](int index) {
            QVector<int> values;
            const auto data = plot->graph(index)->data();
            for (auto point = data->constBegin(); point != data->constEnd(); ++point)
                values << int(point->value);
            return values;
        };
        QTRY_COMPARE(shown(QSoundPressureGraph::CurveCount - 1), curves.last());

        const QString file = QDir(fixture.folder()).filePath(QStringLiteral("day"));
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QPushButton>("pushButtonExportGraph")->click();
        QCOMPARE(fixture.fileDialogs.size(), 1);
        const FileDialogRequest &request = fixture.fileDialogs.first();
        QCOMPARE(request.mode, FileDialogRequest::Save);
        QCOMPARE(request.caption, QStringLiteral("Save file"));
        QCOMPARE(request.filter, QStringLiteral("Comma separated values (*.csv)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("csv"));
        QCOMPARE(request.directory,
                 QDir(QDir::homePath())
                         .filePath("KMV7-["
                                   + fixture.widget<QLineEdit>("lineEditSerialNumber")->text() + "-"
                                   + chosen.toString("ddMMyy") + "]"));
        QFile csv(file + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), expected);
        QVERIFY(fixture.prompts.isEmpty());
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
        QTest::newRow("odd characters") << "A b:c*ä\u202e"
                                        << "a.csv"
                                        << "KMV7-[A_b_c___-010524]" << false;
        QTest::newRow("cancelled") << "KMV7-1_2"
                                   << ""
                                   << "KMV7-[KMV7-1_2-010524]" << false;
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
        fixture.widget<QDateEdit>("dateEditSampleDate")->setDate(QDate(2024, 5, 1));
        fixture.widget<QLineEdit>("lineEditSerialNumber")->setText(serial);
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
        QCOMPARE(QFile::exists(QDir(fixture.folder()).filePath(QStringLiteral("a.csv"))),
                 answer == QLatin1String("a.csv"));
    }

    void print()
    {
        WindowFixture fixture;
        QVERIFY(fixture.connectOverTcp());
        auto *plot = fixture.widget<QSoundPressureGraph>("customPlot");
        const QString pdf = QDir(fixture.folder()).filePath(QStringLiteral("graph.pdf"));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Whatever the preview was set to before.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Portrait);
        fixture.previewPrinter = &printer;

        fixture.widget<QPushButton>("pushButtonPrintGraph")->click();
        QCOMPARE(fixture.printPreviews, 1);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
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
            for (const QString &number : it.next().captured(1).split(' ', Qt::SkipEmptyParts))
                numbers << QString::number(qRound(number.toDouble()));
            boxes << numbers.join(' ');
        }
        QCOMPARE(boxes, QStringList("0 0 842 595"));
        QVERIFY(bytes.size() > 5000);
    }

    void printScale_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("plot");
        QTest::addColumn<double>("scale");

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
        QCOMPARE(GraphOutput::printScale(page, plot), scale);
        // What is printed fits on the page.
        QVERIFY(plot.width() * scale <= page.width() && plot.height() * scale <= page.height());
    }
};

QTEST_MAIN(tst_WindowHistory)
#include "tst_windowhistory.moc"
