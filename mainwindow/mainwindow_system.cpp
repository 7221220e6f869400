// The buttons of the system, service, owner and information pages.
#include "mainwindow.h"

#include "ccalibrator.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "cservicecode.h"
#include "deviceprotocol.h"
#include "ownerfields.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QUrl>

#include <utility>

namespace {

// The maker's web page, a setting of "KMV7.ini".
const QString WebPageKey = QStringLiteral("web_page");
// The address used when KMV7.ini has no web_page value; on_pushButtonTovelWebsite_clicked checks
// it the same way it checks a value read from the file.
const QString DefaultWebPage = QStringLiteral("https://www.example.com/kmv7/");

} // namespace

void MainWindow::on_pushButtonCmdDebug_clicked() { }

// Sent as a console command; the command text carries its own line feed.
void MainWindow::on_pusbhButtonReboot_clicked()
{
    emit TransmitMsg(QStringLiteral("reboot\n"));
}

void MainWindow::on_pushButtonClearNvm_clicked()
{
    // When the device answers "flashclear ok", cKMV7_Settings::handleFlashClearAcknowledged shows
    // a notice and sends "reboot" by itself.
    emit TransmitMsg(QStringLiteral("flashclear\n"));
}

void MainWindow::on_pushButtonSyncTime_clicked()
{
    // The computer's clock as whole seconds since the Unix epoch, so the value does not depend on
    // the computer's time zone.
    emit TransmitMsg(QStringLiteral("stime %1\n").arg(QDateTime::currentSecsSinceEpoch()));
}

void MainWindow::on_pushButtonDefaultParameters_clicked()
{
    // An Ok/Cancel question: with the real dialogs, Cancel has the focus and Return or Enter
    // presses neither button.
    PromptRequest question;
    question.kind = PromptRequest::Question;
    question.buttons = PromptRequest::OkCancel;
    question.title = tr("Default settings");
    question.text = tr("Do you want to load default settings") + QLatin1Char('?');
    // The factory reset goes out only when a message hook is installed and reports Ok. When the
    // device answers "fact done. Please reboot", the settings model clears the bypass rows and
    // sends the reboot itself.
    if (mSetup.prompts.message && mSetup.prompts.message(question))
        emit TransmitMsg(QStringLiteral("fact\n"));
}

void MainWindow::on_pushButtonUpdateOwner_clicked()
{
    // The owner line goes out only while the application runs over USB or TCP; in any other
    // connection state the press does nothing and shows nothing.
    if (mConnectionState != StateUsbApplication && mConnectionState != StateTcpApplication)
        return;
    // The fields would replace owner information that the device has not shown the user yet.
    if (!mDeviceSettings->isReported(cKMV7_Settings::OwnerGroup)) {
        qWarning() << "MainWindow::on_pushButtonUpdateOwner_clicked -> the device has not "
                      "reported its owner information since it was connected; not sent";
        showWarning(tr("Owner information not sent"),
                    tr("The KMV-7 has not reported its owner information since it was connected."),
                    tr("Connect the device again, and press Update once the page shows its "
                       "information."));
        return;
    }
    QStringList fields;
    // The fields are joined in the order ownerFields returns them, with commas and inside
    // brackets; fields "A" and "B" give admin=*&owner=[A,B].
    for (const QLineEdit *field : ownerFields(*ui))
        fields << field->text();
    const QString line =
            QStringLiteral("admin=*&owner=[") + fields.join(QLatin1Char(',')) + QLatin1Char(']');
    // The links drop a longer line without a word.
    if (line.size() > DeviceProtocol::MaxMessageLength) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonUpdateOwner_clicked -> "
                                               "owner line of %1 characters not sent")
                                        .arg(line.size());
        showWarning(tr("Owner information not sent"),
                    tr("The owner information is %1 characters long; the KMV-7 takes at most %2.")
                            .arg(line.size())
                            .arg(DeviceProtocol::MaxMessageLength),
                    tr("Shorten some of the fields and press Update again."));
        return;
    }
    emit TransmitMsg(line);
}

// The typed code is kept here until the next press of the service button reads it and clears it.
void MainWindow::on_lineEditService_editingFinished()
{
    mServiceCode = ui->lineEditService->text();
}

// The three service-only group boxes are always shown or hidden together.
void MainWindow::setServiceGroupsVisible(bool visible)
{
    ui->groupBoxSerialNumber->setVisible(visible);
    ui->groupBoxMicSensitivity->setVisible(visible);
    ui->groupBoxClearNvm->setVisible(visible);
}

void MainWindow::on_pushButtonServicePassword_clicked()
{
    // The typed code is never logged.
    const QString stored = mIniFile->value(QLatin1String(cServiceCode::SettingKey)).toString();
    // With no stored code the groups stay hidden, unless mCalMode holds them open.
    bool unlocked = false;
    if (stored.isEmpty()) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonServicePassword_clicked "
                                               "-> no service code is set in %1")
                                        .arg(mIniFile->fileName());
        // The notice appears only when something was typed, so pressing the button with an empty
        // field shows nothing.
        if (!mServiceCode.isEmpty()) {
            PromptRequest notice;
            notice.kind = PromptRequest::Warning;
            notice.title = tr("Service mode");
            notice.text = tr("No service code is set up for this program.");
            notice.informativeText = tr("Set one with the command: KMV7 --set-service-code");
            if (mSetup.prompts.message)
                mSetup.prompts.message(notice);
        }
    } else {
        unlocked = cServiceCode::matches(stored, mServiceCode);
        qDebug().noquote() << QStringLiteral("MainWindow::on_pushButtonServicePassword_clicked -> ")
                        + QLatin1String(unlocked ? "service mode unlocked"
                                                 : "service code not accepted");
    }
    // A wrong code hides the groups again, unless mCalMode is set.
    setServiceGroupsVisible(unlocked || mCalMode);
    // The code is cleared after every attempt, so pressing again without typing counts as an empty
    // code.
    mServiceCode.clear();
    ui->lineEditService->clear();
}

