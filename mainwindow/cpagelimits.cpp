/*
 * Checks whether the values a settings-file line would put on the pages fit the widgets that would
 * show them. outside() replays the file's line, and the device's reported item if there is one,
 * through a separate cKMV7_Settings model. replay() connects that model's signals to private
 * slots, which record each emitted value in a map keyed by signal index and position; mShown
 * points at that map only while the model processes the line. Each file value that the device did
 * not show identically goes to check(), which finds the registered widget and tests the value
 * against its range, length, entry count or the page's row count. The add and set registrations
 * must come before outside(), because replay() reads them to choose which signals to connect.
 */
#include "cpagelimits.h"

#include "ckmv7_settings.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The model's signals of the time-slot and bypass pages, which carry their position.
const char *const SlotReduction = SIGNAL(TimeSlotReductionChanged(int, int, int));
const char *const BypassStartTime = SIGNAL(TimeBypassStartTime(int, int));
const char *const BypassEndTime = SIGNAL(TimeBypassEndTime(int, int));
const char *const BypassStartDate = SIGNAL(TimeBypassDateStart(int, int));
const char *const BypassEndDate = SIGNAL(TimeBypassDateEnd(int, int));
const char *const BypassName = SIGNAL(TimeBypassName(QString, int));

// Normalising puts the text in the form indexOfSignal expects and makes it equal to the keys of
// mSignalIndex, so a signature written with extra spaces still finds its index.
QByteArray signature(const char *signal)
{
    // SIGNAL() puts a code before the signature.
    return QMetaObject::normalizedSignature(signal + 1);
}

// The grid layout below `layout` that holds `field` itself.
QGridLayout *gridOf(QLayout *layout, QWidget *field)
{
    if (!layout)
        return nullptr;
    auto *grid = qobject_cast<QGridLayout *>(layout);
    if (grid && grid->indexOf(field) >= 0)
        return grid;
    // Searches nested layouts depth first. An item that is a widget or spacer has a null layout(),
    // which the check at the top turns into nullptr.
    for (int i = 0; i < layout->count(); ++i) {
        if (QGridLayout *found = gridOf(layout->itemAt(i)->layout(), field))
            return found;
    }
    return nullptr;
}

// The label in front of a field in its grid row, or else the title of its group.
QString fieldName(const QWidget *shown)
{
    // gridOf and QGridLayout::indexOf take a non-const widget; nothing here changes it.
    auto *field = const_cast<QWidget *>(shown);
    if (QGridLayout *grid =
                field->parentWidget() ? gridOf(field->parentWidget()->layout(), field) : nullptr) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(field), &row, &column, &rowSpan, &columnSpan);
        // Walks left from the field's column to the nearest non-blank QLabel in the same row. For
        // a field in column 2 it tries column 1, then column 0.
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
            if (label && !label->text().trimmed().isEmpty())
                return label->text().trimmed();
        }
    }
    // With no label to the left, the nearest enclosing group box's title names the field, and its
    // objectName() is the last resort.
    for (const QWidget *parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *group = qobject_cast<const QGroupBox *>(parent))
            return group->title();
    }
    return field->objectName();
}

QString outsideRange(const QWidget *field, const QString &value, const QString &low,
                     const QString &high)
{
    return cPageLimits::tr("%1: %2 is outside %3 - %4").arg(fieldName(field), value, low, high);
}

QString inRow(int position)
{
    // Positions count from 0 but the message counts from 1, so position 0 reads "row 1".
    return cPageLimits::tr("row %1").arg(position + 1);
}

QDate dateOf(int stamp)
{
    // The stamp packs year, month and day as yyyymmdd decimal digits. A stamp of 0, which is what
    // a missing key gives, has month 0 and so yields an invalid QDate, which checkDate lets pass.
    return QDate(stamp / 10000, (stamp / 100) % 100, stamp % 100);
}

// A date of the date edit's range, or what is wrong with it. A date that does not exist is no
// fault here: a key the line lacks reads so.
QString checkDate(const QWidget *widget, const QDate &date)
{
    // Only a QDateEdit has a range to test; any other widget, and any invalid date, gives an empty
    // string.
    const auto *edit = qobject_cast<const QDateEdit *>(widget);
    if (edit && date.isValid() && (date < edit->minimumDate() || date > edit->maximumDate()))
        return outsideRange(widget, date.toString(Qt::ISODate),
                            edit->minimumDate().toString(Qt::ISODate),
                            edit->maximumDate().toString(Qt::ISODate));
    return QString();
}

} // namespace

cPageLimits::cPageLimits(QObject *parent)
    : QObject(parent)
{ }

void cPageLimits::addField(const char *signal, QWidget *field)
{
    // Several fields may share one signal; check() tests each of them and reports the first
    // problem.
    mFields << Field {signature(signal), field};
}

