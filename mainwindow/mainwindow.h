#pragma once

#include "cdevicesession.h"
#include "cfwupdater.h"
#include "udpbroadcast.h"
#include "windowprompts.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVector>

#include <array>

class QLabel;
class QPrinter;
class QPushButton;
class QSettings;
class QTimer;
class DialogCalibrate;
class DialogPlacement;
class TimeSlotSpinBox;
class TimeSlotTimeEdit;
class cApplication;
class cBypassCheckBox;
class cBypassDateEdit;
class cBypassLineEdit;
class cBypassTimeEdit;
class cCalibrator;
class cKMV7_Settings;
class cPageLimits;
class cTcpClient;
class st_combobox;

namespace Ui {
class MainWindow;
}

// Which link is up and which firmware the device runs.
enum EConnectionStates {
    StateDisconnected = 0,
    StateUsbApplication = 1,
    StateUsbBootloader = 2,
    StateTcpApplication = 3, // also while the firmware over TCP is not known yet
    StateTcpBootloader = 4
};

// What the main window takes from its surroundings. The program uses fromApplication(); tests
// give their own arguments, ini file and prompts.
struct MainWindowSetup
{
    QStringList arguments;
    QString iniFileName;
    WindowPrompts prompts;
    // How long the firmware updater waits for a page acknowledgement and for the device after a
    // reboot; tests of a device that stops answering shorten them.
    int updatePageAckTimeoutMs = cFwUpdater::DefaultPageAckTimeout;
    int updateRebootTimeoutMs = cFwUpdater::DefaultRebootTimeout;
    // How long each network search collects answers.
    int searchDelayMs = UdpBroadcast::DefaultSearchDelayMs;
    // How often a settings group the read-out could not read is asked again.
    int readOutSlowRepeatMs = cDeviceSession::DefaultSlowRepeatMs;
    // Where Qt's own translations lie (Debian's qttranslations5-l10n).
    QString qtTranslationsFolder = defaultQtTranslationsFolder();

    // The application's arguments, "KMV7.ini" in the program's directory and the real dialogs.
    static MainWindowSetup fromApplication();
    static QString defaultIniFileName();
    static QString defaultQtTranslationsFolder();
};

// The one top-level window and the controller of the program. The constructor builds the form
// and every object that lives for the run (settings model, links, discovery, firmware updater,
// calibrator) and wires them by signature; the slots below run the connection state machine,
// the poll, the pages and the hand-over to firmware update and calibration.
//
// The implementation is spread over one source file per concern (mainwindow_<concern>.cpp);
// construction, language and window events are in mainwindow.cpp.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int LanguageCount = 11;
    // How long closing waits for the links to send what is still queued.
    static constexpr int CloseFlushLimitMs = 3000;
    // How long a short word in the status bar stays.
    static constexpr int StatusWordMs = 8000;
    // The event page's answer counts as lost this long after its request, as a history reply
    // does; it is asked for this many times before the page says so.
    static constexpr int EventsAnswerDeadlineMs = 4000;
    static constexpr int EventsRequestTries = 2;

    explicit MainWindow(QWidget *parent = nullptr);
    explicit MainWindow(const MainWindowSetup &setup, QWidget *parent = nullptr);
    ~MainWindow() override;

    EConnectionStates connectionState() const { return mConnectionState; }

protected:
    void changeEvent(QEvent *event) override;

signals:
    void TransmitMsg(QString msg);
    void TestMsg(QString msg);
    void RestoreSetting(QString payload);

