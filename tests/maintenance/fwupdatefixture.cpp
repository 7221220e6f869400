/*
 * Gives the firmware update tests the main window's side of an update: it wires the settings
 * model's reply signals to the updater by string signature, picks the message a running update
 * sends when the device reports each mode, and builds the hex image lines. The two mode steps
 * depend only on the image type the updater holds. Both return empty for any other type.
 */
#include "fwupdatefixture.h"

#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "hexfixture.h"
#include "logcapture.h"

namespace FwUpdateFixture {

bool connectReplies(cKMV7_Settings &model, cFwUpdater &updater)
{
    // Collects Qt's warnings while wiring, because a mismatched string signature only shows up as
    // a connect warning.
    LogCapture log;
    const char *replies[][2] = {
            {SIGNAL(StartAppUpdateReply(bool)), SLOT(ReplyStartAppUpdate(bool))},
            {SIGNAL(EndAppUpdateReply(bool)), SLOT(ReplyEndAppUpdate(bool))},
            {SIGNAL(StartBlUpdateReply(bool)), SLOT(ReplyStartBlUpdate(bool))},
            {SIGNAL(EndBlUpdateReply(bool)), SLOT(ReplyEndBlUpdate(bool))},
            {SIGNAL(FirmwareUpdateReply(QString)), SLOT(ReplyPrg(QString))},
    };
    bool connected = true;
    for (const auto &pair : replies)
        connected = QObject::connect(&model, pair[0], &updater, pair[1]) && connected;
    return connected && log.matching(QStringLiteral("QObject::connect")).isEmpty();
}

QString applicationModeStep(const cFwUpdater &updater)
{
    switch (updater.getHexFileType()) {
    case cFwUpdater::HexApplication:
        return QStringLiteral("rebootstay\n");
    case cFwUpdater::HexBootloader:
        return QStringLiteral("prg BL_START\n");
    default:
        return QString();
    }
}

QString bootloaderModeStep(const cFwUpdater &updater)
{
    switch (updater.getHexFileType()) {
    case cFwUpdater::HexApplication:
        return QStringLiteral("prg AP_START\n");
    case cFwUpdater::HexBootloader:
        return QStringLiteral("reboot\n");
    default:
        return QString();
    }
}

QStringList imageLines(bool application, const QByteArray &image)
{
    using namespace HexFixture;
    QStringList lines;
    // An application image gets a 0x100-byte bootloader segment first: one linear base record and
    // eight 32-byte data records.
    if (application)
        lines << dataRecords(cFwUpdater::BootloaderAddress, pattern(0x100, 1), 32);
    lines << dataRecords(
            application ? cFwUpdater::ApplicationAddress : cFwUpdater::BootloaderAddress, image, 32)
          << endOfFile();
    return lines;
}

} // namespace FwUpdateFixture
