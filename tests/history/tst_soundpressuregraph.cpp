// The graph as the user sees it: curves drawn in their colours, the switches, the zoom limit,
// dragging inside the day and the read-out of a clicked point.
#include <QtTest>

#include "qsoundpressuregraph.h"

// Registers QCPRange with the meta-type system so it can be a data column and be read back with
// QFETCH in rangeOutsideTheDayIsBounded.
Q_DECLARE_METATYPE(QCPRange)

namespace {

// One level per curve, on its own axis, far enough apart to tell the curves' rows apart.
const int Levels[QSoundPressureGraph::CurveCount] = {50, 60, 70, 80, -20, 110, 90, 100};
// Curves 6 and 7 share colours with curves 0 and 1, so each curve is found by its colour together
// with its own level's rows, not by colour alone.
const char *const Colours[QSoundPressureGraph::CurveCount] = {
        "#3734EB", "#089E00", "#FFAAAA", "#9E008E", "#000001", "#BD0202", "#3734EB", "#089E00"};
// A dashed curve covers only part of the columns it crosses, so its coverage is expected between
// 0.3 and 0.9 instead of above 0.95.
const bool Dashed[QSoundPressureGraph::CurveCount] = {false, false, false, false,
                                                      false, false, true,  true};

// One whole day of samples, SamplesPerDay entries, all at `level`.
QList<int> constantDay(int level)
{
    return QVector<int>(QSoundPressureGraph::SamplesPerDay, level).toList();
}

// Fills all eight curves the way the request sequence does.
void fillDay(QSoundPressureGraph &graph, const int (&levels)[QSoundPressureGraph::CurveCount])
{
    // GetCmdFirstGraphData opens the sequence for the date; each SetGraphData then fills one curve
    // and GetCmdNextGraphData moves on, and the checks below expect the nth SetGraphData to land
    // in curve n.
    graph.GetCmdFirstGraphData(QDate(2020, 11, 7));
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        graph.SetGraphData(constantDay(levels[curve]));
        graph.GetCmdNextGraphData();
    }
}

// The visible flag of each curve by index, in a form that compares with a QVector<bool> in one
// QCOMPARE.
QVector<bool> visibility(QSoundPressureGraph &graph)
{
    QVector<bool> shown;
    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
        shown << graph.graph(curve)->visible();
    return shown;
}

// Sends one wheel event at the plot area's centre; a delta of 120 is one notch, and a positive
// delta zooms in, as zoomStopsAfterFourteenNotches shows by the width shrinking.
void wheel(QSoundPressureGraph &graph, int delta)
{
    const QPointF at = graph.axisRect()->rect().center();
    QWheelEvent event(at, graph.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&graph, &event);
}

// Press, move and release are delivered synchronously with sendEvent, so the range has moved by
// the time this returns and no event loop has to run.
void drag(QSoundPressureGraph &graph, int dx)
{
    const QPoint from = graph.axisRect()->rect().center();
    const QPoint to = from + QPoint(dx, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &press);
    QCoreApplication::sendEvent(&graph, &move);
    QCoreApplication::sendEvent(&graph, &release);
}

} // namespace

class tst_SoundPressureGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drawsEightCurvesInTheirColours();
    void clearedGraphShowsNoCurve();
    void minutesWithoutDataAreAGap();
    void switches_data();
    void switches();
    void dataDoNotShowASwitchedOffCurve();
    void zoomStopsAfterFourteenNotches();
    void zoomLimitHoldsForFineWheelSteps();
    void dragStaysInsideTheDay_data();
    void dragStaysInsideTheDay();
    void rangeOutsideTheDayIsBounded_data();
    void rangeOutsideTheDayIsBounded();
    void clickShowsTheReadOut();
    void timeAxisReadsHoursAndMinutes();
    void legendIsOneRowShownOnPaperOnly();

