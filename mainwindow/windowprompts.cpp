#include "windowprompts.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWindow>

namespace {

// The texts hold file paths and the device's own text, which may look like markup: they are shown
// as they are written.
void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

bool showMessageBox(const PromptRequest &request)
{
    QMessageBox box;
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setInformativeText(request.informativeText);
    showAsPlainText(box);
    switch (request.kind) {
    case PromptRequest::Question:
        box.setIcon(QMessageBox::Question);
        if (request.buttons == PromptRequest::OkCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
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
    box.exec();
    return true;
}

// Qt's own dialogs are given no parent: through it the window's style sheet would reach them and
// their questions, and its push-button rules squeeze their buttons until the texts are cut. They
// stay in front of the window as its transient children, centred on it.
void keepInFrontOf(QDialog &dialog, QWidget *parent)
{
    if (!parent)
        return;
    QWidget *window = parent->window();
    dialog.winId();
    if (QWindow *handle = dialog.windowHandle())
        handle->setTransientParent(window->windowHandle());
    dialog.adjustSize();
    dialog.move(window->frameGeometry().center() - dialog.rect().center());
}

QString showFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
    keepInFrontOf(dialog, parent);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mode == FileDialogRequest::Save ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void showPrintPreview(QWidget *parent, QPrinter *printer,
                      const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog preview(printer);
    keepInFrontOf(preview, parent);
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
    return prompts;
}
