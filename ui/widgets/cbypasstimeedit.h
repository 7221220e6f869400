#pragma once

#include "commitfilter.h"

#include <QTimeEdit>

// Start or end time of one bypass row, as HHMMSS; reported with the row when the user commits
// it (mouse release, focus loss) after changing it.
class cBypassTimeEdit : public QTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)
    Q_PROPERTY(int TimeStamp READ timeStamp WRITE setTimeStamp)
    Q_PROPERTY(int MaxTimeStamp READ maxTimeStamp WRITE setMaxTimeStamp)
    Q_PROPERTY(int MinTimeStamp READ minTimeStamp WRITE setMinTimeStamp)

public:
    explicit cBypassTimeEdit(QWidget *parent = nullptr);

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    int timeStamp() const { return mTimeStamp; }
    void setTimeStamp(int v);
    int maxTimeStamp() const { return mMaxTimeStamp; }
    void setMaxTimeStamp(int v);
    int minTimeStamp() const { return mMinTimeStamp; }
    void setMinTimeStamp(int v);

    void stepBy(int steps) override;

signals:
    void TimeStampChanged(int timestamp, int index);
    void MouseUpEvent(int timestamp, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitTimeChanged(QTime time);

private:
    CommitFilter::UserChange mUserChange;
    int mIndex = -1;
    int mTimeStamp = 0;
    int mMaxTimeStamp = 0;
    int mMinTimeStamp = 0;
    const bool mDebug = false;
};
