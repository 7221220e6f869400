/*
 * FocusWindow places the widget under test and a second line edit in a vertical layout, then shows
 * and activates the window before returning. focusIn and focusAway then move the keyboard focus
 * between the two, each time with Qt::TabFocusReason. chooseInPopup opens the combo's list, clicks
 * the row and waits until the list closes.
 */
#include "widgettesthelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

FocusWindow::FocusWindow(QWidget *subject)
    : mSubject(subject)
    , mOther(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(subject);
    layout->addWidget(mOther);
    show();
    QApplication::setActiveWindow(this);
    QVERIFY(QTest::qWaitForWindowActive(this));
}

void FocusWindow::focusIn()
{
    mSubject->setFocus(Qt::TabFocusReason);
    // Focus may land on a child of the subject.
    QVERIFY(mSubject->hasFocus() || mSubject->isAncestorOf(QApplication::focusWidget()));
}

void FocusWindow::focusAway()
{
    mOther->setFocus(Qt::TabFocusReason);
    QVERIFY(mOther->hasFocus());
}

void chooseInPopup(QComboBox *combo, int row)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // Built with the combo's model column and the view's root, so the click hits the item the
    // combo shows as that row.
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // The list closing shows that the click was taken as a choice.
    QTRY_VERIFY(!view->window()->isVisible());
}