private:
    // Pixels of `colour` in the rows around `level` on `axis`, over the middle of the day, as a
    // fraction of the columns scanned.
    double coverage(const QImage &image, QCPAxis *axis, int level, const QColor &colour,
                    int fromMinute = 300, int toMinute = 1100) const;

    // Built afresh in init and deleted in cleanup, so every test starts from the whole day with
    // all curves shown.
    QSoundPressureGraph *mGraph = nullptr;
};

void tst_SoundPressureGraph::initTestCase()
{
    // A fixed locale keeps the read-out text and the tick labels comparable with fixed strings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_SoundPressureGraph::init()
{
    mGraph = new QSoundPressureGraph;
    // The widget is shown and exposed so the axis rect has real geometry; coordToPixel and mouse
    // positions depend on it, and replot lays the axes out.
    mGraph->resize(1000, 600);
    mGraph->show();
    QVERIFY(QTest::qWaitForWindowExposed(mGraph));
    mGraph->replot();
}

void tst_SoundPressureGraph::cleanup()
{
    delete mGraph;
    mGraph = nullptr;
}

double tst_SoundPressureGraph::coverage(const QImage &image, QCPAxis *axis, int level,
                                        const QColor &colour, int fromMinute, int toMinute) const
{
    // The three pixel rows around the level's row are searched so that rounding of the line's
    // position by one pixel still counts; each column counts at most once because of the break, so
    // the result lies between 0 and 1.
    const int row = qRound(axis->coordToPixel(level));
    const int left = qRound(mGraph->xAxis->coordToPixel(fromMinute));
    const int right = qRound(mGraph->xAxis->coordToPixel(toMinute));
    int hits = 0;
    for (int x = left; x < right; ++x) {
        for (int y = row - 1; y <= row + 1; ++y) {
            if (image.pixelColor(x, y) == colour) {
                ++hits;
                break;
            }
        }
    }
    return double(hits) / (right - left);
}

void tst_SoundPressureGraph::drawsEightCurvesInTheirColours()
{
    fillDay(*mGraph, Levels);
    // Exact colours need unblended pixels.
    mGraph->setNotAntialiasedElements(QCP::aeAll);
    mGraph->replot();
    const QImage image = mGraph->toPixmap().toImage();

    for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve) {
        // CurveLine is drawn against the right-hand axis yAxis2 (its level -20 lies far below the
        // others); every other curve uses yAxis.
        QCPAxis *axis = curve == QSoundPressureGraph::CurveLine ? mGraph->yAxis2 : mGraph->yAxis;
        const double share = coverage(image, axis, Levels[curve], QColor(Colours[curve]));
        if (Dashed[curve]) {
            QVERIFY2(share > 0.3 && share < 0.9,
                     qPrintable(QString("curve %1: %2").arg(curve).arg(share)));
        } else {
            QVERIFY2(share > 0.95, qPrintable(QString("curve %1: %2").arg(curve).arg(share)));
        }
    }
}

void tst_SoundPressureGraph::clearedGraphShowsNoCurve()
{
    fillDay(*mGraph, Levels);
    // ClearGraph must hide every curve; the pixel scan below then confirms that none of the eight
    // colours is drawn anywhere in the widget.
    mGraph->ClearGraph();
    QCOMPARE(visibility(*mGraph), QVector<bool>(QSoundPressureGraph::CurveCount, false));

    mGraph->setNotAntialiasedElements(QCP::aeAll);
    mGraph->replot();
    const QImage image = mGraph->toPixmap().toImage();
    QSet<QRgb> colours;
    for (const char *colour : Colours)
        colours.insert(QColor(colour).rgb());
    int curvePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            curvePixels += colours.contains(image.pixel(x, y)) ? 1 : 0;
    }
    QCOMPARE(curvePixels, 0);
}

