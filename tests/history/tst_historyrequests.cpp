// The history requests of a day: their texts, their order, one request per reply, and that a
// day chosen while another day's requests are under way gets only its own replies.
#include <QtTest>

#include "ckmv7_settings.h"
#include "csimdevice.h"
#include "logcapture.h"
#include "qsoundpressuregraph.h"

namespace {

const char *const Modes[QSoundPressureGraph::CurveCount] = {"dba",  "dbc",  "leq1", "leq2",
                                                            "line", "peak", "maxa", "maxc"};

QString request(int startDate, int endDate, const char *mode)
{
    return QString("logging=*&sample={\"end_date\":%1,\"end_time\":0,\"interval\":360,"
                   "\"mode\":\"%2\",\"start_date\":%3,\"start_time\":0}")
            .arg(endDate)
            .arg(mode)
            .arg(startDate);
}

// The history page's part in the sequence: it sends what the graph asks for and hands every
// reply to the graph.
class HistoryPage
{
public:
    explicit HistoryPage(QSoundPressureGraph &graph)
        : mGraph(graph)
    { }

    void chooseDay(const QDate &date)
    {
        mGraph.ClearGraph();
        mGraph.setDate(date);
        sent << mGraph.GetCmdFirstGraphData(date);
    }

    void onSampleData(const QList<int> &values)
    {
        mGraph.SetGraphData(values);
        const QString next = mGraph.GetCmdNextGraphData();
        if (!next.isEmpty())
            sent << next;
    }

    QStringList sent;

private:
    QSoundPressureGraph &mGraph;
};

// The simulated device answers the page's requests in the order they were sent, one call per
// reply, and the real settings model turns each answer into the samples the page gets.
class Device
{
public:
    explicit Device(HistoryPage &page)
        : mPage(page)
    {
        QObject::connect(&mModel, &cKMV7_Settings::SampleData,
                         [this](const QList<int> &values) { mPage.onSampleData(values); });
    }

    bool answerNext()
    {
        if (mAnswered >= mPage.sent.size())
            return false;
        // The model takes replies only as the links hand them over, through its slot.
        bool delivered = true;
        for (const QString &line : mSim.handleMessage(mPage.sent.at(mAnswered++))) {
            delivered = QMetaObject::invokeMethod(&mModel, "ProcessReceivedMsg",
                                                  Qt::DirectConnection, Q_ARG(QString, line + "\n"))
                    && delivered;
        }
        return delivered;
    }

    void answerAll()
    {
        while (answerNext()) { }
    }

    // The device got the request but its answer never reaches the graph.
    void loseNext() { ++mAnswered; }

    QDate today() const
    {
        return QDateTime::fromSecsSinceEpoch(mSim.deviceLocal(), Qt::UTC).date();
    }

    // Curve `curve` of `day` as the device keeps it, per minute, read from its answer here.
    QVector<double> curveOf(const QDate &day, int curve)
    {
        QVector<double> minutes(QSoundPressureGraph::MinutesPerDay, 0);
        const QStringList answer =
                mSim.handleMessage(request(number(day), number(day.addDays(1)), Modes[curve]));
        const QString prefix = "logging=*&sample=[";
        if (answer.size() != 1 || !answer.first().startsWith(prefix))
            return {};
        const QString list = answer.first().mid(prefix.size()).chopped(1);
        const QStringList samples = list.isEmpty() ? QStringList() : list.split(',');
        for (int minute = 0; minute < minutes.size() && minute / 6 < samples.size(); ++minute)
            minutes[minute] = samples.at(minute / 6).toInt(nullptr, 16) - 100;
        return minutes;
    }

    static int number(const QDate &day) { return day.toString("yyyyMMdd").toInt(); }

private:
    HistoryPage &mPage;
    cSimDevice mSim;
    cKMV7_Settings mModel;
    int mAnswered = 0;
};

} // namespace

class tst_HistoryRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firstRequest_data();
    void firstRequest();
    void dayIsRequestedCurveByCurve();
    void dayChangeWhileRequesting_data();
    void dayChangeWhileRequesting();
    void lostReplyDoesNotHoldUpTheNextDay();

private:
    void verifyDay(QSoundPressureGraph &graph, Device &device, const QDate &day);
};

void tst_HistoryRequests::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_HistoryRequests::verifyDay(QSoundPressureGraph &graph, Device &device, const QDate &day)
{
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        const QVector<double> expected = device.curveOf(day, curve);
        QCOMPARE(expected.size(), QSoundPressureGraph::MinutesPerDay);
        QCPGraph *shown = graph.graph(curve);
        QVERIFY2(shown->visible(), Modes[curve]);
        QCOMPARE(shown->dataCount(), QSoundPressureGraph::MinutesPerDay);
        for (int minute = 0; minute < QSoundPressureGraph::MinutesPerDay; ++minute) {
            QVERIFY2(shown->data()->at(minute)->value == expected.at(minute),
                     qPrintable(QString("%1 minute %2").arg(Modes[curve]).arg(minute)));
        }
    }
}

