// Settings files: the device's last reported settings saved to a file and replayed from one.
#include "mainwindow.h"

#include "ckmv7_settings.h"
#include "csettingsfile.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

// The folder of the last file chosen, kept in "KMV7.ini".
const QString LastFolderKey = QStringLiteral("last_folder");

FileDialogRequest settingsFileRequest(FileDialogRequest::Mode mode, const QString &caption)
{
    FileDialogRequest request;
    request.mode = mode;
    request.caption = caption;
    request.filter = MainWindow::tr("Settings file") + QStringLiteral(" (*.w57)");
    request.defaultSuffix = QLatin1String(cSettingsFile::Suffix);
    return request;
}

} // namespace

QString MainWindow::chooseFile(FileDialogRequest request)
{
    QString folder = mIniFile->value(LastFolderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // A proposed name is placed in that folder.
    request.directory =
            request.directory.isEmpty() ? folder : QDir(folder).filePath(request.directory);

    QString fileName =
            mSetup.prompts.fileDialog ? mSetup.prompts.fileDialog(this, request) : QString();
    if (fileName.isEmpty())
        return QString();
    // Dialogs on Linux leave a typed name as it is.
    if (request.mode == FileDialogRequest::Save && !request.defaultSuffix.isEmpty()
        && QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + request.defaultSuffix;
    mIniFile->setValue(LastFolderKey, QFileInfo(fileName).absolutePath());
    return fileName;
}

void MainWindow::showWarning(const QString &title, const QString &text, const QString &detail)
{
    PromptRequest warning;
    warning.kind = PromptRequest::Warning;
    warning.title = title;
    warning.text = text;
    warning.informativeText = detail;
    if (mSetup.prompts.message)
        mSetup.prompts.message(warning);
}

void MainWindow::on_pushButtonSaveSettings_clicked()
{
    const QString fileName =
            chooseFile(settingsFileRequest(FileDialogRequest::Save, tr("Save settings file")));
    if (fileName.isEmpty()) {
        qDebug() << "on_pushButtonSaveSettings_clicked-> no file selected";
        return;
    }

    const cKMV7_Settings &model = *mDeviceSettings;
    const QStringList lines = {
            model.cachedItem(cKMV7_Settings::CachedLimiterSettings),
            model.cachedItem(cKMV7_Settings::CachedDisplaySettings),
            QLatin1String(cKMV7_Settings::MicGainCommand),
            model.cachedItem(cKMV7_Settings::CachedTimeSlots),
            model.cachedItem(cKMV7_Settings::CachedBypassRows),
            model.cachedItem(cKMV7_Settings::CachedOwner),
            model.cachedItem(cKMV7_Settings::CachedTimeZone),
            model.cachedItem(cKMV7_Settings::CachedDisplayAll),
            model.cachedItem(cKMV7_Settings::CachedExternalDisplay),
            model.cachedItem(cKMV7_Settings::CachedSystemDevice),
            model.cachedItem(cKMV7_Settings::CachedNetwork),
    };
    const QByteArray bytes = cSettingsFile::encode(lines);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "on_pushButtonSaveSettings_clicked-> could not open settings file for writing";
    } else if (file.write(bytes) == bytes.size() && file.commit()) {
        return;
    } else {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked -> "
                                               "writing %1 failed: %2")
                                        .arg(fileName, file.errorString());
    }
    showWarning(
            tr("Settings not saved"),
            tr("The settings could not be written to %1.").arg(QDir::toNativeSeparators(fileName)),
            file.errorString());
}

void MainWindow::on_pushButtonLoadSettings_clicked()
{
    const QString fileName =
            chooseFile(settingsFileRequest(FileDialogRequest::Open, tr("Open settings file")));
    if (fileName.isEmpty()) {
        qDebug() << "on_pushButtonLoadSettings_clicked-> no file selected";
        return;
    }

    QFile file(fileName);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "on_pushButtonLoadSettings_clicked-> could not open settings file for reading";
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked "
                                                   "-> reading %1 failed: %2")
                                            .arg(fileName, file.errorString());
    }
    if (file.error() != QFileDevice::NoError) {
        showWarning(tr("Settings not loaded"),
                    tr("The settings file %1 could not be read.")
                            .arg(QDir::toNativeSeparators(fileName)),
                    file.errorString());
        return;
    }
    file.close();

    bool wasUtf8 = true;
    const QStringList lines =
            mDeviceSettings->withOwnIdentity(cSettingsFile::decode(bytes, &wasUtf8));
    if (!wasUtf8)
        qDebug() << "MainWindow::on_pushButtonLoadSettings_clicked -> not UTF-8, read as "
                    "Windows-1252";
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        const cSettingsFile::LineKind kind = cSettingsFile::classify(line);
        if (kind != cSettingsFile::Replay) {
            // Only the kind: the line is outside text.
            qDebug().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                                 "line %1 skipped: %2")
                                          .arg(n + 1)
                                          .arg(cSettingsFile::kindName(kind));
            continue;
        }
        emit RestoreSetting(line);
        qDebug().noquote() << "MainWindow::on_pushButtonLoadSettings_clicked: " + line;
    }
}
