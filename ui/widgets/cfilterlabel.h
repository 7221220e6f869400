#pragma once

#include <QLabel>

// Weighting unit of an equivalent level: "dBA", "dBC" or "dB" for the filter number.
class cFilterLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int Filtertype READ filtertype)

public:
    explicit cFilterLabel(QWidget *parent = nullptr);

    int filtertype() const { return mFiltertype; }

private slots:
    void setFilter(int value);

private:
    static constexpr int Unweighted = 2;

    int mFiltertype = Unweighted;
};
