#include "qsoundpressuregraph.h"

#include <QLocale>
#include <QSaveFile>
#include <QTextStream>
#include <QTime>
#include <QWheelEvent>

#include "jsoncodec.h"

namespace {

struct CurveStyle
{
    const char *name;
    const char *colour;
    Qt::PenStyle line;
    bool onLineAxis;
    const char *mode;
};

// In curve order; the mode is what the history request asks the device for.
const CurveStyle Curves[QSoundPressureGraph::CurveCount] = {
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "dB(A)"), "#3734EB", Qt::SolidLine, false, "dba"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "dB(C)"), "#089E00", Qt::SolidLine, false, "dbc"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "Leq1"), "#FFAAAA", Qt::SolidLine, false, "leq1"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "Leq2"), "#9E008E", Qt::SolidLine, false, "leq2"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "Line"), "#000001", Qt::SolidLine, true, "line"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "Peak"), "#BD0202", Qt::SolidLine, false, "peak"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "dB(A) max"), "#3734EB", Qt::DashLine, false,
         "maxa"},
        {QT_TRANSLATE_NOOP("QSoundPressureGraph", "dB(C) max"), "#089E00", Qt::DashLine, false,
         "maxc"},
};

constexpr double SoundPressureMin = 30;
constexpr double SoundPressureMax = 130;
constexpr double LineLevelMin = -100;
constexpr double LineLevelMax = 30;
constexpr double WheelDeltaPerNotch = 120;

int dayNumber(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QTime timeOfDay(int minute)
{
    return QTime(0, 0).addSecs(minute * 60);
}

} // namespace

QSoundPressureGraph::QSoundPressureGraph(QWidget *parent)
    : QCustomPlot(parent)
    , mMinutes(MinutesPerDay)
    , mDate(QDate::currentDate())
{
    mCurveData.fill(QVector<double>(MinutesPerDay, qQNaN()));
    mCurveSwitchedOn.fill(true);
    mReceived.fill(false);

    mReplyDeadline.setSingleShot(true);
    // Never before the deadline, or the old reply could still come after the next request.
    mReplyDeadline.setTimerType(Qt::PreciseTimer);
    connect(&mReplyDeadline, &QTimer::timeout, this, &QSoundPressureGraph::replyDeadlinePassed);

    installEventFilter(this);
    connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &QSoundPressureGraph::xAxisScaleChanged);
    connect(this, &QCustomPlot::plottableClick, this, &QSoundPressureGraph::graphClicked);

    mReadOut = new QCPItemText(this);
    mReadOut->setPositionAlignment(Qt::AlignTop | Qt::AlignRight);
    mReadOut->position->setType(QCPItemPosition::ptAxisRectRatio);
    mReadOut->position->setCoords(0.95, 0);
    mReadOut->setFont(QFont(font().family(), 12));

    // The ticker counts seconds, so minutes of the day read as hours and minutes.
    QSharedPointer<QCPAxisTickerTime> timeTicker(new QCPAxisTickerTime);
    timeTicker->setTimeFormat("%m:%s");
    xAxis->setTicker(timeTicker);
    xAxis->setRange(0, MinutesPerDay);
    yAxis->setRange(SoundPressureMin, SoundPressureMax);
    yAxis2->setRange(LineLevelMin, LineLevelMax);
    yAxis2->setVisible(true);
    yAxis2->setTickLabels(true);

    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);

    setBackground(QBrush(QColor("#F7F7F7")));

    for (const CurveStyle &style : Curves) {
        QCPGraph *curve = addGraph(xAxis, style.onLineAxis ? yAxis2 : yAxis);
        curve->setPen(QPen(QColor(style.colour), 1, style.line));
    }

    // One row of eight entries; shown on paper only.
    legend->setWrap(CurveCount);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setVisible(false);

    plotLayout()->insertRow(0);
    mTitle = new QCPTextElement(this, QString(), QFont("Arial", 10, QFont::Bold));
    plotLayout()->addElement(0, 0, mTitle);

    for (int minute = 0; minute < MinutesPerDay; ++minute)
        mMinutes[minute] = minute;

    retranslate();
    ClearGraph();
}

