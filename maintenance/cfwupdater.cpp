/*
 * Drives a firmware update of the device as a phase machine guarded by one single-shot timer.
 * OpenFile reads an Intel HEX file and classifies its last segment. StartUpdate then waits for the
 * start answer, each acknowledged page sends the next through TransmitNextPage, and after the last
 * page the end command goes out and the end answer is awaited. Every reply slot passes expects(),
 * so an answer outside its phase or image kind changes nothing. A refusal, a refused page or a
 * time-out goes through fail(), which informs the user, resets the phase and emits UpdateFinished.
 */
#include "cfwupdater.h"

#include "cmycrc32.h"

#include <QDebug>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

cFwUpdater::cFwUpdater(QObject *parent)
    : QObject(parent)
    , crc(new cMyCRC32)
    , timer(new QTimer)
{
    // Single-shot: each enterPhase restarts it with that phase's own limit, so a firing means the
    // current phase went unanswered.
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &cFwUpdater::TimeOut);
}

cFwUpdater::~cFwUpdater()
{
    delete timer;
    delete crc;
}

void cFwUpdater::setFailureNotice(FailureNotice notice)
{
    // An empty function brings back the QMessageBox that fail() shows by default.
    failureNotice = std::move(notice);
}

void cFwUpdater::setTimeouts(int pageAckMs, int rebootMs)
{
    pageAckTimeout = pageAckMs;
    rebootTimeout = rebootMs;
}

bool cFwUpdater::OpenFile(const QString &fileName)
{
    // Reading moves the page iterator back to the start: the running update would then send the
    // first pages again instead of its last ones.
    if (updateRunning) {
        qWarning().noquote() << "cFwUpdater::OpenFile -> an update is running, " + fileName
                        + " is not read";
        fileProblem = tr("An update is running.");
        return false;
    }
    if (!hex.ReadHexFile(fileName, PageSize)) {
        // An empty name gets its own message, as no file was chosen at all.
        fileProblem = fileName.isEmpty()
                ? tr("No file is chosen.")
                : tr("The file could not be opened: %1.").arg(hex.getErrorText());
        return false;
    }

    const QList<IntelHexSegment> &segments = hex.getSegments();
    qDebug().noquote() << "OpenFile->filename: " + fileName;
    qDebug().noquote() << QString::asprintf(" Total segments        : %u", uint(segments.size()));
    for (int i = 0; i < segments.size(); ++i) {
        const IntelHexSegment &segment = segments.at(i);
        qDebug().noquote() << QString::asprintf(" Segment[%u] pages      : %u", uint(i),
                                                uint(segment.pages));
        qDebug().noquote() << QString::asprintf(" Segment[%u] size       : %u", uint(i),
                                                uint(segment.data.size()));
        qDebug().noquote() << QString::asprintf(" Segment[%u] stx addres : 0x%x", uint(i),
                                                segment.startAddress);
    }
    // Only the last segment is ever sent.
    hex.SelectSegment(segments.size() - 1);

    const IntelHexSegment &last = segments.last();
    const quint32 lastSize = quint32(last.data.size());
    const auto address = [](quint32 value) {
        return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
    };
    fileProblem.clear();
    if (!hex.isValid()) {
        hexType = HexInvalid;
        fileProblem = tr("The file is not a valid Intel HEX file: %1.").arg(hex.getErrorText());
    } else if (lastSize == 0) {
        // A record of no bytes can open the last segment; such an image has nothing to send.
        hexType = HexInvalid;
        fileProblem = tr("The file holds no data.");
    } else if (segments.size() == 2 && last.startAddress == ApplicationAddress) {
        hexType = HexApplication;
        imageSize = lastSize;
    } else if (segments.size() == 1 && last.startAddress == BootloaderAddress) {
        if (lastSize > BootloaderMaxSize) {
            hexType = HexCombination;
            fileProblem = tr("Its one segment at %1 holds %2 bytes, more than the %3 bytes of a "
                             "bootloader: it holds the bootloader and the application together.")
                                  .arg(address(BootloaderAddress))
                                  .arg(lastSize)
                                  .arg(BootloaderMaxSize);
        } else {
            hexType = HexBootloader;
            imageSize = lastSize;
        }
    } else {
        hexType = HexInvalid;
        fileProblem = tr("Segments in the file: %1, the last one at %2. An application image "
                         "needs two segments with the second at %3, a bootloader image one "
                         "segment at %4.")
                              .arg(segments.size())
                              .arg(address(last.startAddress), address(ApplicationAddress),
                                   address(BootloaderAddress));
    }
    // True also for invalid and combined images, so callers must check getHexFileType() or
    // getFileProblem() before starting.
    return true;
}

void cFwUpdater::StartUpdate()
{
    if (updateRunning) {
        qWarning() << "cFwUpdater::StartUpdate -> an update is running already";
        return;
    }
    if (hexType != HexApplication && hexType != HexBootloader) {
        qWarning() << "cFwUpdater::StartUpdate -> no application or bootloader image loaded,"
                   << "nothing is sent";
        return;
    }
    // Every update sends its image from the first page, also when the same file is sent again.
    hex.SelectSegment(hex.getSegments().size() - 1);
    updateRunning = true;
    sentBytes = 0;
    // Nothing is transmitted here; the first wait uses the reboot limit, since the start answer
    // follows a device reboot.
    enterPhase(AwaitingStart, rebootTimeout);
    emit setProgressBar(0);
    emit UpdateStarted();
}

