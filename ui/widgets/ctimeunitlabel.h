#pragma once

#include <QLabel>

// Time unit of an equivalent level's span: "sec" for 0, "min" otherwise.
class cTimeUnitLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int UnitType READ unitType)

public:
    explicit cTimeUnitLabel(QWidget *parent = nullptr);

    int unitType() const { return mUnitType; }

private slots:
    void setUnitType(int value);

private:
    int mUnitType = 0;
};
