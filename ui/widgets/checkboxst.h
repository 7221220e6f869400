#pragma once

#include <QCheckBox>

// Visibility switch of one history curve; reports its check state with the curve number.
class checkBoxST : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)

public:
    explicit checkBoxST(QWidget *parent = nullptr);

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }

signals:
    void GraphVisibleChanged(int checkstate, int index);

private slots:
    void GraphVisibleStateChanged(int checkstate);

private:
    int mIndex = 0;
};