// Today's history: the device sends the day so far, and the rest of the day is no level.
void tst_SoundPressureGraph::minutesWithoutDataAreAGap()
{
    mGraph->GetCmdFirstGraphData(QDate(2020, 11, 7));
    // Only the curves before CurveLine get a whole day, so the next SetGraphData fills the line
    // curve with a short list.
    for (int curve = 0; curve < QSoundPressureGraph::CurveLine; ++curve) {
        mGraph->SetGraphData(constantDay(Levels[curve]));
        mGraph->GetCmdNextGraphData();
    }
    // Two hours and a half of the line level: minutes 0 to 719.
    mGraph->SetGraphData(QVector<int>(120, -50).toList());
    QCPGraph *line = mGraph->graph(QSoundPressureGraph::CurveLine);
    // The curve holds one point per minute, so 120 samples cover minutes 0 to 719 (six minutes
    // each), and from minute 720 on the points are NaN, which QCustomPlot draws as a gap instead
    // of a line.
    QCOMPARE(line->data()->at(719)->value, -50.0);
    QVERIFY(qIsNaN(line->data()->at(720)->value));
    QVERIFY(qIsNaN(line->data()->at(1439)->value));

    mGraph->setNotAntialiasedElements(QCP::aeAll);
    mGraph->replot();
    const QImage image = mGraph->toPixmap().toImage();
    const QColor colour(Colours[QSoundPressureGraph::CurveLine]);
    // Minutes 100 to 700 lie inside the samples sent, so the line must be drawn there almost
    // fully.
    QVERIFY(coverage(image, mGraph->yAxis2, -50, colour, 100, 700) > 0.95);
    // Neither a line at 0 dB nor one at any other level after the last sample.
    for (int level : {0, -50, -100})
        QCOMPARE(coverage(image, mGraph->yAxis2, level, colour, 730, 1430), 0.0);
}

void tst_SoundPressureGraph::switches_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("changed");

    QTest::newRow("unchecked hides") << 0 << 3 << 3;
    QTest::newRow("partially checked hides") << 1 << 0 << 0;
    QTest::newRow("checked keeps shown") << 2 << 7 << -1;
    QTest::newRow("index 8 ignored") << 0 << 8 << -1;
    QTest::newRow("unassigned index ignored") << 0 << -1 << -1;
    QTest::newRow("large index ignored") << 0 << 1000 << -1;
}

void tst_SoundPressureGraph::switches()
{
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(int, changed);

    fillDay(*mGraph, Levels);
    QVector<bool> expected(QSoundPressureGraph::CurveCount, true);
    if (changed >= 0)
        expected[changed] = false;

    // After the check, the hidden curve is switched back on with state 2 to show that hiding keeps
    // it able to return.
    mGraph->GraphVisibleChanged(state, index);
    QCOMPARE(visibility(*mGraph), expected);

    if (changed >= 0) {
        mGraph->GraphVisibleChanged(2, changed);
        QVERIFY(mGraph->graph(changed)->visible());
    }
}

void tst_SoundPressureGraph::dataDoNotShowASwitchedOffCurve()
{
    // Peak is switched off before any data arrive, and DbA is switched off and on again; filling
    // the day must not show Peak again, while DbA ends up shown.
    mGraph->GraphVisibleChanged(0, QSoundPressureGraph::CurvePeak);
    mGraph->GraphVisibleChanged(0, QSoundPressureGraph::CurveDbA);
    mGraph->GraphVisibleChanged(2, QSoundPressureGraph::CurveDbA);
    fillDay(*mGraph, Levels);

    QVector<bool> expected(QSoundPressureGraph::CurveCount, true);
    expected[QSoundPressureGraph::CurvePeak] = false;
    QCOMPARE(visibility(*mGraph), expected);

    // Its data are there all the same, for the moment it is switched on again.
    mGraph->GraphVisibleChanged(2, QSoundPressureGraph::CurvePeak);
    QVERIFY(mGraph->graph(QSoundPressureGraph::CurvePeak)->visible());
    // Minute 700 still carries Peak's level, so the data were stored while the curve was hidden.
    QCOMPARE(mGraph->graph(QSoundPressureGraph::CurvePeak)->data()->at(700)->value,
             double(Levels[QSoundPressureGraph::CurvePeak]));
}

