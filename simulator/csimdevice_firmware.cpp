// The device's side of a firmware update: start and end words, page checks and the flash.
//
// An application update runs in the bootloader ("prg AP_START", pages, "prg AP_END"), a
// bootloader update in the application ("prg BL_START", pages, "prg BL_END"). Each page is
// answered by one line that begins with "prg" and the page address and ends in "ok" or names
// what was wrong ("error: crc", "error: address", ...).
#include "csimdevice.h"

namespace {

// The CRC's eight hex digits follow the eight-digit address and a separator, and the data follows
// the CRC and a second separator, so the data starts at 9 + 8 + 1 = 18.
constexpr int CrcFieldStart = 9;
constexpr int CrcFieldLength = 8;
constexpr int DataStart = 18;

// Accepts only 0-9, a-f and A-F; an empty string passes, since no character fails.
bool isHex(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    return true;
}

} // namespace

// Hashes the page text with its CRC field set to eight '0' characters, so the checksum can travel
// inside the text it covers: "0000c000;1a2b3c4d;…" is hashed as "0000c000;00000000;…". Bits are
// taken low first, the register starts at zero and is returned without inversion, and text shorter
// than 17 bytes is hashed unchanged.
quint32 cSimDevice::pageCrc(const QByteArray &body)
{
    QByteArray text = body;
    if (text.size() >= CrcFieldStart + CrcFieldLength)
        text.replace(CrcFieldStart, CrcFieldLength, QByteArray(CrcFieldLength, '0'));
    quint32 crc = 0;
    for (const char byte : qAsConst(text)) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Any word besides the four start and end words is taken as a page body. With the no-ok knob set,
// start and end answer failed without erasing anything or changing the session.
QString cSimDevice::firmwareMessage(const QString &argument)
{
    const QString word = argument.trimmed();
    if (word == QLatin1String("AP_START") || word == QLatin1String("BL_START")) {
        const bool application = word == QLatin1String("AP_START");
        // The part being replaced must not be the one that is running.
        if (mMode != (application ? BootloaderMode : ApplicationMode))
            return updateAck(word, false, QStringLiteral("wrong mode"));
        if (mUpdateAckWithoutOk)
            return updateAck(word, false, {});
        if (application) {
            // The application counts as invalid from here until a matching AP_END.
            erase(ApplicationStart, ApplicationEnd);
            mApplicationValid = false;
        } else {
            erase(BootloaderStart, BootloaderEnd);
        }
        mSession = application ? ApplicationUpdate : BootloaderUpdate;
        return updateAck(word, true, {});
    }
    if (word == QLatin1String("AP_END") || word == QLatin1String("BL_END")) {
        // AP_END during a bootloader update, or any end word with no update running, is refused.
        const UpdateSession expected =
                word == QLatin1String("AP_END") ? ApplicationUpdate : BootloaderUpdate;
        if (mSession != expected)
            return updateAck(word, false, QStringLiteral("no update running"));
        if (mUpdateAckWithoutOk)
            return updateAck(word, false, {});
        if (expected == ApplicationUpdate)
            mApplicationValid = true;
        if (!mImageRevision.isEmpty())
            (expected == ApplicationUpdate ? mApplicationRevision : mBootloaderRevision) =
                    mImageRevision;
        mSession = NoUpdate;
        return updateAck(word, true, {});
    }
    return firmwarePage(word);
}

// Gives "prg AP_START ok", "prg BL_START failed" or "prg AP_END failed: no update running".
QString cSimDevice::updateAck(const QString &word, bool accepted, const QString &reason)
{
    if (accepted)
        return QStringLiteral("prg %1 ok").arg(word);
    return reason.isEmpty() ? QStringLiteral("prg %1 failed").arg(word)
                            : QStringLiteral("prg %1 failed: %2").arg(word, reason);
}

// address (8 hex digits) ";" CRC (8 hex digits) ";" 128 data bytes as 256 hex digits.
QString cSimDevice::firmwarePage(const QString &body)
{
    // Format is checked first, so a malformed line is answered without its address; the session,
    // the CRC and the address are checked next, in that order.
    if (body.size() != PageBodyLength || body.at(8) != QLatin1Char(';')
        || body.at(17) != QLatin1Char(';') || !isHex(body.left(8))
        || !isHex(body.mid(CrcFieldStart, CrcFieldLength)) || !isHex(body.mid(DataStart)))
        return QStringLiteral("prg error: page format");
    const QString where = body.left(8);
    const quint32 address = where.toUInt(nullptr, 16);
    const quint32 crc = body.mid(CrcFieldStart, CrcFieldLength).toUInt(nullptr, 16);
    if (mSession == NoUpdate)
        return QStringLiteral("prg %1 error: no update running").arg(where);
    if (crc != pageCrc(body.toLatin1()))
        return QStringLiteral("prg %1 error: crc").arg(where);
    const quint32 start = mSession == ApplicationUpdate ? ApplicationStart : BootloaderStart;
    const quint32 end = mSession == ApplicationUpdate ? ApplicationEnd : BootloaderEnd;
    // The page must be aligned to PageSize and lie wholly inside the region being updated.
    if (address % PageSize != 0 || address < start || address > end - PageSize)
        return QStringLiteral("prg %1 error: address").arg(where);
    // Writing to an address that already holds a page replaces it.
    mFlash.insert(address, QByteArray::fromHex(body.mid(DataStart).toLatin1()));
    ++mPagesWritten;
    return QStringLiteral("prg %1 ok").arg(where);
}

// Removes stored pages at addresses in [start, end), walking the address-ordered map from the
// first key not below start.
void cSimDevice::erase(quint32 start, quint32 end)
{
    auto it = mFlash.lowerBound(start);
    while (it != mFlash.end() && it.key() < end)
        it = mFlash.erase(it);
}

QByteArray cSimDevice::flash(quint32 address, int length) const
{
    // Bytes that no stored page covers read as 0xFF; a negative length gives an empty array.
    QByteArray bytes(qMax(0, length), char(0xFF));
    const quint64 stop = quint64(address) + quint64(bytes.size());
    // Copies only the part of each stored page that falls inside the range. stop is kept in 64
    // bits so the end of the range cannot wrap.
    for (quint64 page = address - address % PageSize; page < stop; page += PageSize) {
        const auto it = mFlash.constFind(quint32(page));
        if (it == mFlash.constEnd())
            continue;
        for (int i = 0; i < PageSize; ++i) {
            const quint64 at = page + quint64(i);
            if (at >= address && at < stop)
                bytes[int(at - address)] = it.value().at(i);
        }
    }
    return bytes;
}