private slots:
    // connection state machine, poll and read-out (mainwindow_connection.cpp)
    void ConnectionChange();
    void TimerTimeOut();
    void closeEvent(QCloseEvent *event) override; // mainwindow.cpp
    void EndApplication();
    // navigation (mainwindow_navigation.cpp)
    void ShowPageMenu(int index);
    void ShowPageMenuControl(int index);
    void setControlsState(EConnectionStates State); // mainwindow_connection.cpp
    void LanguageChanged(int index); // mainwindow.cpp
    // history pages, printing and export (mainwindow_history.cpp)
    void on_pushButtonPrintGraph_clicked();
    void on_pushButtonExportGraph_clicked();
    void renderPlot(QPrinter *printer);
    void on_dateEditSampleDate_userDateChanged(QDate date);
    void onSampleDataReceived(QList<int> value);
    void on_radioButtonSampleLogging_clicked();
    void on_radioButtonEventLogging_clicked();
    void on_dateEditEventDate_userDateChanged(QDate date);
    void AddEventsDataToTableWidget(QString timestamp, QString description);
    void USBnotFound(); // mainwindow_connection.cpp
    void on_pushButtonCmdDebug_clicked(); // mainwindow_system.cpp
    // system, service and firmware page (mainwindow_system.cpp)
    void on_pusbhButtonReboot_clicked();
    void on_pushButtonLoadHexFile_clicked();
    void on_pushButtonUpdateFirmware_clicked();
    void DeviceSearchTimeOut(); // mainwindow_connection.cpp
    // configuration pages (mainwindow_configuration.cpp)
    void on_comboBoxLimiterMode_currentIndexChanged(int index);
    void on_checkBoxLimiterMaxA_stateChanged(int arg1);
    void on_checkBoxLimiterMaxC_stateChanged(int arg1);
    void on_comboBoxExtDisplayType_currentIndexChanged(int index);
    void on_checkBoxSanctionTime_stateChanged(int arg1);
    void on_checkBoxSanctionExpiryEnabled_stateChanged(int arg1);
    void on_comboBoxLeqValueCalc_1_currentIndexChanged(int index);
    void on_comboBoxLeqValueCalc_2_currentIndexChanged(int index);
    void TimeSlotReductionChanged(int value, int day, int timeslot);
    void TimeSlotTimeStampChanged(int value, int day, int timeslot);
    void TimeSlotTimeCheckLimits(int value, int day, int timeslot);
    void TimeSlotCopyChanged(int value, int day);
    void TimeSlotCloneStateChange(int day, int copyindex);
    void TimeBypassStartTimeChanged(int value, int index);
    void TimeBypassEndTimeChanged(int value, int index);
    void TimeBypassNameChanged(QString value, int index);
    void TimeBypassEnabledChanged(Qt::CheckState value, int index);
    void TimeBypassYearlyChanged(Qt::CheckState value, int index);
    void TimeBypassDateStartChanged(int value, int index);
    void TimeBypassDateEndChanged(int value, int index);
    void TimeBypassRowCountChanged(int rows);
    // firmware modes and update hand-over (mainwindow_connection.cpp)
    void ApplicationModeActive();
    void BootloaderModeActive();
    void UpdateStarted();
    void UpdateFinished();
    // service page (mainwindow_system.cpp)
    void on_pushButtonServicePassword_clicked();
    void on_lineEditService_editingFinished();
    void on_pushButtonSaveSerialNumber_clicked();
    void on_pushButtonClearNvm_clicked();
    // settings files (mainwindow_files.cpp)
    void on_pushButtonSaveSettings_clicked();
    void on_pushButtonLoadSettings_clicked();
    // system, owner and information pages (mainwindow_system.cpp)
    void on_pushButtonDefaultParameters_clicked();
    void on_pushButtonSyncTime_clicked();
    void on_pushButtonTovelWebsite_clicked();
    void on_pushButtonUpdateOwner_clicked();
    void on_pushButtonMicSensitivity_clicked();
    void on_pushButtonSaveMicSerialNumber_clicked();

    // A write-back the model could not send (mainwindow_links.cpp).
    void WriteBackRefused(QString item, QString reason);

