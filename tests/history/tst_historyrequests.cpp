// The history requests of a day: their texts, their order, one request per reply, and that a
// day chosen while another day's requests are under way gets only its own replies, also when a
// reply of the old day never comes, with the real TCP link and the simulated device on loopback.
#include <QtTest>

#include "ckmv7_settings.h"
#include "csimdevice.h"
#include "csimtcpserver.h"
#include "ctcpclient.h"
#include "deviceprotocol.h"
#include "logcapture.h"
#include "qsoundpressuregraph.h"
#include "spytexts.h"

#include <functional>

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

int number(const QDate &day)
{
    return day.toString("yyyyMMdd").toInt();
}

// Curve `curve` of `day` as the device keeps it, per minute, read from its answer here.
QVector<double> curveOf(cSimDevice &device, const QDate &day, int curve)
{
    QVector<double> minutes(QSoundPressureGraph::MinutesPerDay, 0);
    const QStringList answer =
            device.handleMessage(request(number(day), number(day.addDays(1)), Modes[curve]));
    const QString prefix = "logging=*&sample=[";
    if (answer.size() != 1 || !answer.first().startsWith(prefix))
        return {};
    const QString list = answer.first().mid(prefix.size()).chopped(1);
    const QStringList samples = list.isEmpty() ? QStringList() : list.split(',');
    for (int minute = 0; minute < minutes.size() && minute / 6 < samples.size(); ++minute)
        minutes[minute] = samples.at(minute / 6).toInt(nullptr, 16) - 100;
    return minutes;
}

// The history page's part in the sequence: it sends what the graph asks for, held requests
// included, and hands every reply to the graph.
class HistoryPage
{
public:
    using Transmit = std::function<void(const QString &)>;

    explicit HistoryPage(QSoundPressureGraph &graph, Transmit transmit = {})
        : mGraph(graph)
        , mTransmit(std::move(transmit))
    {
        QObject::connect(&mGraph, &QSoundPressureGraph::RequestReady,
                         [this](const QString &msg) { send(msg); });
    }

    void chooseDay(const QDate &date)
    {
        mGraph.ClearGraph();
        mGraph.setDate(date);
        const QString first = mGraph.GetCmdFirstGraphData(date);
        if (!first.isEmpty())
            send(first);
    }

    void onSampleData(const QList<int> &values)
    {
        mGraph.SetGraphData(values);
        const QString next = mGraph.GetCmdNextGraphData();
        if (!next.isEmpty())
            send(next);
    }

    QStringList sent;

private:
    void send(const QString &msg)
    {
        sent << msg;
        if (mTransmit)
            mTransmit(msg);
    }

    QSoundPressureGraph &mGraph;
    Transmit mTransmit;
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
    bool allAnswered() const { return mAnswered >= mPage.sent.size(); }

    QDate today() const
    {
        return QDateTime::fromSecsSinceEpoch(mSim.deviceLocal(), Qt::UTC).date();
    }

    cSimDevice &sim() { return mSim; }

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
    void lostReplyIsAskedAgain_data();
    void lostReplyIsAskedAgain();
    void lostReplyOfTheOldDay_data();
    void lostReplyOfTheOldDay();
    void dayChangeOverTheLink_data();
    void dayChangeOverTheLink();

private:
    void verifyDay(QSoundPressureGraph &graph, cSimDevice &device, const QDate &day,
                   int missing = -1);
};

void tst_HistoryRequests::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_HistoryRequests::verifyDay(QSoundPressureGraph &graph, cSimDevice &device,
                                    const QDate &day, int missing)
{
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        if (curve == missing) {
            QVERIFY(!graph.graph(curve)->visible());
            continue;
        }
        const QVector<double> expected = curveOf(device, day, curve);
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
    const int from = number(day);
    const int to = number(day.addDays(1));
    QVERIFY(curveOf(device.sim(), day, QSoundPressureGraph::CurveDbA).count(0) == 0);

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
    verifyDay(graph, device.sim(), day);

    // The sequence is over: a further reply changes nothing and asks for nothing.
    page.onSampleData(QVector<int>(240, 99).toList());
    QCOMPARE(page.sent.size(), QSoundPressureGraph::CurveCount);
    verifyDay(graph, device.sim(), day);
}

void tst_HistoryRequests::dayChangeWhileRequesting_data()
{
    // Replies given after the first day is chosen; the day chosen next, in days back from today
    // (-1: none), and the replies given after it; then the last day is chosen.
    QTest::addColumn<int>("answeredBefore");
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<int>("answeredBetween");
    // How many requests of the first day, the day in between and the last day go out, in order.
    QTest::addColumn<QVector<int>>("expectedCounts");

    QTest::newRow("before the first reply") << 0 << -1 << 0 << QVector<int>({1, 0, 8});
    QTest::newRow("in the middle") << 4 << -1 << 0 << QVector<int>({5, 0, 8});
    QTest::newRow("at the last request") << 7 << -1 << 0 << QVector<int>({8, 0, 8});
    QTest::newRow("after the last reply") << 8 << -1 << 0 << QVector<int>({8, 0, 8});
    // While the first day's reply is awaited, a day chosen and left again is never asked for.
    QTest::newRow("through a day left before it was asked for")
            << 3 << 3 << 0 << QVector<int>({4, 0, 8});
    // The old reply releases the day in between, whose own request is then under way.
    QTest::newRow("through a day with data") << 3 << 3 << 2 << QVector<int>({4, 2, 8});
    // The device answers a day it keeps nothing of with an empty list.
    QTest::newRow("through a day without data") << 3 << 30 << 2 << QVector<int>({4, 2, 8});
}