void cFwUpdater::TimeOut()
{
    // A time-out queued before the update ended is dropped here.
    if (phase == Idle)
        return;
    QString reason;
    switch (phase) {
    case AwaitingStart:
        reason = tr("The KMV-7 did not answer the start of the update.");
        break;
    case AwaitingPageAck:
        reason = tr("The KMV-7 did not acknowledge page %1 of %2.")
                         .arg(pageNumber(sentBytes))
                         .arg(pageNumber(imageSize));
        break;
    case AwaitingEnd:
        reason = tr("The KMV-7 did not confirm the end of the update.");
        break;
    case Idle:
        break;
    }
    fail(QStringLiteral("cFwUpdater::TimeOut -> no answer from the device while %1")
                 .arg(QLatin1String(phaseName(phase))),
         reason);
}

void cFwUpdater::ReplyStartAppUpdate(bool Reply)
{
    qDebug().noquote() << "cFwUpdater::ReplyStartAppUpdate reply: "
                    + QLatin1String(Reply ? "true" : "false");
    // Logged before the check, so ignored answers show in the log too.
    if (expects(AwaitingStart, HexApplication, "ReplyStartAppUpdate"))
        startReply(Reply, "ReplyStartAppUpdate");
}

void cFwUpdater::ReplyStartBlUpdate(bool Reply)
{
    qDebug().noquote() << "cFwUpdater::ReplyStartBlUpdate result: "
                    + QLatin1String(Reply ? "succesfull" : "failed");
    if (expects(AwaitingStart, HexBootloader, "ReplyStartBlUpdate"))
        startReply(Reply, "ReplyStartBlUpdate");
}

void cFwUpdater::ReplyEndAppUpdate(bool Reply)
{
    qDebug().noquote() << "cFwUpdater::ReplyEndAppUpdate reply: "
                    + QLatin1String(Reply ? "true" : "false");
    if (expects(AwaitingEnd, HexApplication, "ReplyEndAppUpdate"))
        endReply(Reply, "ReplyEndAppUpdate");
}

void cFwUpdater::ReplyEndBlUpdate(bool Reply)
{
    qDebug().noquote() << "cFwUpdater::ReplyEndBlUpdate result: "
                    + QLatin1String(Reply ? "succesfull" : "failed");
    if (expects(AwaitingEnd, HexBootloader, "ReplyEndBlUpdate"))
        endReply(Reply, "ReplyEndBlUpdate");
}

void cFwUpdater::ReplyPrg(QString msg)
{
    // hexType is passed as the expected kind, so only the running flag and the phase decide here.
    if (!expects(AwaitingPageAck, hexType, "ReplyPrg"))
        return;
    // The device checks each page's CRC and address; going on after a refused page would leave
    // a gap in the flash that the end answer then confirms.
    if (msg.contains(QLatin1String("error"), Qt::CaseInsensitive)
        || msg.contains(QLatin1String("fail"), Qt::CaseInsensitive)) {
        fail(QStringLiteral("cFwUpdater::ReplyPrg -> the device refused the page: ") + msg,
             tr("The KMV-7 refused page %1 of %2: %3")
                     .arg(pageNumber(sentBytes))
                     .arg(pageNumber(imageSize))
                     .arg(msg));
        return;
    }

    // For a 300-byte image, pages carry 128, 128 and 44 bytes. After the third acknowledgement
    // sentBytes is 300, no longer below imageSize, so the end command follows.
    if (sentBytes < imageSize) {
        // A 0 means TransmitNextPage already failed the update, so no progress is reported. After
        // the second page, 256*100/300 gives 85; the 64-bit product cannot overflow.
        if (TransmitNextPage() != 0)
            emit setProgressBar(int(quint64(sentBytes) * 100 / imageSize));
        return;
    }
    enterPhase(AwaitingEnd, rebootTimeout);
    emit TransmitMsg(QLatin1String(hexType == HexApplication ? "prg AP_END\n" : "prg BL_END\n"));
    // The bar drops to 0 while the end answer, which comes after a reboot, is awaited.
    emit setProgressBar(0);
}

bool cFwUpdater::expects(Phase expected, EHex_Types type, const char *reply) const
{
    if (updateRunning && phase == expected && hexType == type)
        return true;
    qDebug().noquote() << QStringLiteral("cFwUpdater::%1 -> ignored, the updater is %2")
                                  .arg(QLatin1String(reply),
                                       QLatin1String(updateRunning ? phaseName(phase) : "idle"));
    return false;
}

void cFwUpdater::startReply(bool reply, const char *slot)
{
    if (!reply) {
        fail(QStringLiteral("cFwUpdater::%1 -> the device refused the update")
                     .arg(QLatin1String(slot)),
             tr("The KMV-7 refused to start the update."));
        return;
    }
    // The first page leaves as soon as the device agrees; each acknowledgement then sends the next
    // one.
    TransmitNextPage();
}

