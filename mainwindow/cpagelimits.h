#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QDate;
class QWidget;

// What the settings pages can show. A settings-file line is replayed into a model of its own, and
// every value it would put on a page is held against the field that would show it: a value
// outside the field's range, a time or a date that does not exist, or a row the page does not
// have would be shown cut, and the next edit of the group would write the file's value all the
// same. The device's own values are not the file's fault: a value the device reported alike for
// the same field passes.
class cPageLimits : public QObject
{
    Q_OBJECT

public:
    explicit cPageLimits(QObject *parent = nullptr);

    // `field` (a spin box, combo box, date edit or line edit) shows the values of the settings
    // model's `signal`, a signature as SIGNAL() gives it.
    void addField(const char *signal, QWidget *field);
    // The maximum of `field` follows the unit that `unitSignal` reports (a Leq span's seconds or
    // minutes).
    void addLimit(const char *unitSignal, QWidget *field, std::function<int(int)> maximumFor);
    // The time-slot page: the reduction fields, day by day and slot by slot.
    void setTimeSlotFields(const QVector<QWidget *> &reductions, int slotsPerDay);
    // The bypass page: one name field, start date and end date per row.
    void setBypassFields(const QVector<QWidget *> &names, const QVector<QWidget *> &startDates,
                         const QVector<QWidget *> &endDates);

    // The values of `line` its page cannot show, each a sentence for the user; `reported` is the
    // device's own item of the group, empty when it has reported none.
    QStringList outside(const QString &line, const QString &reported);

private slots:
    void shownInt(int value);
    void shownDouble(double value);
    void shownDate(const QDate &value);
    void shownText(const QString &value);
    void shownAt(int value, int position);
    void shownTextAt(const QString &value, int position);
    void shownInSlot(int value, int day, int slot);

private:
    // What one replay showed: by the signal's index and the row, day or slot, the value.
    using Shown = QMap<QPair<int, int>, QVariant>;
    Shown replay(const QString &line);
    void record(int position, const QVariant &value);
    // What is wrong with a value shown in one replay, or nothing.
    QString check(int signal, int position, const QVariant &value, const Shown &shown) const;

    struct Field
    {
        QByteArray signal;
        QWidget *widget;
    };
    QVector<Field> mFields;
    struct Limit
    {
        QByteArray unitSignal;
        QWidget *field;
        std::function<int(int)> maximumFor;
    };
    QVector<Limit> mLimits;
    QVector<QWidget *> mReductions;
    int mSlotsPerDay = 1;
    QVector<QWidget *> mBypassNames;
    QVector<QWidget *> mBypassStartDates;
    QVector<QWidget *> mBypassEndDates;

    // While a replay runs.
    Shown *mShown = nullptr;
    // Signal indexes of the model's signals, by signature.
    QHash<QByteArray, int> mSignalIndex;
};
