#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QVector>

#include <array>

#include "qcustomplot.h"

// One day of the device's sound-level history as eight curves over the minutes of the day. The
// graph also builds the history requests that fill it, one curve per request, and exports the
// day it shows as a semicolon-separated file. Minutes the device has no data for are no level:
// they are drawn as a gap and exported as empty fields.
//
// The owner sends the requests: the text GetCmdFirstGraphData() returns, then after each reply
// handed to SetGraphData() the text GetCmdNextGraphData() returns, an empty text meaning nothing
// to send; and every text RequestReady() brings. A reply carries neither day nor curve, so only
// one request is awaited at a time: a request whose reply has not come LostReplyAfterMs after it
// was handed out is asked again, up to RequestTries times, and then its curve counts as missing
// and the next curve is asked for. While a reply may still come for an earlier request (of the
// day before, or an earlier try), the next request is held until it has come (it is dropped) or
// counts as lost; those requests come through RequestReady() as well.
class QSoundPressureGraph : public QCustomPlot
{
    Q_OBJECT
    Q_PROPERTY(QDate Date READ Date)

public:
    // Curve indexes; a curve's index is also the request step that fills it.
    enum ECurves {
        CurveDbA = 0,
        CurveDbC,
        CurveLeq1,
        CurveLeq2,
        CurveLine,
        CurvePeak,
        CurveMaxA,
        CurveMaxC,
        CurveCount
    };

    static constexpr int MinutesPerDay = 1440;
    // The device answers a day with one value per six minutes.
    static constexpr int SampleIntervalSeconds = 360;
    static constexpr int MinutesPerSample = SampleIntervalSeconds / 60;
    static constexpr int SamplesPerDay = MinutesPerDay / MinutesPerSample;
    static constexpr int MaxWheelSteps = 15;
    // A request whose reply has not come this long after it was made counts as lost. The links
    // send one line a tick and wait 800 ms for a reply; after a session start the whole
    // read-out is queued ahead of the history request.
    static constexpr int LostReplyAfterMs = 4000;
    // How often one curve is asked for before it counts as missing.
    static constexpr int RequestTries = 3;

    static constexpr char HistoryRequestPrefix[] = "logging=*&sample=";
    static constexpr char CsvColumnLine[] =
            "Time;dB(A);dB(C);Leq1;Leq2;Line;Peak;max_dB(A);max_dB(C)";

    explicit QSoundPressureGraph(QWidget *parent = nullptr);
    ~QSoundPressureGraph() override;

    QDate Date() const { return mDate; }
    void setDate(const QDate &date) { mDate = date; }

    void ClearGraph();

    // The history requests of one day: the first one (empty while it is held), then one after
    // each reply, until the text is empty.
    QString GetCmdFirstGraphData(QDate date);
    QString GetCmdNextGraphData();
    void SetGraphData(const QList<int> &values);

    // Ends the day's sequence where it stands, curves and title kept, for a day no device can
    // answer: nothing is asked again, and nothing is awaited any more.
    void StopRequests();
    // The day asked for last is still being read, was left unfinished by ClearGraph(), or
    // lacks curves the device never answered: it is worth asking for again.
    bool dayUnfinished() const;
    // The names of the curves of the shown day that no reply has filled (yet), in curve order.
    QStringList missingCurves() const;

    // Writes the shown day atomically; false when the file could not be written.
    bool ExportGraphDataToCSV(const QString &fileName);

signals:
    // A request the graph hands out on its own, due now: a held one, one asked again, or the
    // next curve's after a curve counted as missing.
    void RequestReady(QString msg);

protected:
    void changeEvent(QEvent *event) override;

public slots:
    void GraphVisibleChanged(int NewState, int index);
    void xAxisScaleChanged(QCPRange newRange);
    void graphClicked(QCPAbstractPlottable *plottable, int dataIndex);
    bool eventFilter(QObject *object, QEvent *event) override;
    void setSerialNumber(QString NewValue);

private:
    QString requestJson() const;
    QString currentRequest() const;
    // Hands out `request`, or holds it while a reply to an earlier request may still come.
    QString handOut(const QString &request);
    void noteRequestSent();
    void releaseHeldRequest();
    void replyDeadlinePassed();
    // The sequence ends; what is awaited stays awaited.
    void endSequence();
    // The step after the current one: its request, or empty when the day is done.
    QString advance();
    void retranslate();
    void showTitle();
    static QString csvField(const QString &text);

    QVector<double> mMinutes;
    std::array<QVector<double>, CurveCount> mCurveData;
    // What the curve check boxes say; a reply never shows a curve the user switched off.
    std::array<bool, CurveCount> mCurveSwitchedOn;
    QDate mDate;
    int mRequestStep = CurveCount;
    QVariantMap mRequestParameters;
    QString mSerialNumber;
    QCPTextElement *mTitle = nullptr;
    QCPItemText *mReadOut = nullptr;
    // Zoom depth in wheel notches, 0 to MaxWheelSteps.
    double mWheelSteps = 0;
    bool mDebug = true;

    // Requests handed out whose replies have neither come nor been written off, and the
    // deadline of the one handed out last; when it passes, they all count as lost.
    int mUnanswered = 0;
    QTimer mReplyDeadline;
    // How often the current step's request has gone out.
    int mTries = 0;
    // Which curves of the day a reply has filled.
    std::array<bool, CurveCount> mReceived;
    // A day's sequence runs; or ClearGraph() stopped one before its end.
    bool mReading = false;
    bool mInterrupted = false;
    // A curve of the day counted as missing after its tries.
    bool mGaveUp = false;
    // The next request while a reply to an earlier one may still come.
    QString mHeldRequest;
    // The last reply answered an earlier request: it asks for no further request.
    bool mReplyDropped = false;
    // The day the title names; invalid while it reads "No data found".
    QDate mTitleDate;
};
