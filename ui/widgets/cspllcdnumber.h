#pragma once

#include <QLCDNumber>

// Level display of the live page: lime, red at or above its maximum level while that check is
// enabled, black with 0 while the display is inactive (no device).
class cSplLcdNumber : public QLCDNumber
{
    Q_OBJECT
    Q_PROPERTY(int Level READ level)
    Q_PROPERTY(int MaxLevel READ maxLevel)
    Q_PROPERTY(bool MaxLevelEnabled READ maxLevelEnabled)

public:
    // Levels below this are no reading and show as "--".
    static constexpr int LowestLevel = -99;

    explicit cSplLcdNumber(QWidget *parent = nullptr);

    int level() const { return mLevel; }
    int maxLevel() const { return mMaxLevel; }
    bool maxLevelEnabled() const { return mMaxLevelEnabled; }

    void setInactive(bool inactive);

private slots:
    void setMaxLevel(int value);
    void setLevel(int value);
    void setMaxLevelEnabled(bool value);
    void setMaxLevelCurrentIndex(int value);

private:
    int mMaxLevel = 188;
    int mLevel = 0;
    bool mActive = true;
    bool mMaxLevelEnabled = true;
};
