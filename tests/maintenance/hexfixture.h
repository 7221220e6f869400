#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Small Intel HEX files for the tests, built independently of the reader under test.
namespace HexFixture {

// One record line with its checksum.
QString record(int type, quint16 address, const QByteArray &data);
// An extended linear address record.
QString linearBase(quint16 upper);
QString endOfFile();
// Data records for `data` at the 32-bit `address`, `perRecord` bytes each, with an extended
// linear address record whenever the upper half of the address changes (also at the start).
QStringList dataRecords(quint32 address, const QByteArray &data, int perRecord = 16);
// Bytes that differ from one position to the next and from 0xFF.
QByteArray pattern(int size, int seed = 0);
// Writes the lines, each ended by "\n", and returns the path.
QString writeFile(const QString &dir, const QString &name, const QStringList &lines);

} // namespace HexFixture