void cFwUpdater::endReply(bool reply, const char *slot)
{
    if (!reply) {
        fail(QStringLiteral("cFwUpdater::%1 -> the device reported a failed update")
                     .arg(QLatin1String(slot)),
             tr("The KMV-7 reported the update as failed."));
        return;
    }
    // The timer stops first, so the pending end time-out cannot fail an update that already
    // succeeded.
    timer->stop();
    phase = Idle;
    updateRunning = false;
    emit UpdateFinished();
}

uint cFwUpdater::TransmitNextPage()
{
    if (!updateRunning) {
        qDebug() << "cFwUpdater::TransmitNextPage -> ignored, no update runs";
        return 0;
    }
    uint length = 0;
    const QString message = nextPageMessage(&length);
    // NextPage reported no data, or a negative count, which nextPageMessage turns into 0.
    if (length == 0) {
        fail(QStringLiteral("cFwUpdater::TransmitNextPage -> no image data left to send"),
             tr("The image ended before the KMV-7 had all of it."));
        return 0;
    }
    // Counted and waited for before the page leaves, so an answer that comes back at once counts.
    sentBytes += length;
    enterPhase(AwaitingPageAck, pageAckTimeout);
    emit TransmitMsg(message);
    return length;
}

QString cFwUpdater::nextPageMessage(uint *length)
{
    quint32 address = 0;
    // Capped at PageSize so the data cannot run past the body's 2*PageSize hex digits; the bytes
    // are read from pageData afterwards.
    const int pageLength = qMin(hex.NextPage(&address, &pageData, true), PageSize);
    *length = uint(qMax(pageLength, 0));
    if (pageLength <= 0)
        return QString();

    // Layout: digits 0-7 the address, 8 ';', 9-16 the CRC, 17 ';', data from 18. Filling with '0'
    // pads a short page: a 44-byte page leaves digits 106 to 273 as '0'. It also leaves the CRC
    // field zero for the checksum.
    char body[PageBodyLength];
    std::fill(body, body + PageBodyLength, '0');
    body[8] = ';';
    body[17] = ';';
    // Most significant byte first, so address 0x08010080 becomes "08010080".
    for (int i = 0; i < 4; ++i)
        asctohex(char(address >> (24 - 8 * i)), body + 2 * i);
    for (int i = 0; i < pageLength; ++i)
        asctohex(pageData[i], body + 18 + 2 * i);
    // The CRC covers the body with its own field still "00000000".
    const quint32 pageCrc = crc->CalcCRC(0, reinterpret_cast<const uchar *>(body), PageBodyLength);
    // Written into the field only after the CRC over the whole padded body is known.
    for (int i = 0; i < 4; ++i)
        asctohex(char(pageCrc >> (24 - 8 * i)), body + 9 + 2 * i);
    // The message is "prg ", the 274-character body and a newline: 279 characters.
    return QStringLiteral("prg ") + QString::fromLatin1(body, PageBodyLength) + QLatin1Char('\n');
}

void cFwUpdater::asctohex(char a, char *s)
{
    static const char digits[] = "0123456789abcdef";
    // The cast to uchar keeps a negative char from sign-extending; 0xA5 gives "a5", high nibble
    // first.
    s[0] = digits[(uchar(a) >> 4) & 0x0F];
    s[1] = digits[uchar(a) & 0x0F];
}

void cFwUpdater::enterPhase(Phase next, int timeout)
{
    phase = next;
    // Starting a running QTimer restarts it, so the previous phase's countdown is dropped.
    timer->start(timeout);
}

int cFwUpdater::pageNumber(quint32 bytes)
{
    // Rounds up: 0 bytes give 0, 1 to 128 give 1, 129 gives 2.
    return int((quint64(bytes) + PageSize - 1) / PageSize);
}

void cFwUpdater::fail(const QString &log, const QString &reason)
{
    qWarning().noquote() << log + QStringLiteral(", update failed");
    const bool bootloader = hexType == HexBootloader;
    // Phase goes idle and the timer stops before the notice, because a modal box runs an event
    // loop. Replies arriving meanwhile fail expects(), and a time-out returns at once, so fail
    // cannot run twice.
    phase = Idle;
    timer->stop();
    emit setProgressBar(0);

    const QString title = tr("Error");
    const QString text = bootloader ? tr("ERROR - Bootloader update failed!")
                                    : tr("ERROR - Application update failed!");
    if (failureNotice) {
        failureNotice(title, text, reason);
    } else {
        QMessageBox box(QMessageBox::Critical, title, text);
        box.setInformativeText(reason);
        box.exec();
    }
    // Only now: while the box is open the poll stays off and no answer is acted on.
    updateRunning = false;
    emit UpdateFinished();
}

const char *cFwUpdater::phaseName(Phase phase)
{
    switch (phase) {
    case Idle:
        return "idle";
    case AwaitingStart:
        return "waiting for the start answer";
    case AwaitingPageAck:
        return "waiting for a page acknowledgement";
    case AwaitingEnd:
        return "waiting for the end answer";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}