QSoundPressureGraph::~QSoundPressureGraph() = default;

void QSoundPressureGraph::ClearGraph()
{
    mTitleDate = QDate();
    showTitle();
    for (int index = 0; index < CurveCount; ++index) {
        mCurveData[index].fill(qQNaN());
        graph(index)->setData(mMinutes, mCurveData[index], true);
        graph(index)->setVisible(false);
    }
    mReceived.fill(false);
    mGaveUp = false;
    // What is still awaited keeps its deadline, so that the next day's first request waits for
    // it.
    endSequence();
    xAxis->setRange(0, MinutesPerDay);
    mWheelSteps = 0;
    replot();
}

QString QSoundPressureGraph::GetCmdFirstGraphData(QDate date)
{
    mTitleDate = date;
    mReceived.fill(false);
    mReading = true;
    mInterrupted = false;
    mGaveUp = false;
    showTitle();
    replot();

    mRequestStep = CurveDbA;
    mTries = 0;
    mRequestParameters.insert("start_time", 0);
    mRequestParameters.insert("end_time", 0);
    mRequestParameters.insert("interval", SampleIntervalSeconds);
    mRequestParameters.insert("start_date", dayNumber(date));
    mRequestParameters.insert("end_date", dayNumber(date.addDays(1)));
    mRequestParameters.insert("mode", Curves[mRequestStep].mode);

    qDebug().noquote() << "QSoundPressureGraph::GetCmdFirstGraphData: " + requestJson();
    // The previous day's open request will still be answered, and its reply could not be told
    // from the reply to this one: this one waits for it.
    return handOut(currentRequest());
}

QString QSoundPressureGraph::GetCmdNextGraphData()
{
    if (mReplyDropped) {
        mReplyDropped = false;
        return QString();
    }
    if (!mReading || mRequestStep < CurveDbA || mRequestStep >= CurveCount
        || !mReceived[mRequestStep])
        return QString();
    return advance();
}

void QSoundPressureGraph::SetGraphData(const QList<int> &values)
{
    mReplyDropped = false;
    if (mUnanswered > 0 && --mUnanswered == 0)
        mReplyDeadline.stop();
    if (!mHeldRequest.isEmpty()) {
        // What is held waits for this reply: it answers an earlier request.
        mReplyDropped = true;
        qDebug() << "QSoundPressureGraph::SetGraphData -> reply of an earlier request dropped";
        if (mUnanswered == 0)
            releaseHeldRequest();
        return;
    }
    if (!mReading || mRequestStep < CurveDbA || mRequestStep >= CurveCount
        || mReceived[mRequestStep])
        return;

    // Minutes past the reply's end, such as the rest of today, have no data.
    QVector<double> &curve = mCurveData[mRequestStep];
    const int count = qMin(values.size(), SamplesPerDay);
    for (int minute = 0; minute < MinutesPerDay; ++minute) {
        const int k = minute / MinutesPerSample;
        curve[minute] = k < count ? values.at(k) : qQNaN();
    }
    mReceived[mRequestStep] = true;
    QCPGraph *shown = graph(mRequestStep);
    shown->setData(mMinutes, curve, true);
    shown->setVisible(mCurveSwitchedOn[mRequestStep]);
    replot();
}

void QSoundPressureGraph::StopRequests()
{
    endSequence();
    mInterrupted = false;
    mUnanswered = 0;
    mReplyDeadline.stop();
}

void QSoundPressureGraph::endSequence()
{
    mInterrupted = mReading;
    mReading = false;
    mRequestStep = CurveCount;
    mHeldRequest.clear();
    mReplyDropped = false;
}

bool QSoundPressureGraph::dayUnfinished() const
{
    return mReading || mInterrupted || mGaveUp;
}

