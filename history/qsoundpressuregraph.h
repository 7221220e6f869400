#pragma once

#include <QDate>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QVector>

#include <array>

#include "qcustomplot.h"

// One day of the device's sound-level history as eight curves over the minutes of the day. The
// graph also builds the history requests that fill it, one curve per request, and exports the
// day it shows as a semicolon-separated file.
//
// The owner sends the requests: the text GetCmdFirstGraphData() returns, then after each reply
// handed to SetGraphData() the text GetCmdNextGraphData() returns, an empty text meaning nothing
// to send. A reply carries no day, so only one request is awaited at a time. When a day is chosen
// while the previous day's request is still unanswered, GetCmdFirstGraphData() returns an empty
// text and holds the new day's first request until that reply has come (it is dropped) or counts
// as lost (LostReplyAfterMs after it was handed out); the held request then comes through
// HeldRequestReady(), which the owner sends like the others.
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
    // A request whose reply has not come this long after it was made counts as lost: the link
    // waits 800 ms for a reply, and the poll line may be ahead of ours in its queue.
    static constexpr int LostReplyAfterMs = 1600;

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

    // Writes the shown day atomically; false when the file could not be written.
    bool ExportGraphDataToCSV(const QString &fileName);

signals:
    // The first request of the chosen day, held back by GetCmdFirstGraphData(), is due now.
    void HeldRequestReady(QString msg);

public slots:
    void GraphVisibleChanged(int NewState, int index);
    void xAxisScaleChanged(QCPRange newRange);
    void graphClicked(QCPAbstractPlottable *plottable, int dataIndex);
    bool eventFilter(QObject *object, QEvent *event) override;
    void setSerialNumber(QString NewValue);

private:
    QString requestJson() const;
    void noteRequestSent();
    void releaseHeldRequest();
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

    // The request handed out last and not yet answered, and when its reply counts as lost.
    bool mAwaitingReply = false;
    QDeadlineTimer mReplyDeadline;
    // The chosen day's first request while a reply of the previous day is awaited; the timer
    // ends the wait at that reply's deadline.
    QString mHeldRequest;
    QTimer mHoldTimer;
    // The last reply answered the previous day: it asks for no further request.
    bool mReplyDropped = false;
};
