#include "mainwindow.h"

#include "capplication.h"
#include "ccalibrator.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "ctcpclient.h"
#include "dialogcalibrate.h"
#include "dialogplacement.h"
#include "kmv7resources.h"
#include "ownerfields.h"
#include "scrollableform.h"
#include "udpbroadcast.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDebug>
#include <QLibraryInfo>
#include <QScreen>
#include <QSettings>

namespace {

const QString LanguageKey = QStringLiteral("language");

// Room for the window manager's frame around the window, which is not known before the window is
// shown.
const QMargins FrameAllowance(8, 32, 8, 8);

struct Language
{
    const char *text;
    const char *resource;
    QLocale::Language language;
    QLocale::Country country;
};

// The item texts are the languages' own names and are not translated.
const Language Languages[MainWindow::LanguageCount] = {
        {"Englisch", ":/translations/KMV7_language_english_EN.qm", QLocale::English,
         QLocale::UnitedKingdom},
        {"Nederlands", ":/translations/KMV7_language_dutch_NL.qm", QLocale::Dutch,
         QLocale::Netherlands},
        {"Deutsch", ":/translations/KMV7_language_german_DE.qm", QLocale::German, QLocale::Germany},
        {"Français", ":/translations/KMV7_language_french_FR.qm", QLocale::French, QLocale::France},
        {"Italiano", ":/translations/KMV7_language_italian_IT.qm", QLocale::Italian,
         QLocale::Italy},
        {"Espanol", ":/translations/KMV7_language_spanish_ES.qm", QLocale::Spanish, QLocale::Spain},
        {"Português", ":/translations/KMV7_language_portuguese_PT.qm", QLocale::Portuguese,
         QLocale::Portugal},
        {"Polski", ":/translations/KMV7_language_polish_PL.qm", QLocale::Polish, QLocale::Poland},
        {"Norsk", ":/translations/KMV7_language_norwegian_NO.qm", QLocale::NorwegianBokmal,
         QLocale::Norway},
        {"Svenska", ":/translations/KMV7_language_swedish_SE.qm", QLocale::Swedish,
         QLocale::Sweden},
        {"Dansk", ":/translations/KMV7_language_danish_DK.qm", QLocale::Danish, QLocale::Denmark},
};

} // namespace

MainWindowSetup MainWindowSetup::fromApplication()
{
    MainWindowSetup setup;
    setup.arguments = QCoreApplication::arguments();
    setup.iniFileName = defaultIniFileName();
    setup.prompts = WindowPrompts::dialogs();
    return setup;
}

QString MainWindowSetup::defaultQtTranslationsFolder()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

QString MainWindowSetup::defaultIniFileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/KMV7.ini");
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(MainWindowSetup::fromApplication(), parent)
{ }

MainWindow::MainWindow(const MainWindowSetup &setup, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , mSetup(setup)
{
    initKmv7Resources();
    mForm = setupScrollableForm(*this, *ui);
    fitToScreen();
    installOwnerFieldValidators(*ui);

    // Nothing shows these again: the language comes from the ini file only, and the device is
    // only ever given one microphone gain.
    ui->pushButtonCmdDebug->hide();
    ui->groupBox->hide();
    ui->groupBoxLanguage->hide();
    ui->labelLimiterMicGain->hide();
    ui->comboBoxLimiterMicGain->hide();

    mIniFile = new QSettings(mSetup.iniFileName, QSettings::IniFormat);
    for (const Language &language : Languages)
        ui->comboBoxLanguage->addItem(QString::fromUtf8(language.text),
                                      QString::fromLatin1(language.resource));
    wire(ui->comboBoxLanguage, SIGNAL(currentIndexChanged(int)), this, SLOT(LanguageChanged(int)));
    applyStoredLanguage();

    mDebug = mSetup.arguments.contains(QStringLiteral("-debug"));
    mCalMode = mSetup.arguments.contains(QStringLiteral("-cal"));
    ui->groupBoxSerialNumber->setVisible(mCalMode);
    ui->groupBoxMicSensitivity->setVisible(mCalMode);
    ui->groupBoxClearNvm->setVisible(mCalMode);
    ui->doubleSpinBoxLimiterMicSensitivity->setEnabled(mCalMode);

    mDeviceSettings = new cKMV7_Settings;
    mDeviceSettings->setPromptHook(mSetup.prompts.message);
    mSession = new cDeviceSession(this);
    mSession->setSlowRepeatInterval(mSetup.readOutSlowRepeatMs);
    connectSettingsModel();
    connectDeviceSession();

    mTcpClient = new cTcpClient;
    mUdpBroadcast = new UdpBroadcast;
    mDialogPlacement = new DialogPlacement(this);
    mDialogPlacement->watch(mUdpBroadcast);
    addModuleChoiceButton();
    addStatusWord();
    connectTcpLinkAndDiscovery();
    mUdpBroadcast->setDeviceName(QStringLiteral("USR-TCP232-T2"));
    mUdpBroadcast->setSearchDelay(mSetup.searchDelayMs);
    mUdpBroadcast->setWifiInstalled(false);
    mUdpBroadcast->setLanInstalled(true);
    // The first search starts here; the dialog stays hidden until it has a choice to offer.
    mUdpBroadcast->setPollEnabled(true);

    mUsbApplication = new cApplication;
    mUsbApplication->setVID(cApplication::VendorId);
    mUsbApplication->setPID(cApplication::ApplicationProductId);
    connectUsbLink(mUsbApplication);
    mUsbApplication->setPollUsbEnabled(true);

    mUsbBootloader = new cApplication;
    mUsbBootloader->setVID(cApplication::VendorId);
    mUsbBootloader->setPID(cApplication::BootloaderProductId);
    connectUsbLink(mUsbBootloader);
    mUsbBootloader->setPollUsbEnabled(true);

    wire(this, SIGNAL(RestoreSetting(QString)), mDeviceSettings, SLOT(ProcessRestoredMsg(QString)));

    mFwUpdater = new cFwUpdater;
    mFwUpdater->setTimeouts(mSetup.updatePageAckTimeoutMs, mSetup.updateRebootTimeoutMs);
    connectFirmwareUpdater();

    mCalibrator = new cCalibrator;
    mCalibrateDialog = new DialogCalibrate;
    mCalibrateDialog->hide();
    mDialogPlacement->watch(mCalibrateDialog);
    connectCalibrator();

    InitGui();
    buildPageLimits();
    setControlsState(mConnectionState);
    setWindowTitle(QStringLiteral("KMV-7 ") + tr("configurator") + QStringLiteral(" - ")
                   + versionText());
}

MainWindow::~MainWindow()
{
    mIniFile->setValue(LanguageKey, ui->comboBoxLanguage->currentIndex());
    mIniFile->sync();
    delete mIniFile;

    disconnectFromWindow();
    delete mUdpBroadcast;
    delete ui;
    ui = nullptr;
    // hidapi is shut down with the second USB link.
    delete mUsbApplication;
    delete mUsbBootloader;
    delete mDeviceSettings;
    delete mTcpClient;
    delete mFwUpdater;
    delete mCalibrator;
    delete mCalibrateDialog;
}

void MainWindow::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    resize(size().boundedTo(area.size().shrunkBy(FrameAllowance)));
    QRect framed(QPoint(0, 0), size().grownBy(FrameAllowance));
    framed.moveCenter(area.center());
    move(framed.topLeft());
}

