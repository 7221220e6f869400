/*
 * Builds Intel HEX text for the tests. The record function assembles the count, big-endian
 * address, type, data and checksum. The data records function splits a 32-bit range into records
 * and adds extended linear address records. The file writer puts the lines on disk.
 */
#include "hexfixture.h"

#include <QFile>

namespace HexFixture {

QString record(int type, quint16 address, const QByteArray &data)
{
    QByteArray bytes;
    // The count is one byte, so data must stay within 255 bytes.
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (char b : bytes)
        sum += quint8(b);
    // The checksum makes all bytes sum to zero mod 256. For the end-of-file bytes 00 00 00 01 the
    // sum is 1, which gives FF.
    bytes.append(char(quint8(0x100 - sum)));
    return QLatin1Char(':') + QString::fromLatin1(bytes.toHex().toUpper());
}

QString linearBase(quint16 upper)
{
    // The upper half becomes two big-endian bytes: 0x801 gives "0801", which gives 08 01.
    return record(4, 0, QByteArray::fromHex(QByteArray::number(upper, 16).rightJustified(4, '0')));
}

QString endOfFile()
{
    return QStringLiteral(":00000001FF");
}

QStringList dataRecords(quint32 address, const QByteArray &data, int perRecord)
{
    QStringList lines;
    bool first = true;
    quint32 upper = 0;
    int offset = 0;
    while (offset < data.size()) {
        const quint32 at = address + quint32(offset);
        if (first || (at >> 16) != upper) {
            upper = at >> 16;
            lines << linearBase(quint16(upper));
            first = false;
        }
        // A record never crosses a 64 KiB boundary.
        const int room = int(0x10000 - (at & 0xFFFF));
        const int length = qMin(qMin(perRecord, data.size() - offset), room);
        lines << record(0, quint16(at & 0xFFFF), data.mid(offset, length));
        offset += length;
    }
    return lines;
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 13 + 1) % 251);
    return bytes;
}

QString writeFile(const QString &dir, const QString &name, const QStringList &lines)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    // An empty path means the file could not be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    for (const QString &line : lines)
        file.write(line.toLatin1() + '\n');
    return path;
}

} // namespace HexFixture
