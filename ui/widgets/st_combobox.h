#pragma once

#include <QComboBox>

// Copy-from choice of one day of the time-slot page: "None" or one of the six other days,
// the day number (-1 for none) as item data.
class st_combobox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int TimeSlot READ timeSlot WRITE setTimeSlot)
    Q_PROPERTY(int CopyIndex READ copyIndex WRITE setCopyIndex)

public:
    static constexpr int NoCopy = -1;

    explicit st_combobox(QWidget *parent = nullptr);

    int day() const { return mDay; }
    // Refills the list for `day`, silently; "None" is then the current item.
    void setDay(int day);
    int timeSlot() const { return mTimeSlot; }
    void setTimeSlot(int timeslot) { mTimeSlot = timeslot; }
    int copyIndex() const { return mCopyIndex; }
    // Shows the day the device reports without reporting it back to the model; the time-slot
    // page still hears of it through CloneChanged.
    void setCopyIndex(int copyindex);

signals:
    void CopyIndexChanged(int copyindex, int day);
    void CloneChanged(int day, int copyindex);

private slots:
    void reemitValueChanged(QString NewValue);

private:
    int mDay = 0;
    int mTimeSlot = 0;
    int mCopyIndex = NoCopy;
    const bool mDebug = true;
};
