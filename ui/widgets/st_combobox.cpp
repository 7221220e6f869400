#include "st_combobox.h"

#include <QDebug>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// Day numbers of the time-slot table: 0 is Sunday.
const char *const DayNames[] = {
        QT_TRANSLATE_NOOP("st_combobox", "Sunday"),   QT_TRANSLATE_NOOP("st_combobox", "Monday"),
        QT_TRANSLATE_NOOP("st_combobox", "Tuesday"),  QT_TRANSLATE_NOOP("st_combobox", "Wednesday"),
        QT_TRANSLATE_NOOP("st_combobox", "Thursday"), QT_TRANSLATE_NOOP("st_combobox", "Friday"),
        QT_TRANSLATE_NOOP("st_combobox", "Saturday"),
};
constexpr int DayCount = int(sizeof(DayNames) / sizeof(DayNames[0]));
} // namespace

st_combobox::st_combobox(QWidget *parent)
    : QComboBox(parent)
{
    // Editable only so that the chosen day can be shown centred; it cannot be typed over.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->setAlignment(Qt::AlignHCenter);
    connect(this, &QComboBox::currentTextChanged, this, &st_combobox::reemitValueChanged);
}

void st_combobox::setDay(int day)
{
    mDay = day;
    const QSignalBlocker blocker(this);
    clear();
    addItem(tr("None"), NoCopy);
    for (int k = 0; k < DayCount; ++k) {
        if (k != day)
            addItem(tr(DayNames[k]), k);
    }
}

void st_combobox::setCopyIndex(int copyindex)
{
    mCopyIndex = copyindex;
    const int item = findData(copyindex);
    if (item >= 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(item);
    }
    emit CloneChanged(mDay, mCopyIndex);
}

void st_combobox::reemitValueChanged(QString NewValue)
{
    mCopyIndex = currentData().toInt();
    if (mDebug) {
        qDebug().noquote() << QStringLiteral("st_combobox:: new day  : ") + NewValue;
        qDebug().noquote() << QStringLiteral("st_combobox:: new index: ")
                        + QString::number(mCopyIndex);
    }
    // The time-slot page must switch the day's widgets before the model records the choice.
    emit CloneChanged(mDay, mCopyIndex);
    emit CopyIndexChanged(mCopyIndex, mDay);
}