void MainWindow::connectSerialNumberFields()
{
    // The fields take as many characters as the form's serial numbers have. One the device holds
    // that is longer is shown whole all the same: cut, it would go back cut with the next save.
    // Connected before the fields' own text connections, so the length is set before the text.
    const std::pair<QLineEdit *, void (cKMV7_Settings::*)(QString)> fields[] = {
            {ui->lineEditSetSerialNumber, &cKMV7_Settings::SetSerialNumberChanged},
            {ui->lineEditSetMicSerialNumber, &cKMV7_Settings::SetMicSerialNumberChanged},
    };
    for (const auto &entry : fields) {
        QLineEdit *field = entry.first;
        // The form's length is read once, when the fields are connected, so it stays the lower
        // bound: with 10 set in the form, a 14-character value from the device raises the limit to
        // 14, and a later 8-character value lowers it back to 10.
        const int typed = field->maxLength();
        // With the field as context object, the connection ends when the field is destroyed.
        connect(mDeviceSettings, entry.second, field, [field, typed](const QString &value) {
            field->setMaxLength(qMax(typed, int(value.size())));
        });
    }
}

void MainWindow::on_pushButtonSaveSerialNumber_clicked()
{
    // Stored under "serial_number" in the system device tree; the microphone's number goes under
    // "production_code".
    mDeviceSettings->systemDevice()[QStringLiteral("serial_number")] =
            ui->lineEditSetSerialNumber->text();
}

void MainWindow::on_pushButtonSaveMicSerialNumber_clicked()
{
    mDeviceSettings->systemDevice()[QStringLiteral("production_code")] =
            ui->lineEditSetMicSerialNumber->text();
}

void MainWindow::on_pushButtonMicSensitivity_clicked()
{
    mCalibrator->StartCalibration();
}

void MainWindow::on_pushButtonLoadHexFile_clicked()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Open;
    request.caption = tr("Open Hex File");
    request.directory = QCoreApplication::applicationDirPath();
    request.filter = tr("Hex file (*.hex);;All Files (*)");
    // Without a file dialog hook, or when the dialog is cancelled, the name is empty and the path
    // shown before is cleared.
    const QString fileName =
            mSetup.prompts.fileDialog ? mSetup.prompts.fileDialog(this, request) : QString();
    ui->lineEditHexFileName->setText(fileName);
}

void MainWindow::on_pushButtonUpdateFirmware_clicked()
{
    PromptRequest box;
    box.kind = PromptRequest::Warning;
    box.title = QStringLiteral("Caution");
    // An empty or unreadable path makes OpenFile fail, and the no-file warning is shown.
    if (!mFwUpdater->OpenFile(ui->lineEditHexFileName->text())) {
        box.text = tr("WARNING! - No firmware file loaded\n\nMake sure to select a firmware file "
                      "(*.hex) first.");
    } else {
        // Only application and bootloader files start the update, with no box shown; a combination
        // file or any other type is refused.
        switch (mFwUpdater->getHexFileType()) {
        case cFwUpdater::HexApplication:
        case cFwUpdater::HexBootloader:
            mFwUpdater->StartUpdate();
            return;
        case cFwUpdater::HexCombination:
            box.text = tr("WARNING! - Combination hex file loaded\n\nUpdate is cancelled. Make "
                          "sure to load application or bootloader file.");
            break;
        default:
            box.text = tr("WARNING! - No valid hex file loaded\n\nUpdate is cancelled. Make sure "
                          "to load application or bootloader file.");
            break;
        }
    }
    // Why the file was refused, beneath the fixed warning.
    box.informativeText = mFwUpdater->getFileProblem();
    // Without a message hook the refusal is not shown to anyone.
    if (mSetup.prompts.message)
        mSetup.prompts.message(box);
}

void MainWindow::on_pushButtonTovelWebsite_clicked()
{
    // The default applies only when the key is absent; a value that is present but empty is
    // checked and refused like any other.
    const QString address = mIniFile->value(WebPageKey, DefaultWebPage).toString();
    // StrictMode makes an address with characters that are not allowed invalid, so the check below
    // refuses it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString title = tr("Web page not opened");
    // The setting may be edited by hand: only a web address goes to the desktop's handler.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonTovelWebsite_clicked -> "
                                               "\"%1\" in %2 is no http or https address, not "
                                               "opened")
                                        .arg(address, mIniFile->fileName());
        showWarning(title, tr("\"%1\" is not a web address.").arg(address),
                    tr("Only http and https addresses are opened. The address is the setting "
                       "\"%1\" in %2.")
                            .arg(WebPageKey, QDir::toNativeSeparators(mIniFile->fileName())));
        return;
    }
    // A missing openUrl hook counts as a failure and gets the same warning.
    if (!mSetup.prompts.openUrl || !mSetup.prompts.openUrl(url)) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonTovelWebsite_clicked -> "
                                               "could not open %1")
                                        .arg(url.toString());
        showWarning(title, tr("The web page %1 could not be opened.").arg(url.toString()),
                    tr("No program for web addresses answered. Open the address in a web "
                       "browser."));
    }
}