void tst_SoundPressureGraph::zoomStopsAfterFourteenNotches()
{
    // A fresh graph shows the whole day, MinutesPerDay wide.
    double width = mGraph->xAxis->range().size();
    QCOMPARE(width, double(QSoundPressureGraph::MinutesPerDay));
    // Each of the first fourteen notches must narrow the range by more than a minute, and notches
    // 15 to 17 must leave the width exactly as it was.
    for (int notch = 1; notch <= 14; ++notch) {
        wheel(*mGraph, 120);
        QVERIFY2(mGraph->xAxis->range().size() < width - 1, qPrintable(QString::number(notch)));
        width = mGraph->xAxis->range().size();
    }
    for (int notch = 15; notch <= 17; ++notch) {
        wheel(*mGraph, 120);
        QCOMPARE(mGraph->xAxis->range().size(), width);
    }
    // At the zoom limit dragging stays enabled.
    QVERIFY(mGraph->interactions().testFlag(QCP::iRangeDrag));

    // One notch out from the limit widens the range again.
    wheel(*mGraph, -120);
    QVERIFY(mGraph->xAxis->range().size() > width + 1);

    // Zooming out past the whole day leaves the whole day.
    for (int notch = 0; notch < 20; ++notch)
        wheel(*mGraph, -120);
    // Twenty notches out overshoot the day; the range is held at exactly 0 to MinutesPerDay.
    QCOMPARE(mGraph->xAxis->range(), QCPRange(0, QSoundPressureGraph::MinutesPerDay));
    // After the clamp, one notch in still zooms, so overshooting outwards leaves no debt to zoom
    // back through.
    wheel(*mGraph, 120);
    QVERIFY(mGraph->xAxis->range().size() < QSoundPressureGraph::MinutesPerDay - 1);
}

void tst_SoundPressureGraph::zoomLimitHoldsForFineWheelSteps()
{
    // A touchpad reports an eighth of a notch at a time; the depth is the same as in notches.
    const double deepest = QSoundPressureGraph::MinutesPerDay
            * std::pow(mGraph->axisRect()->rangeZoomFactor(Qt::Horizontal), 15);
    // 160 steps of 15 are twenty notches in eighths; the bound, taken at the fifteenth power of
    // the zoom factor, gives fine steps at most one notch beyond the fourteen-notch limit.
    for (int step = 0; step < 8 * 20; ++step)
        wheel(*mGraph, 15);
    QVERIFY2(mGraph->xAxis->range().size() >= deepest - 1e-6,
             qPrintable(QString::number(mGraph->xAxis->range().size())));
}

void tst_SoundPressureGraph::dragStaysInsideTheDay_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("towardsStart");

    // Dragging the plot to the right shows earlier minutes.
    QTest::newRow("to the start of the day") << 900 << true;
    QTest::newRow("to the end of the day") << -900 << false;
}

void tst_SoundPressureGraph::dragStaysInsideTheDay()
{
    QFETCH(int, dx);
    QFETCH(bool, towardsStart);

    // Five notches narrow the range below 700 minutes, leaving room for the drag to move it.
    for (int notch = 0; notch < 5; ++notch)
        wheel(*mGraph, 120);
    const double width = mGraph->xAxis->range().size();
    QVERIFY(width < 700);

    // A drag of 900 pixels is more than the remaining part of the day, so the range must stop at
    // the day's edge with its width unchanged.
    drag(*mGraph, dx);
    const QCPRange range = mGraph->xAxis->range();
    QCOMPARE(range.size(), width);
    if (towardsStart)
        QCOMPARE(range.lower, 0.0);
    else
        QCOMPARE(range.upper, double(QSoundPressureGraph::MinutesPerDay));
}

