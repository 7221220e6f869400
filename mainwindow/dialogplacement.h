#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Places a dialog centred over `window`, inside the available area of the window's screen, and
// makes it the window's transient child. Done before the dialog is first shown, its native window
// is created at that place: the window manager maps it there, with its frame, instead of where
// the dialog would have been moved after its window existed. A dialog that was not resized takes
// its size hint first.
void placeDialogOver(QWidget &dialog, const QWidget *window);

// The dialogs that show themselves (the discovery dialog, the calibration box) open centred over
// the window each time: watch() places a dialog at once and again whenever it is shown.
class DialogPlacement : public QObject
{
public:
    explicit DialogPlacement(QWidget *window);

    void watch(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> mWindow;
};