void cPageLimits::addLimit(const char *unitSignal, QWidget *field,
                           std::function<int(int)> maximumFor)
{
    mLimits << Limit {signature(unitSignal), field, std::move(maximumFor)};
}

void cPageLimits::setTimeSlotFields(const QVector<QWidget *> &reductions, int slotsPerDay)
{
    mReductions = reductions;
    // Clamped to at least 1, so shownInSlot's day * mSlotsPerDay still separates days. With 4
    // slots per day, day 2 slot 1 becomes position 9, the index into mReductions.
    mSlotsPerDay = qMax(1, slotsPerDay);
}

void cPageLimits::setBypassFields(const QVector<QWidget *> &names,
                                  const QVector<QWidget *> &startDates,
                                  const QVector<QWidget *> &endDates)
{
    mBypassNames = names;
    mBypassStartDates = startDates;
    mBypassEndDates = endDates;
}

QStringList cPageLimits::outside(const QString &line, const QString &reported)
{
    const Shown file = replay(line);
    // An empty report gives an empty map, so every value of the file is checked.
    const Shown device = reported.isEmpty() ? Shown() : replay(reported);
    QStringList problems;
    for (auto it = file.cbegin(); it != file.cend(); ++it) {
        const auto own = device.constFind(it.key());
        // A value passes when the device's own item showed the same value under the same signal
        // and position.
        if (own != device.cend() && own.value() == it.value())
            continue;
        const QString problem = check(it.key().first, it.key().second, it.value(), file);
        // Identical sentences are kept once. For example, a start time and an end time in the same
        // row beyond the page give the same "the page has N rows" text.
        if (!problem.isEmpty() && !problems.contains(problem))
            problems << problem;
    }
    return problems;
}

cPageLimits::Shown cPageLimits::replay(const QString &line)
{
    // A model of its own, so replaying the line leaves the live model's state untouched.
    cKMV7_Settings trial;
    // Each prompt the model requests is answered with false instead of being put to the user.
    trial.setPromptHook([](const PromptRequest &) { return false; });
    const QMetaObject *meta = trial.metaObject();
    // Rebuilt on every replay; the indexes come from the model class's meta-object, and check()
    // maps signals back through them.
    mSignalIndex.clear();
    auto listen = [&](const QByteArray &signal, const char *slot) {
        const int index = meta->indexOfSignal(signal.constData());
        if (index < 0) {
            qWarning().noquote() << "cPageLimits::replay -> the model has no signal" << signal;
            return;
        }
        // A signature registered more than once, for example by a field and a limit, is connected
        // only once, so each emission is recorded once.
        if (mSignalIndex.contains(signal))
            return;
        mSignalIndex.insert(signal, index);
        // Puts back the code that signature() stripped, so the string-based connect reads the text
        // as a signal.
        connect(&trial, QByteArray('2' + signal).constData(), this, slot);
    };
    for (const Field &field : qAsConst(mFields)) {
        // The slot is chosen by the argument list's text. A field whose signal has any other
        // argument list gets no connection, and its values are never recorded.
        const QByteArray arguments = field.signal.mid(field.signal.indexOf('('));
        if (arguments == "(int)")
            listen(field.signal, SLOT(shownInt(int)));
        else if (arguments == "(double)")
            listen(field.signal, SLOT(shownDouble(double)));
        else if (arguments == "(QDate)")
            listen(field.signal, SLOT(shownDate(QDate)));
        else if (arguments == "(QString)")
            listen(field.signal, SLOT(shownText(QString)));
    }
    for (const Limit &limit : qAsConst(mLimits))
        listen(limit.unitSignal, SLOT(shownInt(int)));
    listen(signature(SlotReduction), SLOT(shownInSlot(int, int, int)));
    for (const char *signal : {BypassStartTime, BypassEndTime, BypassStartDate, BypassEndDate})
        listen(signature(signal), SLOT(shownAt(int, int)));
    listen(signature(BypassName), SLOT(shownTextAt(QString, int)));

    Shown shown;
    // mShown points at the local map only for the duration of the call. With DirectConnection,
    // ProcessRestoredMsg runs synchronously, so every emission lands before the pointer is reset.
    mShown = &shown;
    QMetaObject::invokeMethod(&trial, "ProcessRestoredMsg", Qt::DirectConnection,
                              Q_ARG(QString, line));
    mShown = nullptr;
    return shown;
}

void cPageLimits::record(int position, const QVariant &value)
{
    // Outside a replay, emissions are ignored. Within a replay, a later value for the same signal
    // and position overwrites an earlier one.
    if (mShown)
        mShown->insert({senderSignalIndex(), position}, value);
}

void cPageLimits::shownInt(int value)
{
    record(0, value);
}

