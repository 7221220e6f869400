// The CSV export of the shown day: the exact bytes, a serial number that a spreadsheet must not
// run or split, and a write that fails without harming what was there.
#include <QtTest>

#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include "logcapture.h"
#include "qsoundpressuregraph.h"

namespace {

using Day = QList<QList<int>>;

// Replies handed over as the request sequence does; curves past the replies stay unfilled.
void fill(QSoundPressureGraph &graph, const Day &replies)
{
    graph.GetCmdFirstGraphData(graph.Date());
    for (const QList<int> &reply : replies) {
        graph.SetGraphData(reply);
        graph.GetCmdNextGraphData();
    }
}

// The file as it must read, built without the graph: minute m of curve c holds sample m / 6 of
// reply c where the reply has it, else nothing.
QByteArray expectedFile(const QByteArray &date, const QByteArray &serial, const Day &replies)
{
    QByteArray file = "Date;" + date + "\nSerial Number;" + serial + "\n\n"
            + "Time;dB(A);dB(C);Leq1;Leq2;Line;Peak;max_dB(A);max_dB(C)\n";
    for (int minute = 0; minute < 1440; ++minute) {
        file += QString::asprintf("%02d:%02d:00", minute / 60, minute % 60).toLatin1();
        for (int curve = 0; curve < 8; ++curve) {
            const int sample = minute / 6;
            const bool filled = curve < replies.size() && sample < replies.at(curve).size();
            file += ';';
            if (filled)
                file += QByteArray::number(replies.at(curve).at(sample));
        }
        file += '\n';
    }
    return file;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<int> ramp(int count, int first, int step)
{
    QList<int> values;
    for (int k = 0; k < count; ++k)
        values << first + k * step % 50;
    return values;
}

// A day of seven replies: a short one, one longer than a day, negative line levels, and the
// last curve never asked for.
Day knownDay()
{
    Day day;
    day << ramp(240, 40, 1) << ramp(240, 45, 3) << ramp(240, 35, 7)
        << ramp(100, 50, 1) // minutes 600 on have no data
        << ramp(240, -90, 2) << ramp(300, 70, 1) // only a day's worth is kept
        << ramp(240, 60, 11);
    day[0][144] = 83;
    day[1][144] = 86;
    day[2][144] = 79;
    day[4][144] = -12;
    day[5][144] = 95;
    day[6][144] = 88;
    return day;
}

// Keeps every write of this process below `bytes` while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }

private:
    rlimit mPrevious {};
    void (*mPreviousHandler)(int) = nullptr;
};

} // namespace

class tst_HistoryCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exportsTheDay_data();
    void exportsTheDay();
    void knownRowsReadAsWritten();
    void serialNumberStaysOneTextField_data();
    void serialNumberStaysOneTextField();
    void failedOpenIsReported_data();
    void failedOpenIsReported();
    void failedWriteKeepsTheOldFile();

private:
    QTemporaryDir mDir;
    QString mPath;
};

void tst_HistoryCsv::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(mDir.isValid());
}

void tst_HistoryCsv::init()
{
    mPath = mDir.filePath(QString("%1.csv").arg(QTest::currentTestFunction()));
    QFile::remove(mPath);
}

void tst_HistoryCsv::exportsTheDay_data()
{
    QTest::addColumn<Day>("replies");

    QTest::newRow("day without data") << Day();
    QTest::newRow("known day") << knownDay();
}

void tst_HistoryCsv::exportsTheDay()
{
    QFETCH(Day, replies);

    QSoundPressureGraph graph;
    graph.setDate(QDate(2020, 11, 7));
    graph.setSerialNumber("KMV7-004711");
    fill(graph, replies);

    // Whatever was there before is replaced, not overwritten in part.
    QFile old(mPath);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200000, 'x'));
    old.close();

    LogCapture log;
    QVERIFY(graph.ExportGraphDataToCSV(mPath));
    const QByteArray written = readAll(mPath);
    QCOMPARE(written, expectedFile("07-11-2020", "KMV7-004711", replies));
    QCOMPARE(written.count('\n'), 4 + 1440);
    QCOMPARE(log.matching("customPlot->ExportGraphDataToCSV->"),
             QStringList("customPlot->ExportGraphDataToCSV-> filename: " + mPath));
}

