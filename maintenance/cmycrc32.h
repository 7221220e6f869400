#pragma once

#include <QObject>

#include <array>

// Table-driven CRC-32 (reflected, polynomial 0xEDB88320) that protects each firmware page message.
// CalcCRC applies no start value and no final inversion of its own: with 0xFFFFFFFF in and the
// result inverted it is the CRC-32 of zlib and Ethernet; the firmware pages use 0 in, as it is.
class cMyCRC32 : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 Polynomial = 0xEDB88320u;

    explicit cMyCRC32(QObject *parent = nullptr);

    quint32 CalcCRC(quint32 crc, const uchar *data, uint length) const;

private:
    std::array<quint32, 256> table;
};
