#pragma once

#include "prompthook.h"

#include <QString>

#include <functional>

class QPrinter;
class QUrl;
class QWidget;

// A file dialog the main window needs: open or save, with its caption, start path and filter.
struct FileDialogRequest
{
    enum Mode { Open, Save };

    Mode mode = Open;
    QString caption;
    QString directory; // start folder, or a proposed file name or pattern in it
    QString filter;
    QString defaultSuffix; // added to a typed name that has none, e.g. "w57"
};

// Everything the main window asks of the user goes through these hooks, so that its flows run
// headless in tests. The defaults (WindowPrompts::dialogs) show the real dialogs.
struct WindowPrompts
{
    // A message box; true when the user accepted (Ok or Yes).
    PromptHook message;
    // The chosen path, empty when the dialog was cancelled.
    std::function<QString(QWidget *parent, const FileDialogRequest &request)> fileDialog;
    // Runs a print preview of `printer`; the preview calls `paint` whenever it needs the pages.
    std::function<void(QWidget *parent, QPrinter *printer,
                       const std::function<void(QPrinter *)> &paint)>
            printPreview;
    // Hands a web address to the desktop's handler; false when none could open it.
    std::function<bool(const QUrl &url)> openUrl;

    // The real dialogs.
    static WindowPrompts dialogs();
};