void tst_HistoryCsv::knownRowsReadAsWritten()
{
    QSoundPressureGraph graph;
    graph.setDate(QDate(2020, 10, 31));
    fill(graph, knownDay());
    QVERIFY(graph.ExportGraphDataToCSV(mPath));

    const QList<QByteArray> lines = readAll(mPath).split('\n');
    QCOMPARE(lines.at(0), QByteArray("Date;31-10-2020"));
    QCOMPARE(lines.at(1), QByteArray("Serial Number;"));
    // Minutes without data are empty fields, not a level of 0 dB.
    QCOMPARE(lines.at(4), QByteArray("00:00:00;40;45;35;50;-90;70;60;"));
    QCOMPARE(lines.at(4 + 865), QByteArray("14:25:00;83;86;79;;-12;95;88;"));
    QCOMPARE(lines.at(4 + 599), QByteArray("09:59:00;89;92;78;99;-42;119;99;"));
    QCOMPARE(lines.at(4 + 600), QByteArray("10:00:00;40;45;35;;-90;70;60;"));
    QCOMPARE(lines.at(4 + 1439), QByteArray("23:59:00;79;62;58;;-62;109;89;"));
    QCOMPARE(lines.last(), QByteArray());
}

void tst_HistoryCsv::serialNumberStaysOneTextField_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << "KMV7-004711" << QByteArray("Serial Number;KMV7-004711");
    QTest::newRow("empty") << "" << QByteArray("Serial Number;");
    QTest::newRow("formula") << "=1+2" << QByteArray("Serial Number;'=1+2");
    QTest::newRow("formula with quotes")
            << "=HYPERLINK(\"x\")" << QByteArray("Serial Number;\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("plus") << "+41" << QByteArray("Serial Number;'+41");
    QTest::newRow("minus") << "-2+3" << QByteArray("Serial Number;'-2+3");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("Serial Number;'@SUM(A1)");
    QTest::newRow("tab") << "\t=1" << QByteArray("Serial Number;'\t=1");
    QTest::newRow("separator") << "12;34" << QByteArray("Serial Number;\"12;34\"");
    QTest::newRow("formula and separator") << "=1;=2" << QByteArray("Serial Number;\"'=1;=2\"");
    QTest::newRow("quote and separator") << "a\";b" << QByteArray("Serial Number;\"a\"\";b\"");
}

void tst_HistoryCsv::serialNumberStaysOneTextField()
{
    QFETCH(QString, serial);
    QFETCH(QByteArray, line);

    QSoundPressureGraph graph;
    graph.setSerialNumber(serial);
    QVERIFY(graph.ExportGraphDataToCSV(mPath));
    const QList<QByteArray> lines = readAll(mPath).split('\n');
    QCOMPARE(lines.at(1), line);
    QCOMPARE(lines.size(), 4 + 1440 + 1);
}

void tst_HistoryCsv::failedOpenIsReported_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("no name (dialog cancelled)") << QString();
    QTest::newRow("missing folder") << mDir.filePath("missing/day.csv");
    QTest::newRow("a folder") << mDir.path();
}

void tst_HistoryCsv::failedOpenIsReported()
{
    QFETCH(QString, fileName);

    QSoundPressureGraph graph;
    LogCapture log;
    QVERIFY(!graph.ExportGraphDataToCSV(fileName));
    QCOMPARE(log.matching("customPlot->ExportGraphDataToCSV->"),
             QStringList({"customPlot->ExportGraphDataToCSV-> filename: " + fileName,
                          "customPlot->ExportGraphDataToCSV-> write failed!"}));
    QVERIFY(!QFile::exists(mDir.filePath("missing")));
}

void tst_HistoryCsv::failedWriteKeepsTheOldFile()
{
    QSoundPressureGraph graph;
    graph.setDate(QDate(2020, 11, 7));
    fill(graph, knownDay());
    QVERIFY(graph.ExportGraphDataToCSV(mPath));
    const QByteArray before = readAll(mPath);

    // A full disk, as far as this process can tell.
    graph.setDate(QDate(2020, 11, 8));
    LogCapture log;
    bool written = true;
    {
        FileSizeLimit limit(4096);
        written = graph.ExportGraphDataToCSV(mPath);
    }
    QVERIFY(!written);
    QCOMPARE(log.count("customPlot->ExportGraphDataToCSV-> write failed!"), 1);
    QCOMPARE(readAll(mPath), before);
    // No half-written temporary file is left beside it.
    const QString name = QFileInfo(mPath).fileName();
    QCOMPARE(QDir(mDir.path()).entryList({name + "*"}, QDir::Files | QDir::Hidden),
             QStringList(name));
}

QTEST_MAIN(tst_HistoryCsv)
#include "tst_historycsv.moc"
