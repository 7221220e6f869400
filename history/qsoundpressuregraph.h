#pragma once

#include <QDate>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <array>

#include "qcustomplot.h"

// One day of the device's sound-level history as eight curves over the minutes of the day. The
// graph also builds the history requests that fill it, one curve per request, and exports the
// day it shows as a semicolon-separated file.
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

    // The history requests of one day: the first one, then one after each reply, until the text
    // is empty.
    QString GetCmdFirstGraphData(QDate date);
    QString GetCmdNextGraphData();
    void SetGraphData(const QList<int> &values);

    // Writes the shown day atomically; false when the file could not be written.
    bool ExportGraphDataToCSV(const QString &fileName);

public slots:
    void GraphVisibleChanged(int NewState, int index);
    void xAxisScaleChanged(QCPRange newRange);
    void graphClicked(QCPAbstractPlottable *plottable, int dataIndex);
    bool eventFilter(QObject *object, QEvent *event) override;
    void setSerialNumber(QString NewValue);

private:
    QString requestJson() const;
    void noteRequestSent();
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

    // The requests of an abandoned day that may still be answered, oldest first, each with the
    // time after which its reply counts as lost. Their replies must not fill the new day.
    QList<QDeadlineTimer> mAbandonedRequests;
    bool mAwaitingReply = false;
    QDeadlineTimer mReplyDeadline;
    // Set when a reply of an abandoned day was dropped: the current request is still open, so
    // no further request is due.
    bool mStaleReplyDropped = false;
};