void cPageLimits::shownDouble(double value)
{
    record(0, value);
}

void cPageLimits::shownDate(const QDate &value)
{
    record(0, value);
}

void cPageLimits::shownText(const QString &value)
{
    record(0, value);
}

void cPageLimits::shownAt(int value, int position)
{
    record(position, value);
}

void cPageLimits::shownTextAt(const QString &value, int position)
{
    record(position, value);
}

void cPageLimits::shownInSlot(int value, int day, int slot)
{
    // Flattens day and slot into one index into mReductions; see setTimeSlotFields for an example.
    record(day * mSlotsPerDay + slot, value);
}

QString cPageLimits::check(int signal, int position, const QVariant &value,
                           const Shown &shown) const
{
    // `signal` is an index, so the known signatures are mapped back through mSignalIndex to
    // recognise which signal it is; an unknown signature compares as -1.
    const auto is = [this, signal](const char *which) {
        return mSignalIndex.value(signature(which), -1) == signal;
    };
    if (is(SlotReduction)) {
        // value() returns nullptr past the end of mReductions, so a slot the page lacks gives no
        // cast and no problem.
        auto *box = qobject_cast<const QSpinBox *>(mReductions.value(position));
        if (box && (value.toInt() < box->minimum() || value.toInt() > box->maximum()))
            return outsideRange(box, value.toString(), QString::number(box->minimum()),
                                QString::number(box->maximum()));
        return QString();
    }
    // Times and dates that do not exist are the model's to tell (valuesNoPageOffers): here a
    // key the line lacks reads as 0 alike.
    if (is(BypassStartTime) || is(BypassEndTime)) {
        // The row count of the bypass page is the number of name fields. With 7 names, position 7
        // reports "row 8: the page has 7 rows".
        if (position >= mBypassNames.size())
            return tr("%1: the page has %2 rows").arg(inRow(position)).arg(mBypassNames.size());
        return QString();
    }
    if (is(BypassStartDate) || is(BypassEndDate) || is(BypassName)) {
        if (position >= mBypassNames.size())
            return tr("%1: the page has %2 rows").arg(inRow(position)).arg(mBypassNames.size());
        if (is(BypassName)) {
            auto *edit = qobject_cast<const QLineEdit *>(mBypassNames.at(position));
            if (edit && value.toString().size() > edit->maxLength())
                return tr("%1: the name has %2 characters, the page takes %3")
                        .arg(inRow(position))
                        .arg(value.toString().size())
                        .arg(edit->maxLength());
            return QString();
        }
        const QWidget *edit =
                (is(BypassStartDate) ? mBypassStartDates : mBypassEndDates).value(position);
        const QString problem = edit ? checkDate(edit, dateOf(value.toInt())) : QString();
        // A date problem is prefixed with its row, as in "row 2, <field>: <date> is outside ...".
        return problem.isEmpty() ? problem : inRow(position) + QStringLiteral(", ") + problem;
    }

    for (const Field &field : mFields) {
        if (mSignalIndex.value(field.signal, -1) != signal)
            continue;
        const QWidget *widget = field.widget;
        if (auto *box = qobject_cast<const QSpinBox *>(widget)) {
            int maximum = box->maximum();
            // A limit applies when its unit signal was shown at position 0 in this same replay, so
            // the file's own unit sets the maximum. If several limits match, the last one wins.
            for (const Limit &limit : mLimits) {
                const auto unit = shown.constFind({mSignalIndex.value(limit.unitSignal, -1), 0});
                if (limit.field == widget && unit != shown.cend())
                    maximum = limit.maximumFor(unit->toInt());
            }
            if (value.toInt() < box->minimum() || value.toInt() > maximum)
                return outsideRange(box, value.toString(), QString::number(box->minimum()),
                                    QString::number(maximum));
        } else if (auto *box = qobject_cast<const QDoubleSpinBox *>(widget)) {
            if (value.toDouble() < box->minimum() || value.toDouble() > box->maximum())
                return outsideRange(box, QString::number(value.toDouble()),
                                    QString::number(box->minimum()),
                                    QString::number(box->maximum()));
        } else if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
            // A combo value is an entry index and must lie between 0 and count() - 1.
            if (value.toInt() < 0 || value.toInt() >= combo->count())
                return tr("%1: the selector has no entry %2")
                        .arg(fieldName(combo), value.toString());
        } else if (qobject_cast<const QDateEdit *>(widget)) {
            const QString problem = checkDate(widget, value.toDate());
            if (!problem.isEmpty())
                return problem;
        } else if (auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            if (value.toString().size() > edit->maxLength())
                return tr("%1: the text has %2 characters, the page takes %3")
                        .arg(fieldName(edit))
                        .arg(value.toString().size())
                        .arg(edit->maxLength());
        }
    }
    return QString();
}
