#include "scrollableform.h"

#include "ui_mainwindow.h"

#include <QEvent>
#include <QMainWindow>
#include <QScrollArea>
#include <QStatusBar>

namespace {

// Qt gives a spin box, a date or time edit and a combo box the keyboard focus when the wheel
// turns over it, and the control then steps. Over a control the user has not clicked or tabbed
// into, the wheel is meant for the page: the control lets the event pass to its parents, up to
// the scroll area, which scrolls.
class UnfocusedWheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Taken from the control but not accepted: Qt offers it to the parent next.
        event->ignore();
        return true;
    }
};

// Every control of the form that the wheel gives the focus to keeps the focus by click and Tab
// only, and its wheel events pass through the filter first.
void keepWheelForFocusedControls(QWidget &form, QObject *filter)
{
    const QList<QWidget *> widgets = form.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if ((widget->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus)
            continue;
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(filter);
    }
}

} // namespace

void installFormScrollArea(QMainWindow &window, Ui::MainWindow &ui)
{
    auto *scrollArea = new QScrollArea(&window);
    scrollArea->setObjectName(QStringLiteral("scrollAreaForm"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // A click on the page's background still lets the keys scroll it; Tab passes it by, as it
    // shows no focus of its own.
    scrollArea->setFocusPolicy(Qt::ClickFocus);
    keepWheelForFocusedControls(*ui.centralwidget, new UnfocusedWheelFilter(scrollArea));

    // The connection state stays in view below the scrolled part. The bar keeps its name, so the
    // window's style sheet still colours it.
    ui.verticalLayout_22->removeWidget(ui.frameBorderBottom);
    ui.statusBar->addWidget(ui.frameBorderBottom, 1);
    ui.statusBar->setSizeGripEnabled(false);

    // The side borders are only grey margins: at 1366 px, beside the vertical scroll bar, their
    // minimum widths would ask a few pixels more than there are. They still take every pixel the
    // form leaves.
    ui.frameBorderLeft->setMinimumWidth(0);
    ui.frameBorderRight->setMinimumWidth(0);

    // Moved straight from the window into the scroll area: each move of the form applies the
    // style sheets anew to every one of its widgets, and a detour through no parent
    // (takeCentralWidget) made that two passes, which took longer than building the form. Once
    // the form has left the window it is no longer its central widget, so setCentralWidget
    // deletes nothing.
    scrollArea->setWidget(ui.centralwidget);
    Q_ASSERT(!window.centralWidget());
    // setWidget makes the form fill its own background; it leaves that to the window, as before.
    ui.centralwidget->setAutoFillBackground(false);
    window.setCentralWidget(scrollArea);
}
