// The history requests of a day: their texts, their order, one request per reply, and that a
// day chosen while another day's requests are under way gets only its own replies.
#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>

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

// What a day's curve holds in this test: tells the day and the curve apart.
int levelOf(int startDate, int curve)
{
    return startDate % 100 + 10 * curve;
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

// Answers the requests in the order they were sent, as the device does, one call per reply.
class ScriptedDevice
{
public:
    explicit ScriptedDevice(HistoryPage &page)
        : mPage(page)
    { }

    bool answerNext()
    {
        if (mAnswered >= mPage.sent.size())
            return false;
        const QString line = mPage.sent.at(mAnswered++);
        const QString prefix = "logging=*&sample=";
        if (!line.startsWith(prefix))
            return false;
        const QJsonObject query =
                QJsonDocument::fromJson(line.mid(prefix.size()).toUtf8()).object();
        const int curve = QStringList(std::begin(Modes), std::end(Modes))
                                  .indexOf(query.value("mode").toString());
        const int samples = (query.value("interval").toInt() > 0)
                ? 24 * 3600 / query.value("interval").toInt()
                : 0;
        mPage.onSampleData(
                QVector<int>(samples, levelOf(query.value("start_date").toInt(), curve)).toList());
        return true;
    }

    void answerAll()
    {
        while (answerNext()) { }
    }

    // The device got the request but its answer never reaches the graph.
    void loseNext() { ++mAnswered; }

private:
    HistoryPage &mPage;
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
    void verifyDay(QSoundPressureGraph &graph, int startDate);
};

void tst_HistoryRequests::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_HistoryRequests::verifyDay(QSoundPressureGraph &graph, int startDate)
{
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        QCPGraph *shown = graph.graph(curve);
        QVERIFY2(shown->visible(), Modes[curve]);
        QCOMPARE(shown->dataCount(), QSoundPressureGraph::MinutesPerDay);
        for (int minute : {0, 719, 1439})
            QCOMPARE(shown->data()->at(minute)->value, double(levelOf(startDate, curve)));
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
    ScriptedDevice device(page);

    page.chooseDay(QDate(2020, 11, 7));
    QCOMPARE(page.sent.size(), 1);
    // Each request goes out only once the previous one is answered.
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        QCOMPARE(page.sent.size(), curve + 1);
        QCOMPARE(page.sent.last(), request(20201107, 20201108, Modes[curve]));
        QVERIFY(!graph.graph(curve)->visible());
        QVERIFY(device.answerNext());
        QVERIFY(graph.graph(curve)->visible());
    }
    QCOMPARE(page.sent.size(), QSoundPressureGraph::CurveCount);
    verifyDay(graph, 20201107);

    // The sequence is over: a further reply changes nothing and asks for nothing.
    page.onSampleData(QVector<int>(240, 99).toList());
    QCOMPARE(page.sent.size(), QSoundPressureGraph::CurveCount);
    verifyDay(graph, 20201107);
}

void tst_HistoryRequests::dayChangeWhileRequesting_data()
{
    QTest::addColumn<int>("answeredBefore");
    QTest::addColumn<int>("daysBetween");

    QTest::newRow("before the first reply") << 0 << 0;
    QTest::newRow("in the middle") << 4 << 0;
    QTest::newRow("at the last request") << 7 << 0;
    QTest::newRow("after the last reply") << 8 << 0;
    QTest::newRow("two days in quick succession") << 3 << 1;
}

void tst_HistoryRequests::dayChangeWhileRequesting()
{
    QFETCH(int, answeredBefore);
    QFETCH(int, daysBetween);

    QSoundPressureGraph graph;
    HistoryPage page(graph);
    ScriptedDevice device(page);

    page.chooseDay(QDate(2020, 11, 7));
    for (int reply = 0; reply < answeredBefore; ++reply)
        QVERIFY(device.answerNext());
    QStringList expected;
    for (int curve = 0; curve <= qMin(answeredBefore, QSoundPressureGraph::CurveCount - 1); ++curve)
        expected << request(20201107, 20201108, Modes[curve]);
    for (int day = 0; day < daysBetween; ++day) {
        page.chooseDay(QDate(2020, 11, 20 + day));
        expected << request(20201120 + day, 20201121 + day, "dba");
    }
    page.chooseDay(QDate(2020, 10, 31));
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        expected << request(20201031, 20201101, Modes[curve]);
    // Right after the change, before any reply, the new day shows nothing.
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        QVERIFY(!graph.graph(curve)->visible());

    device.answerAll();
    QCOMPARE(page.sent, expected);
    verifyDay(graph, 20201031);
}

void tst_HistoryRequests::lostReplyDoesNotHoldUpTheNextDay()
{
    QSoundPressureGraph graph;
    HistoryPage page(graph);
    ScriptedDevice device(page);

    page.chooseDay(QDate(2020, 11, 7));
    device.loseNext();
    QTest::qWait(QSoundPressureGraph::LostReplyAfterMs + 200);

    page.chooseDay(QDate(2020, 10, 31));
    device.answerAll();
    QCOMPARE(page.sent.size(), 1 + QSoundPressureGraph::CurveCount);
    verifyDay(graph, 20201031);
}

QTEST_MAIN(tst_HistoryRequests)
#include "tst_historyrequests.moc"