void MainWindow::applyStoredLanguage()
{
    bool isNumber = false;
    int index = mIniFile->value(LanguageKey, 0).toInt(&isNumber);
    if (!isNumber || index < 0 || index >= LanguageCount) {
        qDebug().noquote() << QStringLiteral("MainWindow::MainWindow -> language %1 in %2 is not "
                                             "one of ours, English is used")
                                      .arg(mIniFile->value(LanguageKey).toString(),
                                           mIniFile->fileName());
        index = 0;
    }
    // The language is applied exactly once: directly when the chooser already shows it,
    // otherwise through the chooser's change signal.
    if (index == ui->comboBoxLanguage->currentIndex())
        LanguageChanged(index);
    else
        ui->comboBoxLanguage->setCurrentIndex(index);
}

void MainWindow::LanguageChanged(int index)
{
    // Every other index, also -1 for no current item, has the last row's locale.
    const Language &row =
            Languages[index >= 0 && index < LanguageCount - 1 ? index : LanguageCount - 1];
    mLocale = QLocale(row.language, row.country);

    // Qt's own texts (the buttons of message boxes, the file dialog, the print preview) in the
    // same language. Without them those texts stay English; the program's own are not touched.
    if (!mQtTranslator.load(mLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                            mSetup.qtTranslationsFolder))
        qDebug().noquote() << QStringLiteral("MainWindow::LanguageChanged -> no translation of "
                                             "Qt's own texts for %1 in %2")
                                      .arg(mLocale.name(), mSetup.qtTranslationsFolder);
    QCoreApplication::installTranslator(&mQtTranslator);

    const QString resource = ui->comboBoxLanguage->itemData(index).toString();
    // A failed load leaves the translator empty, and the texts stay as written. Installed last,
    // the program's own texts come before Qt's.
    (void)mTranslator.load(resource);
    QCoreApplication::installTranslator(&mTranslator);

    QLocale::setDefault(mLocale);
}

QString MainWindow::versionText() const
{
    return mVersionMajor + QLatin1Char('.') + mVersionMinor + QLatin1Char(' ') + tr("@")
            + QLatin1Char(' ') + mVersionDate;
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    ui->retranslateUi(mForm);
    setControlsState(mConnectionState);
    // Every date of the form, the sample page's among them, and the names of months and days in
    // their calendars.
    const QList<QDateEdit *> dates = mForm->findChildren<QDateEdit *>();
    for (QDateEdit *date : dates)
        date->setLocale(mLocale);
    ui->customPlot->setLocale(mLocale);
    if (mEventsNoAnswer && !mEventsNoAnswer->isHidden())
        showEventsNoAnswer(true);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!mClosing && mFwUpdater->getUpdateRunning() && !confirmCloseDuringUpdate()) {
        qDebug().noquote() << "closeEvent - ignore: a firmware update runs";
        event->ignore();
        return;
    }
    flushBeforeClosing();
    qDebug().noquote() << "closeEvent - accept: QCloseEvent";
    event->accept();
    // The program ends with this window, also when one of its own dialogs is open.
    mUdpBroadcast->hide();
    mCalibrateDialog->hide();
}

bool MainWindow::confirmCloseDuringUpdate()
{
    // An application update runs in the bootloader; a bootloader update is written by the
    // application, which goes on running.
    PromptRequest question;
    question.kind = PromptRequest::Question;
    question.buttons = PromptRequest::OkCancel;
    question.title = tr("Firmware update running");
    question.text = tr("Closing the window stops the firmware update of the KMV-7.");
    question.informativeText = mFwUpdater->getHexFileType() == cFwUpdater::HexBootloader
            ? tr("The bootloader of the KMV-7 stays incomplete until the update is run again. "
                 "Close the window all the same?")
            : tr("The KMV-7 will stay in its bootloader until the update is run again. Close "
                 "the window all the same?");
    return !mSetup.prompts.message || mSetup.prompts.message(question);
}
