#pragma once

#include "cintelhex.h"

#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class cMyCRC32;

// Sends an application or bootloader image to the device page by page, one page per device
// answer. Switching the device between its application and its bootloader is the main window's
// part; the updater raises UpdateStarted() and UpdateFinished() and reacts to the device's answers,
// which the settings model passes on as its reply signals.
//
// An update is a small state machine: after StartUpdate it waits for the start answer, then for
// each page's acknowledgement, then for the end answer. It acts only on the answer its phase
// expects, and each phase has a time-out; a time-out, a failed answer or a page the device
// refuses (its answer names an error) ends the update with an error for the user, and
// UpdateFinished() follows so that the user can try again.
class cFwUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool UpdateRunning READ getUpdateRunning)
    Q_PROPERTY(EHex_Types getHexFileType READ getHexFileType)

public:
    enum EHex_Types {
        HexNone = 0, // nothing examined yet
        HexApplication = 1,
        HexBootloader = 2,
        HexCombination = 3, // bootloader and application in one image
        HexInvalid = 4
    };
    Q_ENUM(EHex_Types)

    // Layout of the device's flash and of its page messages.
    static constexpr int PageSize = 128;
    static constexpr quint32 BootloaderAddress = 0x08000000u;
    static constexpr quint32 ApplicationAddress = 0x08010000u;
    static constexpr quint32 BootloaderMaxSize = 0xFFFFu;
    // "aaaaaaaa;cccccccc;" and two digits per data byte.
    static constexpr int PageBodyLength = 18 + 2 * PageSize;

    // Time-outs of the waiting phases, in milliseconds: the start and end answers come after a
    // reboot of the device and its new connection, a page acknowledgement comes at once.
    static constexpr int DefaultPageAckTimeout = 30000;
    static constexpr int DefaultRebootTimeout = 90000;

    // Tells the user that an update failed and why; the default shows a modal critical message
    // box with the reason beneath its text.
    using FailureNotice =
            std::function<void(const QString &title, const QString &text, const QString &reason)>;

    explicit cFwUpdater(QObject *parent = nullptr);
    ~cFwUpdater() override;

    // Reads and classifies an image. False when the file cannot be read, and while an update
    // runs (which goes on with its image untouched); a file that is not a well-formed Intel HEX
    // file is read as HexInvalid.
    bool OpenFile(const QString &fileName);
    // Begins an update of the application or bootloader image read last; any other kind, or an
    // update already running, is refused.
    void StartUpdate();

    bool getUpdateRunning() const { return updateRunning; }
    EHex_Types getHexFileType() const { return hexType; }
    // Why the file OpenFile read last is not an image to send, for the user; empty for an
    // application or bootloader image.
    QString getFileProblem() const { return fileProblem; }
    quint32 getImageSize() const { return imageSize; }

    void setFailureNotice(FailureNotice notice);
    void setTimeouts(int pageAckMs, int rebootMs);

signals:
    void setProgressBar(int newValue);
    void UpdateStarted();
    void UpdateFinished();
    void TransmitMsg(QString msg);

private slots:
    void TimeOut();
    void ReplyStartAppUpdate(bool Reply);
    void ReplyEndAppUpdate(bool Reply);
    void ReplyStartBlUpdate(bool Reply);
    void ReplyEndBlUpdate(bool Reply);
    void ReplyPrg(QString msg);
    void asctohex(char a, char *s);
    // Sends the next page of the running update, counts its bytes as sent and waits for its
    // acknowledgement; returns its number of image bytes. With nothing left it sends nothing,
    // fails the update and returns 0.
    uint TransmitNextPage();

private:
    enum Phase { Idle, AwaitingStart, AwaitingPageAck, AwaitingEnd };

    // True when the answer belongs to the running update's current phase and kind of image;
    // otherwise it is logged as ignored.
    bool expects(Phase phase, EHex_Types type, const char *reply) const;
    void startReply(bool reply, const char *slot);
    void endReply(bool reply, const char *slot);
    // The message of the next page of the image and its number of image bytes (0: none left).
    QString nextPageMessage(uint *length);
    void enterPhase(Phase next, int timeout);
    // `log` goes to the log, `reason` to the user.
    void fail(const QString &log, const QString &reason);
    static const char *phaseName(Phase phase);
    // The number of pages that `bytes` of the image take.
    static int pageNumber(quint32 bytes);

    cIntelHex hex;
    cMyCRC32 *crc = nullptr;
    QTimer *timer = nullptr;
    EHex_Types hexType = HexNone;
    QString fileProblem;
    quint32 imageSize = 0;
    quint32 sentBytes = 0;
    bool updateRunning = false;
    const char *pageData = nullptr;

    Phase phase = Idle;
    int pageAckTimeout = DefaultPageAckTimeout;
    int rebootTimeout = DefaultRebootTimeout;
    FailureNotice failureNotice;
};