void tst_HistoryRequests::dayChangeWhileRequesting()
{
    QFETCH(int, answeredBefore);
    QFETCH(int, daysBack);
    QFETCH(int, answeredBetween);
    QFETCH(QVector<int>, expectedCounts);

    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate first = device.today().addDays(-2);
    const QDate between = device.today().addDays(-daysBack);
    const QDate last = device.today().addDays(-1);

    page.chooseDay(first);
    for (int reply = 0; reply < answeredBefore; ++reply)
        QVERIFY(device.answerNext());
    if (daysBack > 0) {
        page.chooseDay(between);
        for (int reply = 0; reply < answeredBetween; ++reply)
            QVERIFY(device.answerNext());
    }
    page.chooseDay(last);
    // Right after the change, before any reply, the new day shows nothing.
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        QVERIFY(!graph.graph(curve)->visible());

    device.answerAll();
    QStringList expected;
    const QDate days[] = {first, between, last};
    for (int i = 0; i < 3; ++i) {
        for (int curve = 0; curve < expectedCounts.at(i); ++curve)
            expected << request(number(days[i]), number(days[i].addDays(1)), Modes[curve]);
    }
    QCOMPARE(page.sent, expected);
    verifyDay(graph, device.sim(), last);
}

void tst_HistoryRequests::lostReplyIsAskedAgain_data()
{
    QTest::addColumn<int>("lost"); // tries of the second curve whose reply never comes
    QTest::addColumn<bool>("late"); // its first try is answered after the second went out

    QTest::newRow("one reply lost") << 1 << false;
    QTest::newRow("two replies lost") << 2 << false;
    QTest::newRow("every try lost") << int(QSoundPressureGraph::RequestTries) << false;
    QTest::newRow("first reply late") << 0 << true;
}

void tst_HistoryRequests::lostReplyIsAskedAgain()
{
    QFETCH(int, lost);
    QFETCH(bool, late);

    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate day = device.today().addDays(-1);
    QSignalSpy handedOut(&graph, &QSoundPressureGraph::RequestReady);

    page.chooseDay(day);
    QVERIFY(device.answerNext());
    QCOMPARE(page.sent.size(), 2);
    for (int i = 0; i < lost; ++i) {
        device.loseNext();
        QVERIFY(handedOut.wait(QSoundPressureGraph::LostReplyAfterMs * 3));
    }
    if (late) {
        // Both tries are answered: the second answer fills no other curve.
        QVERIFY(handedOut.wait(QSoundPressureGraph::LostReplyAfterMs * 3));
        QCOMPARE(page.sent.size(), 3);
        QVERIFY(device.answerNext());
        QVERIFY(device.answerNext());
    }
    const bool missing = lost == QSoundPressureGraph::RequestTries;
    const int tries = late ? 2 : qMin(lost + 1, int(QSoundPressureGraph::RequestTries));
    QStringList expected;
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        for (int i = 0; i < (curve == QSoundPressureGraph::CurveDbC ? tries : 1); ++i)
            expected << request(number(day), number(day.addDays(1)), Modes[curve]);
    }
    // A curve after one asked again waits until no earlier reply can come any more.
    QTRY_VERIFY_WITH_TIMEOUT((device.answerAll(), device.allAnswered())
                                     && page.sent.size() == expected.size(),
                             QSoundPressureGraph::LostReplyAfterMs * 6);
    QCOMPARE(page.sent, expected);
    verifyDay(graph, device.sim(), day, missing ? QSoundPressureGraph::CurveDbC : -1);
    QCOMPARE(graph.missingCurves(), missing ? QStringList("dB(C)") : QStringList());
    QCOMPARE(graph.dayUnfinished(), missing);
    const QString title = graph.plotLayout()->element(0, 0)->property("text").toString();
    QCOMPARE(title.endsWith(" - incomplete, missing: dB(C)"), missing);
}

void tst_HistoryRequests::lostReplyOfTheOldDay_data()
{
    // The new day comes after the old request was asked again, or while the first try is awaited.
    QTest::addColumn<bool>("chosenLate");

    QTest::newRow("new day chosen after the old request was asked again") << true;
    QTest::newRow("new day chosen while the old reply is awaited") << false;
}

