/*
 * Builds the reflected CRC-32 lookup table at compile time and folds data through it one byte at a
 * time, starting from the caller's value.
 */
#include "cmycrc32.h"

namespace {

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> entries {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ cMyCRC32::Polynomial : value >> 1;
        entries[i] = value;
    }
    return entries;
}

constexpr std::array<quint32, 256> Crc32Table = makeTable();
static_assert(Crc32Table[1] == 0x77073096u, "not the reflected CRC-32 table");

} // namespace

cMyCRC32::cMyCRC32(QObject *parent)
    : QObject(parent)
    , table(Crc32Table)
{ }

quint32 cMyCRC32::CalcCRC(quint32 crc, const uchar *data, uint length) const
{
    for (uint i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}