private:
    // mainwindow.cpp
    // The form's own size is larger than many screens, and un-maximised the window would reach
    // past the screen's edges: its normal size is at most the screen's available area, less room
    // for the frame, and it lies centred there.
    void fitToScreen();
    void applyStoredLanguage();
    QString versionText() const;
    // Asked before closing while a firmware update runs; true when the user closes all the same.
    bool confirmCloseDuringUpdate();

    // One connection by signature.
    struct Wiring
    {
        const QObject *sender;
        const char *signal;
        const QObject *receiver;
        const char *method;
    };
    // The settings model's signals to the page widgets and the window (mainwindow_pagewiring.cpp).
    QVector<Wiring> modelToPages() const;
    // The wiring, one function per group of connections, in the order the constructor runs them.
    // A connection that does not resolve is logged by Qt and counted here.
    bool wire(const QObject *sender, const char *signal, const QObject *receiver,
              const char *method);
    void connectSettingsModel(); // mainwindow_pagewiring.cpp
    void connectDeviceSession(); // mainwindow_connection.cpp
    void connectSerialNumberFields(); // mainwindow_system.cpp
    void connectTcpLinkAndDiscovery(); // mainwindow_links.cpp
    // The status bar's way back to a choice of modules, shown while nothing is connected and a
    // choice the user has left can be opened again.
    void addModuleChoiceButton();
    void updateModuleChoiceButton();
    // A short word beside the connection state (where a file was written), for StatusWordMs.
    // The bar's own message would hide the connection state meanwhile.
    void addStatusWord();
    void showStatusWord(const QString &text);
    void connectUsbLink(cApplication *link);
    void connectFirmwareUpdater();
    void connectCalibrator();
    // Undoes every connection into the window, before the owned objects are deleted.
    void disconnectFromWindow();

    // mainwindow_initgui.cpp
    void InitGui();
    // The largest Leq time span for the unit selector's entry (mainwindow_configuration.cpp).
    static int leqSpanLimit(int unit);

    // mainwindow_connection.cpp
    bool anyLinkConnected() const;
    // The link that carries the traffic in `state`: 0 none, 1 USB application, 2 USB bootloader,
    // 3 TCP.
    static int activeLink(EConnectionStates state);
    void setConnectionLabel(const QString &link, const QString &mode);
    // The events after which the device may have restarted or be another unit.
    enum SessionEvent {
        NewConnection, // a link came up, or another link carries the traffic now
        DeviceStarted, // the start-up line of its application or its bootloader
        FactoryDefaults, // "fact done"
        UpdateEnded, // a firmware update succeeded or failed
        AnswersAgain, // the first line after the window showed "no answer"
        FirmwareChanged // it reports the other firmware than before, without a start-up line
    };
    // Ends everything the window knows of the device and begins anew: pending edits, what the
    // device reported, the lines a backup writes, its identity, a running calibration (the user is
    // told), the read-out and the answer watch; every group is held until the device reports it
    // again. Then "ver" and the read-out follow as on a new connection.
    void startDeviceSession(SessionEvent event);
    // A line from any link, and the device's silence and its end as the session sees them.
    void deviceAnswered();
    void deviceSilenceChanged(bool silent);
    // A failed connect or a cancelled choice of modules: the search goes on while no link is up.
    void resumeDeviceSearch();
    bool activeLinkBusy() const;
    // The pages that show `groups` (bits of cKMV7_Settings::SettingsGroup), by their menu texts.
    QStringList pageNames(unsigned groups) const;
    // The read-out's last attempt left `groups` unread: the user is told once a session.
    void readOutGaveUp(unsigned groups);
    // Once the device has been read out after a new session began, the pages whose changes it
    // had not reported back when the session began are named, once.
    void tellDroppedChanges();
    // Disables the controls of the groups the session holds.
    void applyHeldGroups();
    // A calibration that a new session ended after it had set the correction to 0: given back
    // once the same unit (by its serial number) has reported itself again, else the user is told
    // to check the unit calibrated. `readOutEnded`: the read-out has given up.
    void settleEndedCalibration(bool readOutEnded);
    // Says in the calibration dialog, or when the user has left it in a message box, what became
    // of a calibration.
    void tellCalibration(PromptRequest::Kind kind, const QString &text);
    // The calibration's end, with its result.
    void calibrationResult(double sensitivity, int correctionTenths, bool measured);
    // The time zone allows daylight saving or not, as its reply or a settings file says.
    void zoneHasDstChanged(bool hasDst);
    void openSystemPage();
    // The state of the USB link that is up (1 or 2) and its label; false when none is.
    bool takeUsbLinkState();
    // In an update, the step that follows the device's report that `application` or its
    // bootloader runs, once for each until the device restarts.
    void sendUpdateStep(bool application);
    // Lets the links send what is queued, for at most CloseFlushLimitMs.
    void flushBeforeClosing();
    // The end of an update is told once the device shows what it runs after it: its application
    // (with the version it reports), its bootloader, or nothing within the wait for a reboot.
    enum DeviceAfterUpdate { RunsApplication, RunsBootloader, NotAnswering };
    void updateFailed(const QString &title, const QString &text, const QString &reason);
    void tellUpdateOutcome(DeviceAfterUpdate device, const QString &version);
    // The read-out of the session that began with the device's factory defaults has completed.
    void readOutComplete();

    // mainwindow_system.cpp, mainwindow_files.cpp, mainwindow_history.cpp
    void setServiceGroupsVisible(bool visible);
    void showWarning(const QString &title, const QString &text, const QString &detail);
    void showNotice(PromptRequest::Kind kind, const QString &title, const QString &text,
                    const QString &detail);
    // A file chosen through the prompt hook, starting in the folder last used (at first the
    // user's home); a name to save gets the request's suffix when it has none. Empty: cancelled.
    QString chooseFile(FileDialogRequest request);
    // Every history request of the sample page goes out here.
    void sendGraphRequest(const QString &request);
    // The event page's request for the chosen day, and its answer, its deadline and the words
    // on the page when none came.
    void sendEventsRequest();
    void eventsAnswered(int day);
    void eventsDeadlinePassed();
    void showEventsNoAnswer(bool shown);
    // A new session: the history day shown or still being read, and the event day shown or
    // not answered, are asked for again.
    void askHistoryAgain();
    // Loading a settings file (mainwindow_files.cpp): its lines, or false when it was not read,
    // which the user has been told; the lines to replay, the others logged as a count per kind;
    // and the replay, which returns how many settings groups it put on the pages.
    bool readSettingsFile(const QString &fileName, QStringList *lines);
    QStringList settingsLinesToReplay(const QStringList &lines) const;
    // What the pages can show, for the load to hold each line against (mainwindow_files.cpp).
    void buildPageLimits();
    // Replays the lines of a file whose groups the pages can take; `notLoaded` gets a line for
    // each settings group it did not load, with its page and why, and `refused` is set when the
    // file held such a group. `fileLines` are all of the file's lines, for the groups whose line
    // was skipped.
    int replaySettings(const QStringList &fileLines, const QStringList &lines,
                       QStringList *notLoaded, bool *refused);
    // A backup written without the groups the device has not reported (`unread`) or that are too
    // long for a line of the file (`tooLong`), group bits both: which pages, and why.
    void tellSavedInPart(const QString &fileName, unsigned unread, unsigned tooLong);

    Ui::MainWindow *ui = nullptr;
    // The main window the form is built on, inside the window's scroll area.
    QMainWindow *mForm = nullptr;
    MainWindowSetup mSetup;
    // The program version shown in the title.
    const QString mVersionMajor = QStringLiteral("1");
    const QString mVersionMinor = QStringLiteral("27");
    const QString mVersionDate = QStringLiteral("15-07-2025");
    bool mDebug = false;
    bool mCalMode = false;
    QSettings *mIniFile = nullptr;
    EConnectionStates mConnectionState = StateDisconnected;
    QTranslator mTranslator;
    QTranslator mQtTranslator;
    QLocale mLocale;

    cApplication *mUsbApplication = nullptr;
    cApplication *mUsbBootloader = nullptr;
    cTcpClient *mTcpClient = nullptr;
    UdpBroadcast *mUdpBroadcast = nullptr;
    cKMV7_Settings *mDeviceSettings = nullptr;
    cFwUpdater *mFwUpdater = nullptr;
    cCalibrator *mCalibrator = nullptr;
    DialogCalibrate *mCalibrateDialog = nullptr;
    // Opens the two dialogs above centred over the window.
    DialogPlacement *mDialogPlacement = nullptr;
    cPageLimits *mPageLimits = nullptr;
    QPushButton *mModuleChoiceButton = nullptr;
    QLabel *mStatusWord = nullptr;
    QTimer *mStatusWordTimer = nullptr;

    QString mServiceCode;
    // What the window knows of the connected device, from its last restart or change on.
    cDeviceSession *mSession = nullptr;
    // Groups (bits of cKMV7_Settings::SettingsGroup) whose changes a new session dropped before
    // the device had reported them back; told after the next read-out.
    unsigned mDroppedChanges = 0;
    // The correction (tenths of a dB) a calibration ended by a new session had saved, and the
    // serial number of the unit it ran on.
    struct EndedCalibration
    {
        bool pending = false;
        int correctionTenths = 0;
        QString serialNumber;
    } mEndedCalibration;
    // The time zone shown allows daylight saving: the box may be used once the zone is read.
    bool mZoneHasDst = false;
    // The update steps sent since the device last restarted: 1 the application's, 2 the
    // bootloader's.
    unsigned mUpdateStepsSent = 0;
    // An update that has ended and is not told yet; a failure carries its texts.
    struct UpdateOutcome
    {
        bool pending = false;
        bool failed = false;
        bool bootloaderImage = false;
        QString title;
        QString text;
        QString reason;
    };
    UpdateOutcome mUpdateOutcome;
    // The wait for the device after an update, as long as the updater's wait for a reboot.
    QTimer *mUpdateOutcomeTimer = nullptr;
    // The device has restored its factory defaults and has not been read out since.
    bool mFactoryDefaultsRestored = false;
    // The event page's request: the day asked for (yyyymmdd), how often it went out, whether
    // its answer has come, and the deadline for it.
    int mEventsDay = 0;
    int mEventsTries = 0;
    bool mEventsAnswered = false;
    QTimer *mEventsDeadline = nullptr;
    QLabel *mEventsNoAnswer = nullptr;
    // The link and mode words of the connection label shown last.
    QString mLabelLink;
    QString mLabelMode;
    bool mWiringFailed = false;
    bool mClosing = false;

    // Pointers into the form, filled by InitGui: index 3 x day + slot, day, or bypass row.
    static constexpr int Days = 7;
    static constexpr int SlotsPerDay = 3;
    static constexpr int BypassRows = 7;
    std::array<TimeSlotSpinBox *, Days * SlotsPerDay> mTimeSlotReduction {};
    std::array<TimeSlotTimeEdit *, Days * SlotsPerDay> mTimeSlotTime {};
    std::array<st_combobox *, Days> mTimeSlotCopy {};
    std::array<cBypassTimeEdit *, BypassRows> mBypassStartTime {};
    std::array<cBypassTimeEdit *, BypassRows> mBypassEndTime {};
    std::array<cBypassLineEdit *, BypassRows> mBypassName {};
    std::array<cBypassCheckBox *, BypassRows> mBypassEnabled {};
    std::array<cBypassCheckBox *, BypassRows> mBypassYearly {};
    std::array<cBypassDateEdit *, BypassRows> mBypassStartDate {};
    std::array<cBypassDateEdit *, BypassRows> mBypassEndDate {};
    // The widgets of one bypass row: the enabled box, then name, start date, start time, end
    // date, end time and yearly box (mainwindow_configuration.cpp).
    static constexpr int BypassRowWidgets = 7;
    std::array<QWidget *, BypassRowWidgets> bypassRow(int row) const;
    // A row the user ticked or unticked is usable at once, or no longer.
    void showTickedBypassRow(int row);
    // Shows a bypass row's name in its field.
    void showBypassName(int row, const QString &name);
};