void tst_HistoryRequests::lostReplyOfTheOldDay()
{
    QFETCH(bool, chosenLate);

    QSoundPressureGraph graph;
    HistoryPage page(graph);
    Device device(page);
    const QDate day = device.today().addDays(-1);
    const QString oldRequest = request(number(day.addDays(-1)), number(day), "dba");
    QSignalSpy handedOut(&graph, &QSoundPressureGraph::RequestReady);

    QElapsedTimer clock;
    clock.start();
    page.chooseDay(day.addDays(-1));
    device.loseNext();
    if (chosenLate) {
        QVERIFY(handedOut.wait(QSoundPressureGraph::LostReplyAfterMs * 3));
        QCOMPARE(page.sent, QStringList({oldRequest, oldRequest}));
    }
    page.chooseDay(day);

    // The first request of the new day goes out once the old reply has come or counts as lost,
    // not before.
    const int awaited = page.sent.size();
    if (chosenLate) {
        // The answer to the second try is dropped; the first try's could still come.
        QVERIFY(device.answerNext());
        QCOMPARE(page.sent.size(), awaited);
        QVERIFY(handedOut.wait(QSoundPressureGraph::LostReplyAfterMs * 3));
    } else {
        QVERIFY(handedOut.wait(QSoundPressureGraph::LostReplyAfterMs * 3));
        QVERIFY2(clock.elapsed() >= QSoundPressureGraph::LostReplyAfterMs - 20,
                 qPrintable(QString::number(clock.elapsed())));
    }
    QCOMPARE(page.sent.size(), awaited + 1);
    QCOMPARE(page.sent.last(), request(number(day), number(day.addDays(1)), "dba"));

    device.answerAll();
    QCOMPARE(page.sent.size(), awaited + QSoundPressureGraph::CurveCount);
    verifyDay(graph, device.sim(), day);
}

void tst_HistoryRequests::dayChangeOverTheLink_data()
{
    QTest::addColumn<int>("replyDelay"); // ms, for every answer of the device
    QTest::addColumn<bool>("firstReplyLost");
    QTest::addColumn<int>("chooseAfter"); // ms after the first day, the next day is chosen

    QTest::newRow("old reply lost, new day at once") << 0 << true << 0;
    QTest::newRow("old reply lost, new day within a second") << 0 << true << 900;
    QTest::newRow("old reply late") << 300 << false << 100;
}

// The main window's part in full: the graph's requests and the poll go to the TCP link, whose
// lines reach the settings model, whose samples reach the graph.
void tst_HistoryRequests::dayChangeOverTheLink()
{
    QFETCH(int, replyDelay);
    QFETCH(bool, firstReplyLost);
    QFETCH(int, chooseAfter);

    cSimDevice device;
    device.setLevelsMoving(false);
    device.setReplyDelay(replyDelay);
    if (firstReplyLost)
        device.dropReplyTo(QStringLiteral("logging=*&sample="));
    cSimTcpServer server(&device);
    QVERIFY(server.listen(QHostAddress(QStringLiteral("127.18.0.1")), 0));

    cTcpClient link;
    cKMV7_Settings model;
    QSoundPressureGraph graph;
    auto transmit = [&link](const QString &msg) {
        QMetaObject::invokeMethod(&link, "TcpStoreMsgInTxBuff", Qt::DirectConnection,
                                  Q_ARG(QString, msg));
    };
    HistoryPage page(graph, transmit);
    {
        LogCapture log;
        QVERIFY(connect(&link, SIGNAL(MsgReceived(QString)), &model,
                        SLOT(ProcessReceivedMsg(QString))));
        QVERIFY(log.matching("QObject::connect").isEmpty());
    }
    connect(&model, &cKMV7_Settings::SampleData, this,
            [&page](const QList<int> &values) { page.onSampleData(values); });
    connect(&link, &cTcpClient::TimeOutInterval_1s, this,
            [&transmit] { transmit(QString::fromLatin1(DeviceProtocol::PollLine)); });
    QSignalSpy connected(&link, &cTcpClient::IsConnected);
    link.connectToServer(QStringLiteral("127.18.0.1"), server.port());
    QVERIFY(connected.wait(3000));
    QSignalSpy received(&device, &cSimDevice::messageReceived);

    const QDate today = QDateTime::fromSecsSinceEpoch(device.deviceLocal(), Qt::UTC).date();
    const QDate first = today.addDays(-2);
    const QDate last = today.addDays(-1);
    page.chooseDay(first);
    if (chooseAfter > 0)
        QTest::qWait(chooseAfter);
    page.chooseDay(last);

    auto allShown = [&graph] {
        for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
            if (!graph.graph(curve)->visible())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allShown(), 20000);
    verifyDay(graph, device, last);

    // One request of the first day, then the eight of the last, each once.
    QStringList expected {request(number(first), number(first.addDays(1)), "dba")};
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        expected << request(number(last), number(last.addDays(1)), Modes[curve]);
    QTRY_COMPARE(textsOf(received).filter("logging=*&sample="), expected);
    QCOMPARE(page.sent, expected);
}

QTEST_MAIN(tst_HistoryRequests)
#include "tst_historyrequests.moc"