QStringList QSoundPressureGraph::missingCurves() const
{
    QStringList names;
    for (int index = 0; index < CurveCount; ++index) {
        if (!mReceived[index])
            names << tr(Curves[index].name);
    }
    return names;
}

bool QSoundPressureGraph::ExportGraphDataToCSV(const QString &fileName)
{
    if (mDebug)
        qDebug("customPlot->ExportGraphDataToCSV-> filename: %s", qPrintable(fileName));

    // Numbers and times in the C locale, so the file reads the same whatever the user's locale.
    const QLocale c = QLocale::c();
    QSaveFile file(fileName);
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        QTextStream out(&file);
        out << "Date;" << c.toString(mDate, "dd-MM-yyyy") << '\n';
        out << "Serial Number;" << csvField(mSerialNumber) << '\n';
        out << '\n';
        out << CsvColumnLine << '\n';
        for (int minute = 0; minute < MinutesPerDay; ++minute) {
            out << c.toString(timeOfDay(minute), "hh:mm:ss");
            // A minute without data is an empty field, not a level.
            for (const QVector<double> &curve : mCurveData) {
                out << ';';
                if (!qIsNaN(curve.at(minute)))
                    out << curve.at(minute);
            }
            out << '\n';
        }
        out.flush();
        written = out.status() == QTextStream::Ok && file.commit();
    }
    if (!written && mDebug)
        qDebug("customPlot->ExportGraphDataToCSV-> write failed!");
    return written;
}

void QSoundPressureGraph::GraphVisibleChanged(int NewState, int index)
{
    if (index < CurveDbA || index >= CurveCount)
        return;
    mCurveSwitchedOn[index] = NewState == Qt::Checked;
    graph(index)->setVisible(mCurveSwitchedOn[index]);
    replot();
}

void QSoundPressureGraph::xAxisScaleChanged(QCPRange newRange)
{
    if (newRange.lower < 0 || newRange.upper > MinutesPerDay)
        xAxis->setRange(newRange.bounded(0, MinutesPerDay));
    mReadOut->setVisible(false);
}

void QSoundPressureGraph::graphClicked(QCPAbstractPlottable *plottable, int dataIndex)
{
    auto *curve = qobject_cast<QCPGraph *>(plottable);
    if (!curve || dataIndex < 0 || dataIndex >= MinutesPerDay || dataIndex >= curve->dataCount())
        return;

    const double value = curve->data()->at(dataIndex)->value;
    // A minute without data has no level to read.
    if (qIsNaN(value))
        return;
    const QString time = timeOfDay(int(mMinutes.at(dataIndex))).toString("hh:mm");
    const QString level = QString::number(value, 'g', 6);
    mReadOut->setVisible(true);
    mReadOut->setText((tr("Time of day") + " %1, " + tr("level") + ": %2%3 ")
                              .arg(time, level, curve->name()));
    replot();
}

bool QSoundPressureGraph::eventFilter(QObject *object, QEvent *event)
{
    if (object != this || event->type() != QEvent::Wheel)
        return QCustomPlot::eventFilter(object, event);

    // Counted in notches, fractions included, so that fine-grained wheels meet the limit too.
    // The event goes on to the plot's own zoom, which acts only while zooming is switched on.
    const double steps =
            static_cast<QWheelEvent *>(event)->angleDelta().y() / WheelDeltaPerNotch + mWheelSteps;
    if (steps < 0) {
        mWheelSteps = 0;
        setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    } else if (steps >= MaxWheelSteps) {
        mWheelSteps = MaxWheelSteps;
        setInteractions(QCP::iRangeDrag);
    } else {
        mWheelSteps = steps;
        setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    }
    return false;
}

void QSoundPressureGraph::setSerialNumber(QString NewValue)
{
    mSerialNumber = NewValue;
}

QString QSoundPressureGraph::requestJson() const
{
    return QString::fromUtf8(JsonCodec::JsonEncode(mRequestParameters));
}

QString QSoundPressureGraph::currentRequest() const
{
    return HistoryRequestPrefix + requestJson();
}

