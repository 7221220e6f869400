#include "ckmv7_settings.h"
#include "logmessagehandler.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

// Questions and notices of the model, shown as message boxes.
bool messageBoxPrompt(const PromptRequest &request)
{
    QMessageBox box;
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setInformativeText(request.informativeText);
    if (request.kind == PromptRequest::Question) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultButton == PromptRequest::Yes ? QMessageBox::Yes
                                                                         : QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    cKMV7_Settings::registerMetaTypes();
    gLogToFile = qEnvironmentVariable("QTDIR").isEmpty();
    qInstallMessageHandler(logMessageHandler);

    QApplication app(argc, argv);

    cKMV7_Settings settings;
    settings.setPromptHook(messageBoxPrompt);

    QLabel window(QObject::tr("KMV-7 configurator"));
    window.setWindowTitle(QStringLiteral("KMV-7"));
    window.setAlignment(Qt::AlignCenter);
    window.showMaximized();
    return app.exec();
}
