#pragma once

#include "ctimezones.h"
#include "typetimezone.h"

#include <QComboBox>

// Time-zone chooser of the clock page: the zones of the time-zone table by display name. A
// user's choice is reported as the whole record; a zone the device reports is shown silently,
// so it never travels back to the device.
class combobox_timezone : public QComboBox
{
    Q_OBJECT

public:
    explicit combobox_timezone(QWidget *parent = nullptr);

signals:
    void TimeZoneChanged(typeTimeZone NewZone);
    void HasDstChanged(bool value);
    // Declared for the daylight-saving choice; nothing reports it yet (see setUseDst).
    void UseDstChanged(bool value);

private slots:
    void reemitValueChanged(int index);
    void setTimeZone(QString NewStdName);
    // The record has no field for the choice, so a change re-sends the current zone.
    void setUseDst(int value);

private:
    const bool mDebug = false;
    cTimeZones mTimeZones;
    const typeTimeZone *mCurrentZone = nullptr;
    int mCurrentIndex = -1;
    bool mUseDst = false;
};