void tst_SoundPressureGraph::rangeOutsideTheDayIsBounded_data()
{
    QTest::addColumn<QCPRange>("requested");
    QTest::addColumn<QCPRange>("expected");

    QTest::newRow("inside") << QCPRange(100, 400) << QCPRange(100, 400);
    QTest::newRow("before midnight") << QCPRange(-100, 500) << QCPRange(0, 600);
    QTest::newRow("after midnight") << QCPRange(1300, 1500) << QCPRange(1240, 1440);
    QTest::newRow("wider than the day") << QCPRange(-10, 2000) << QCPRange(0, 1440);
}

void tst_SoundPressureGraph::rangeOutsideTheDayIsBounded()
{
    QFETCH(QCPRange, requested);
    QFETCH(QCPRange, expected);

    mGraph->xAxis->setRange(requested);
    QCOMPARE(mGraph->xAxis->range(), expected);
}

void tst_SoundPressureGraph::clickShowsTheReadOut()
{
    QList<int> line = constantDay(-30);
    // Only the sample that holds minute 865 is raised to -12, so a click there can be told apart
    // from its neighbours at -30.
    line[865 / QSoundPressureGraph::MinutesPerSample] = -12;
    mGraph->GetCmdFirstGraphData(QDate(2020, 11, 7));
    for (int curve = 0; curve < QSoundPressureGraph::CurveLine; ++curve) {
        mGraph->SetGraphData(constantDay(Levels[curve]));
        mGraph->GetCmdNextGraphData();
    }
    mGraph->SetGraphData(line);
    // Some minutes per pixel hide which minute is hit; show a little under two hours.
    mGraph->xAxis->setRange(800, 900);
    mGraph->replot();

    // The read-out is the graph's first item and stays hidden until a point is clicked.
    auto *readOut = qobject_cast<QCPItemText *>(mGraph->item(0));
    QVERIFY(readOut);
    QVERIFY(!readOut->visible());

    // The click goes to the pixel of minute 865 at -12 dB on yAxis2, the line curve's axis.
    const QPoint at(qRound(mGraph->xAxis->coordToPixel(865)),
                    qRound(mGraph->yAxis2->coordToPixel(-12)));
    QTest::mouseClick(mGraph, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(readOut->visible());
    // Minute 865 is 14 hours (840 minutes) plus 25 minutes, hence "14:25".
    QCOMPARE(readOut->text(), QString("Time of day 14:25, level: -12Line "));

    // Any change of the shown range takes the read-out away.
    mGraph->xAxis->setRange(810, 910);
    QVERIFY(!readOut->visible());
}

void tst_SoundPressureGraph::timeAxisReadsHoursAndMinutes()
{
    // Both the whole day and a 20-minute window are checked; each tick must read as hours and
    // minutes of its minute, for example tick 870 as "14:30".
    for (const QCPRange &range : {QCPRange(0, 1440), QCPRange(860, 880)}) {
        mGraph->xAxis->setRange(range);
        mGraph->replot();
        const QVector<double> ticks = mGraph->xAxis->tickVector();
        const QVector<QString> labels = mGraph->xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 3);
        for (int tick = 0; tick < ticks.size(); ++tick) {
            const int minute = qRound(ticks.at(tick));
            QCOMPARE(labels.at(tick), QString::asprintf("%02d:%02d", minute / 60, minute % 60));
        }
    }
}

void tst_SoundPressureGraph::legendIsOneRowShownOnPaperOnly()
{
    QVERIFY(!mGraph->legend->visible());
    // One legend entry per curve, all in a single row; entry 4 belongs to the line curve.
    QCOMPARE(mGraph->legend->itemCount(), int(QSoundPressureGraph::CurveCount));
    QCOMPARE(mGraph->legend->rowCount(), 1);
    QCOMPARE(mGraph->legend->columnCount(), int(QSoundPressureGraph::CurveCount));
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(mGraph->legend->item(4));
    QVERIFY(entry);
    QCOMPARE(entry->plottable(), mGraph->graph(QSoundPressureGraph::CurveLine));
}

QTEST_MAIN(tst_SoundPressureGraph)
#include "tst_soundpressuregraph.moc"
