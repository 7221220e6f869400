#pragma once

#include <QDateEdit>

// Start or end date of one bypass row, as yyyymmdd. Every change of the shown date is reported
// with the row at once (DateStampChanged), a program write included.
class cBypassDateEdit : public QDateEdit
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)
    Q_PROPERTY(int DateStamp READ dateStamp WRITE setDateStamp)
    Q_PROPERTY(int MaxDateStamp READ maxDateStamp WRITE setMaxDateStamp)
    Q_PROPERTY(int MinDateStamp READ minDateStamp WRITE setMinDateStamp)

public:
    explicit cBypassDateEdit(QWidget *parent = nullptr);

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    int dateStamp() const { return mDateStamp; }
    void setDateStamp(int v);
    int maxDateStamp() const { return mMaxDateStamp; }
    void setMaxDateStamp(int v);
    int minDateStamp() const { return mMinDateStamp; }
    void setMinDateStamp(int v);

    // Dates change by typing or through the calendar pop-up: the edit has no time sections,
    // so the arrow keys and the wheel leave the date as it is.
    void stepBy(int steps) override;

signals:
    void DateStampChanged(int datestamp, int index);
    void MouseUpEvent(int datestamp, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitDateChanged(QDate date);

private:
    int mIndex = -1;
    int mDateStamp = 0;
    int mMaxDateStamp = 0;
    int mMinDateStamp = 0;
    const bool mDebug = false;
};
