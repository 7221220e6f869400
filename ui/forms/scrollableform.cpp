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

QMainWindow *setupScrollableForm(QMainWindow &window, Ui::MainWindow &ui)
{
    auto *scrollArea = new QScrollArea(&window);
    scrollArea->setObjectName(QStringLiteral("scrollAreaForm"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // A click on the page's background still lets the keys scroll it; Tab passes it by, as it
    // shows no focus of its own.
    scrollArea->setFocusPolicy(Qt::ClickFocus);

    // The form is built where it is shown. Built in the window and moved into the scroll area
    // afterwards, every one of its widgets would take the style sheets anew, which takes about as
    // long as building the form.
    auto *form = new QMainWindow(scrollArea);
    form->setObjectName(QStringLiteral("formMainWindow"));
    scrollArea->setWidget(form);
    // setWidget makes the form fill its own background; it leaves that to the window, as before.
    form->setAutoFillBackground(false);
    if (window.objectName().isEmpty())
        window.setObjectName(QStringLiteral("MainWindow"));
    ui.setupUi(form);
    // The form's slots are the window's.
    QMetaObject::connectSlotsByName(&window);
    // What the form sets on its own window is the window's; inside the scroll area the form
    // takes the room it is given, as a central widget does.
    window.resize(form->size());
    window.setSizePolicy(form->sizePolicy());
    window.setFont(form->font());
    window.setWindowIcon(form->windowIcon());
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    window.setCentralWidget(scrollArea);

    keepWheelForFocusedControls(*ui.centralwidget, new UnfocusedWheelFilter(scrollArea));

    // The connection state stays in view below the scrolled part, in the window's status bar. The
    // bar takes the name and the style sheet of the form's, so that the connection lamp and text
    // look as they did.
    QStatusBar *bar = window.statusBar();
    bar->setObjectName(ui.statusBar->objectName());
    bar->setStyleSheet(form->styleSheet());
    bar->setSizeGripEnabled(false);
    delete ui.statusBar;
    ui.statusBar = bar;
    ui.verticalLayout_22->removeWidget(ui.frameBorderBottom);
    bar->addWidget(ui.frameBorderBottom, 1);

    // The side borders are only grey margins: at 1366 px, beside the vertical scroll bar, their
    // minimum widths would ask a few pixels more than there are. They still take every pixel the
    // form leaves.
    ui.frameBorderLeft->setMinimumWidth(0);
    ui.frameBorderRight->setMinimumWidth(0);
    return form;
}