void tst_HistoryRequests::firstRequest_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("7 November 2020")
            << QDate(2020, 11, 7)
            << "logging=*&sample={\"end_date\":20201108,\"end_time\":0,\"interval\":360,"
               "\"mode\":\"dba\",\"start_date\":20201107,\"start_time\":0}";
    QTest::newRow("end of a month") << QDate(2020, 10, 31) << request(20201031, 20201101, "dba");
    QTest::newRow("end of a year") << QDate(2020, 12, 31) << request(20201231, 20210101, "dba");
    QTest::newRow("leap year") << QDate(2020, 2, 28) << request(20200228, 20200229, "dba");
    QTest::newRow("common year") << QDate(2021, 2, 28) << request(20210228, 20210301, "dba");
}

void tst_HistoryRequests::firstRequest()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    QSoundPressureGraph graph;
    LogCapture log;
    QCOMPARE(graph.GetCmdFirstGraphData(date), expected);
    QCOMPARE(log.matching("QSoundPressureGraph::GetCmdFirstGraphData: "),
             QStringList("QSoundPressureGraph::GetCmdFirstGraphData: "
                         + expected.mid(QString("logging=*&sample=").size())));
    QCOMPARE(graph.plotLayout()->element(0, 0)->property("text").toString(),
             QLocale::system().toString(date, "dddd d MMMM yyyy"));
}

void tst_HistoryRequests::dayIsRequestedCurveByCurve()
{
    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate day = device.today().addDays(-1);
    const int from = Device::number(day);
    const int to = Device::number(day.addDays(1));
    QVERIFY(device.curveOf(day, QSoundPressureGraph::CurveDbA).count(0) == 0);

    page.chooseDay(day);
    // Each request goes out only once the previous one is answered.
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        QCOMPARE(page.sent.size(), curve + 1);
        QCOMPARE(page.sent.last(), request(from, to, Modes[curve]));
        QVERIFY(!graph.graph(curve)->visible());
        QVERIFY(device.answerNext());
        QVERIFY(graph.graph(curve)->visible());
    }
    QCOMPARE(page.sent.size(), QSoundPressureGraph::CurveCount);
    verifyDay(graph, device, day);

    // The sequence is over: a further reply changes nothing and asks for nothing.
    page.onSampleData(QVector<int>(240, 99).toList());
    QCOMPARE(page.sent.size(), QSoundPressureGraph::CurveCount);
    verifyDay(graph, device, day);
}

void tst_HistoryRequests::dayChangeWhileRequesting_data()
{
    QTest::addColumn<int>("answeredBefore");
    QTest::addColumn<int>("daysBack");

    QTest::newRow("before the first reply") << 0 << 0;
    QTest::newRow("in the middle") << 4 << 0;
    QTest::newRow("at the last request") << 7 << 0;
    QTest::newRow("after the last reply") << 8 << 0;
    // The device answers a day it keeps nothing of with an empty list.
    QTest::newRow("through a day without data") << 3 << 30;
    QTest::newRow("through a day with data") << 3 << 3;
}

void tst_HistoryRequests::dayChangeWhileRequesting()
{
    QFETCH(int, answeredBefore);
    QFETCH(int, daysBack);

    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate first = device.today().addDays(-2);
    const QDate last = device.today().addDays(-1);

    page.chooseDay(first);
    for (int reply = 0; reply < answeredBefore; ++reply)
        QVERIFY(device.answerNext());
    QStringList expected;
    for (int curve = 0; curve <= qMin(answeredBefore, QSoundPressureGraph::CurveCount - 1); ++curve)
        expected << request(Device::number(first), Device::number(first.addDays(1)), Modes[curve]);
    if (daysBack > 0) {
        const QDate between = device.today().addDays(-daysBack);
        page.chooseDay(between);
        expected << request(Device::number(between), Device::number(between.addDays(1)), "dba");
    }
    page.chooseDay(last);
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        expected << request(Device::number(last), Device::number(last.addDays(1)), Modes[curve]);
    // Right after the change, before any reply, the new day shows nothing.
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        QVERIFY(!graph.graph(curve)->visible());

    device.answerAll();
    QCOMPARE(page.sent, expected);
    verifyDay(graph, device, last);
}

void tst_HistoryRequests::lostReplyDoesNotHoldUpTheNextDay()
{
    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate day = device.today().addDays(-1);

    page.chooseDay(day.addDays(-1));
    device.loseNext();
    QTest::qWait(QSoundPressureGraph::LostReplyAfterMs + 200);

    page.chooseDay(day);
    device.answerAll();
    QCOMPARE(page.sent.size(), 1 + QSoundPressureGraph::CurveCount);
    verifyDay(graph, device, day);
}

QTEST_MAIN(tst_HistoryRequests)
#include "tst_historyrequests.moc"