QString QSoundPressureGraph::handOut(const QString &request)
{
    if (mUnanswered > 0) {
        mHeldRequest = request;
        qDebug() << "QSoundPressureGraph::handOut -> held until the reply to an earlier request"
                 << "has come";
        return QString();
    }
    noteRequestSent();
    return request;
}

void QSoundPressureGraph::noteRequestSent()
{
    ++mUnanswered;
    ++mTries;
    mReplyDeadline.start(LostReplyAfterMs);
}

// The replies awaited have come, or they count as lost: the held request may go out.
void QSoundPressureGraph::releaseHeldRequest()
{
    if (mHeldRequest.isEmpty())
        return;
    const QString request = mHeldRequest;
    mHeldRequest.clear();
    noteRequestSent();
    emit RequestReady(request);
}

void QSoundPressureGraph::replyDeadlinePassed()
{
    const bool unanswered = mHeldRequest.isEmpty() && mReading && mRequestStep >= CurveDbA
            && mRequestStep < CurveCount && !mReceived[mRequestStep];
    if (unanswered && mTries < RequestTries) {
        // An earlier try may still be answered late: it stays counted, so that the next curve's
        // request waits for it.
        qDebug().noquote() << QStringLiteral("QSoundPressureGraph::replyDeadlinePassed -> no "
                                             "reply for \"%1\", asked again")
                                      .arg(QLatin1String(Curves[mRequestStep].mode));
        noteRequestSent();
        emit RequestReady(currentRequest());
        return;
    }
    mUnanswered = 0;
    if (!mHeldRequest.isEmpty()) {
        releaseHeldRequest();
        return;
    }
    if (!unanswered)
        return;
    qWarning().noquote() << QStringLiteral("QSoundPressureGraph::replyDeadlinePassed -> no "
                                           "reply for \"%1\" after %2 tries, the curve is "
                                           "missing")
                                    .arg(QLatin1String(Curves[mRequestStep].mode))
                                    .arg(mTries);
    mGaveUp = true;
    const QString next = advance();
    if (!next.isEmpty())
        emit RequestReady(next);
}

QString QSoundPressureGraph::advance()
{
    if (mRequestStep >= CurveDbA && mRequestStep < CurveCount - 1) {
        ++mRequestStep;
        mTries = 0;
        mRequestParameters.insert("mode", Curves[mRequestStep].mode);
        return handOut(currentRequest());
    }
    mRequestStep = CurveCount;
    mReading = false;
    // A day with curves missing says so.
    showTitle();
    replot();
    return QString();
}

void QSoundPressureGraph::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    QCustomPlot::changeEvent(event);
}

// The texts set here are set again whenever the language changes.
void QSoundPressureGraph::retranslate()
{
    if (!mTitle)
        return;
    xAxis->setLabel(tr("Time"));
    yAxis->setLabel(tr("SoundPressure") + " " + tr("(dBSPL)"));
    yAxis2->setLabel(tr("Line") + " " + tr("(dB)"));
    for (int index = 0; index < CurveCount; ++index)
        graph(index)->setName(tr(Curves[index].name));
    // It names a curve in the language it was clicked in.
    mReadOut->setVisible(false);
    showTitle();
    replot();
}

void QSoundPressureGraph::showTitle()
{
    if (!mTitleDate.isValid()) {
        mTitle->setText(tr("No data found"));
        return;
    }
    const QString day = locale().toString(mTitleDate, "dddd d MMMM yyyy");
    const QStringList missing = missingCurves();
    if (mReading || missing.isEmpty())
        mTitle->setText(day);
    else
        mTitle->setText(tr("%1 - incomplete, missing: %2").arg(day, missing.join(", ")));
}

// A spreadsheet takes a field that begins with one of these for a formula, and splits a field
// at the separator: such text is quoted and marked as plain text.
QString QSoundPressureGraph::csvField(const QString &text)
{
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    QString field = text;
    if (!field.isEmpty() && FormulaStarts.contains(field.at(0)))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}
