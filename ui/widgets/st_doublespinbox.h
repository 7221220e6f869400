#pragma once

#include <QDoubleSpinBox>

// Decimal field that hands its value over only when the user commits it (mouse release, focus
// loss), like st_spinbox.
class st_doublespinbox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit st_doublespinbox(QWidget *parent = nullptr);

signals:
    void MouseUpEvent(double NewValue);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void reemitValueChanged(double NewValue);

private:
    double mLastValue = 0.0;
    const bool mDebug = false;
};
