#include "windowprompts.h"

#include "dialogplacement.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// The texts hold file paths and the device's own text, which may look like markup: they are shown
// as they are written.
void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// The window a message box belongs to: a dialog of the program that is open, or else the main
// window.
QWidget *boxOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

// A message box takes its final size as it is shown, after it was placed: it is centred again at
// that size, still before the window manager sees it.
class PlacedMessageBox : public QMessageBox
{
public:
    explicit PlacedMessageBox(QWidget *owner)
        : mOwner(owner)
    { }

    void place() { placeDialogOver(*this, mOwner); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        place();
    }

private:
    QPointer<QWidget> mOwner;
};

bool showMessageBox(const PromptRequest &request)
{
    PlacedMessageBox box(boxOwner());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setInformativeText(request.informativeText);
    showAsPlainText(box);
    switch (request.kind) {
    case PromptRequest::Question:
        box.setIcon(QMessageBox::Question);
        if (request.buttons == PromptRequest::OkCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.place();
            // Neither button is pressed by Return or Enter. Showing the box makes Ok its default
            // button, so the default is cleared once it is shown; exec() finds it shown already.
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            for (QAbstractButton *button : box.buttons()) {
                if (auto *push = qobject_cast<QPushButton *>(button)) {
                    push->setAutoDefault(false);
                    push->setDefault(false);
                }
            }
            // Ok may destroy something: Space presses the focused button, which is Cancel.
            box.button(QMessageBox::Cancel)->setFocus();
            return box.exec() == QMessageBox::Ok;
        }
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultButton == PromptRequest::Yes ? QMessageBox::Yes
                                                                         : QMessageBox::No);
        box.place();
        return box.exec() == QMessageBox::Yes;
    case PromptRequest::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptRequest::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptRequest::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.place();
    box.exec();
    return true;
}

// Qt's own dialogs are given no parent: through it the window's style sheet would reach them and
// their questions, and its push-button rules squeeze their buttons until the texts are cut. They
// are placed over the window instead, and stay in front of it as its transient children.
QString showFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mode == FileDialogRequest::Save ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    placeDialogOver(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The share of the window that the print preview takes.
constexpr double PreviewShare = 0.85;

void showPrintPreview(QWidget *parent, QPrinter *printer,
                      const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog preview(printer);
    // At its size hint, taken before it has a page, the preview is a strip with the page too
    // small to read: it takes most of the window (or of the screen), and the whole page shows.
    const QWidget *window = parent ? parent->window() : nullptr;
    const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    QSize room = screen ? screen->availableGeometry().size() : preview.size();
    if (window)
        room = room.boundedTo(window->size());
    preview.resize((QSizeF(room) * PreviewShare).toSize().expandedTo(preview.minimumSizeHint()));
    if (auto *fitPage = preview.findChild<QAction *>(QStringLiteral("fitPageAction")))
        fitPage->trigger();
    placeDialogOver(preview, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.exec();
}

} // namespace

WindowPrompts WindowPrompts::dialogs()
{
    WindowPrompts prompts;
    prompts.message = showMessageBox;
    prompts.fileDialog = showFileDialog;
    prompts.printPreview = showPrintPreview;
    prompts.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return prompts;
}
