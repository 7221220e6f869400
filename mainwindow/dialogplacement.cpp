#include "dialogplacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void placeDialogOver(QWidget &dialog, const QWidget *window)
{
    if (!window)
        return;
    const QWidget *anchor = window->window();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();

    // The dialog's frame is known only once it is mapped: the window's own frame stands in for it.
    const QRect outer = anchor->frameGeometry();
    const QRect inner = anchor->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    QRect placed(QPoint(0, 0), dialog.size().grownBy(frame));
    placed.moveCenter(outer.center());
    if (const QScreen *screen = anchor->screen()) {
        // Its title bar stays on the screen, also over a window larger than the screen.
        const QRect area = screen->availableGeometry();
        placed.moveRight(qMin(placed.right(), area.right()));
        placed.moveBottom(qMin(placed.bottom(), area.bottom()));
        placed.moveLeft(qMax(placed.left(), area.left()));
        placed.moveTop(qMax(placed.top(), area.top()));
    }
    // Placed before its native window exists, the dialog is created there and Qt's own placement
    // leaves it alone. The place is given without the frame, which the window manager then adds
    // around it, whether the dialog's window exists yet or not.
    dialog.setGeometry(placed.marginsRemoved(frame));
    dialog.winId();
    if (QWindow *handle = dialog.windowHandle())
        handle->setTransientParent(anchor->windowHandle());
}

DialogPlacement::DialogPlacement(QWidget *window)
    : QObject(window)
    , mWindow(window)
{ }

void DialogPlacement::watch(QWidget *dialog)
{
    placeDialogOver(*dialog, mWindow);
    dialog->installEventFilter(this);
}

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // A show of the program's own, not the window system's giving back a minimised dialog.
    if (event->type() == QEvent::Show && !event->spontaneous())
        placeDialogOver(*static_cast<QWidget *>(watched), mWindow);
    return false;
}
