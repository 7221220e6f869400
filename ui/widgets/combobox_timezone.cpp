/*
 * Fills the box with the display names from the time-zone table, and each item carries its table
 * position as data. The chosen record is kept in mCurrentZone. A user's pick reaches
 * reemitValueChanged, which reports the whole record and its DST flag. setTimeZone finds a zone by
 * std_name and stores its index before selecting it, so the selection's own change report is
 * swallowed. setUseDst re-sends the current zone when the daylight-saving choice flips.
 */
#include "combobox_timezone.h"

#include <QDebug>

namespace {
const char *yesNo(bool value)
{
    return value ? "true" : "false";
}
} // namespace

combobox_timezone::combobox_timezone(QWidget *parent)
    : QComboBox(parent)
{
    for (int i = 0; i < mTimeZones.zoneCount(); ++i)
        addItem(QString::fromUtf8(mTimeZones.zoneAt(unsigned(i))->display_name), i);
    // Connected after filling: the list itself reports nothing.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &combobox_timezone::reemitValueChanged);
}

void combobox_timezone::reemitValueChanged(int index)
{
    // Stops repeats and the echo of setTimeZone, which stores the index before it calls
    // setCurrentIndex.
    if (index == mCurrentIndex)
        return;
    mCurrentIndex = index;
    mCurrentZone = mTimeZones.zoneAt(unsigned(index));
    if (mDebug) {
        qDebug("combobox_timezone -> new timezone : %s", mCurrentZone->display_name);
        qDebug("combobox_timezone -> new rules    : %s",
               mCurrentZone->rules[0] ? mCurrentZone->rules[0] : "");
        qDebug("combobox_timezone -> new has_dst  : %s", yesNo(mCurrentZone->has_dst != 0));
        qDebug("combobox_timezone -> new deviation: %i", mCurrentZone->deviation);
        qDebug("combobox_timezone -> new use_dst  : %s", yesNo(mUseDst));
    }
    emit HasDstChanged(mCurrentZone->has_dst != 0);
    emit TimeZoneChanged(*mCurrentZone);
}

void combobox_timezone::setTimeZone(QString NewStdName)
{
    if (mDebug)
        qDebug().noquote() << QStringLiteral("combobox_timezone::setTimeZone -> New std_name: ")
                        + NewStdName;
    const QByteArray key = NewStdName.toUtf8();
    for (int i = 0; i < mTimeZones.zoneCount(); ++i) {
        const typeTimeZone *zone = mTimeZones.zoneAt(unsigned(i));
        // Skips the zone already shown, so asking for the current zone does nothing; a name that
        // matches no zone leaves the selection as it was.
        if (i == mCurrentIndex || key != zone->std_name)
            continue;
        mCurrentIndex = i;
        mCurrentZone = zone;
        if (mDebug)
            qDebug("combobox_timezone::setTimeZone -> index found: %i", i);
        // reemitValueChanged sees the index it already holds and stays silent.
        setCurrentIndex(i);
        return;
    }
}

void combobox_timezone::setUseDst(int value)
{
    // Takes a check state: only Qt::Checked counts as on, and a partial check counts as off.
    const bool useDst = value == Qt::Checked;
    if (useDst == mUseDst)
        return;
    mUseDst = useDst;
    // Before any zone has been chosen, mCurrentZone is null and nothing is sent.
    if (mCurrentZone)
        emit TimeZoneChanged(*mCurrentZone);
}
