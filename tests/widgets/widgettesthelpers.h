#pragma once

#include <QWidget>

class QComboBox;

// A shown, active window holding the widget under test and a second field, so that focus can
// really move away from the widget.
class FocusWindow : public QWidget
{
public:
    explicit FocusWindow(QWidget *subject);

    QWidget *subject() const { return mSubject; }
    // Gives the subject the keyboard focus, then moves it to the second field.
    void focusIn();
    void focusAway();

private:
    QWidget *mSubject;
    QWidget *mOther;
};

// Chooses `row` the way a user does: opens the list and clicks the item.
void chooseInPopup(QComboBox *combo, int row);
