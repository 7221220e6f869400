/*
 * Reads an Intel HEX file line by line and checks each record: its digits, its length against its
 * byte count, and its checksum. Data records are collected by absolute address in a map, and a
 * write to any address already written refuses the file. Once the end-of-file record is read,
 * BuildSegments walks the map in address order. Place and FillTo then append the bytes to
 * segments, padding with 0xFF, and PadLastSegment rounds the last one up to whole pages.
 * SelectSegment and NextPage then hand the image out page by page, and errorTextIn assembles the
 * reason for a refusal.
 */
#include "cintelhex.h"

#include "cuserfile.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// Accepts only the ASCII digits and the letters a–f in either case.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The value of the hexadecimal field of `width` digits at `pos`; the digits are checked already.
uint field(const QString &line, int pos, int width)
{
    return line.midRef(pos, width).toUInt(nullptr, 16);
}

} // namespace

cIntelHex::cIntelHex(QObject *parent)
    : QObject(parent)
{
    // The list always holds at least one segment, because Place, FillTo and PadLastSegment all
    // work on segments.last().
    segments.append(IntelHexSegment());
}

// Called at the start of every read, so nothing is left over from a previous file, including its
// error text.
void cIntelHex::reset(int newPageSize)
{
    firstDataSeen = false;
    endOfFileSeen = false;
    valid = false;
    errorReason = nullptr;
    errorArguments.clear();
    errorLine = -1;
    openError.clear();
    upperBase = 0;
    segmentBase = 0;
    currentAddress = 0;
    totalPages = 0;
    selectedSegment = 0;
    pageOffset = 0;
    pageSize = quint32(newPageSize);
    segments.clear();
    segments.append(IntelHexSegment());
    dataRecords.clear();
    emptyRecords.clear();
    lineNumber = 0;
}

// Always returns false, so a check can end with `return refuse(...)`.
bool cIntelHex::refuse(const char *reason, const QStringList &arguments)
{
    errorReason = reason;
    errorArguments = arguments;
    return false;
}

QString cIntelHex::errorTextIn(bool translated) const
{
    if (!errorReason)
        return openError;
    QString reason = translated ? tr(errorReason) : QString::fromLatin1(errorReason);
    // Each arg() fills the lowest-numbered placeholder left, so the arguments are used in order:
    // {"15", "3", "17"} turns "%1 characters, … %2 needs %3" into "15 characters, … 3 needs 17".
    for (const QString &argument : errorArguments)
        reason = reason.arg(argument);
    if (errorLine < 0)
        return reason;
    const QString lineText = translated ? tr("line %1: %2") : QStringLiteral("line %1: %2");
    return lineText.arg(QString::number(errorLine), reason);
}

bool cIntelHex::ReadHexFile(const QString &fileName, int newPageSize)
{
    reset(newPageSize);
    // pageBase masks with pageSize - 1, so only a power of two works. 256 & 255 is 0 and passes;
    // 384 & 383 is 256 and is refused.
    if (newPageSize <= 0 || (newPageSize & (newPageSize - 1)) != 0) {
        qWarning() << "cIntelHex::ReadHexFile -> page size" << newPageSize
                   << "is not a power of two";
        return false;
    }

    // Only a regular file is opened: opening a named pipe would hold the caller until some other
    // program writes to it, and a device may never end.
    const char *refused = cUserFile::refusal(fileName);
    if (refused)
        qWarning().noquote() << QStringLiteral("cIntelHex::ReadHexFile -> %1 is not opened: %2")
                                        .arg(fileName, QLatin1String(refused));
    QFile file(fileName);
    if (refused || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "IntelHex-> Can't open hex file";
        openError = refused ? cUserFile::tr(refused) : file.errorString();
        return false;
    }

    // Room for the longest record, its line end, and one more byte to notice a longer line.
    constexpr qint64 ReadLimit = MaximumRecordLength + 3;
    bool ok = true;
    // Reading stops at the end-of-file record, so any lines after it are never looked at.
    while (ok && !endOfFileSeen && !file.atEnd()) {
        QByteArray raw = file.readLine(ReadLimit);
        ++lineNumber;
        // A line that was cut off without '\n' while the file goes on was longer than the read
        // limit. The last line of a file may lack '\n', because atEnd() is then true.
        if (!raw.endsWith('\n') && !file.atEnd()) {
            if (!raw.startsWith(':')) {
                // Only records have a length limit; any other line is skipped, however long.
                while (!raw.endsWith('\n') && !file.atEnd())
                    raw = file.readLine(ReadLimit);
                continue;
            }
            ok = refuse(QT_TR_NOOP("the line is too long"));
            errorLine = lineNumber;
            break;
        }
        // Strips the trailing "\r\n" or "\n" and any trailing blanks, so the length check in
        // ParseLine sees only the record itself.
        while (!raw.isEmpty() && QChar::isSpace(uchar(raw.back())))
            raw.chop(1);
        if (!raw.startsWith(':'))
            continue;
        if (!ParseLine(QString::fromLatin1(raw))) {
            errorLine = lineNumber;
            ok = false;
        }
    }
    file.close();

    if (ok && !endOfFileSeen) {
        ok = refuse(QT_TR_NOOP("the file ends without an end-of-file record"));
        errorLine = lineNumber;
    }
    if (!ok) {
        qWarning().noquote() << QStringLiteral("cIntelHex::ReadHexFile -> %1 refused, %2")
                                        .arg(fileName, errorTextIn(false));
        dataRecords.clear();
        emptyRecords.clear();
        // The file could be read, so the result is true; valid stays false. Dropping the records
        // leaves only the empty segment from reset, and totalPages stays 0.
        return true;
    }

    BuildSegments();
    for (IntelHexSegment &segment : segments) {
        // Integer division counts whole pages only, and any remainder is not counted.
        segment.pages = qint32(quint32(segment.data.size()) / pageSize);
        totalPages += segment.pages;
    }
    valid = true;
    return true;
}

bool cIntelHex::ParseLine(const QString &line)
{
    const int length = line.size();
    if (length < MinimumRecordLength)
        return refuse(QT_TR_NOOP("the record is too short"));
    // Character 0 is the ':' that ReadHexFile has already checked.
    for (int i = 1; i < length; ++i) {
        if (!isHexDigit(line.at(i)))
            return refuse(QT_TR_NOOP("character %1 is not a hexadecimal digit"),
                          {QString::number(i + 1)});
    }
    const int count = int(field(line, 1, 2));
    if (length != MinimumRecordLength + 2 * count)
        return refuse(QT_TR_NOOP("the record has %1 characters, its byte count %2 needs %3"),
                      {QString::number(length), QString::number(count),
                       QString::number(MinimumRecordLength + 2 * count)});
    // The sum of every byte, the checksum included, must be 0 modulo 256. For ":0300300002337A1E"
    // the bytes before the checksum add up to 0xE2, and 0xE2 + 0x1E = 0x100, which wraps to 0.
    quint8 sum = 0;
    for (int pos = 1; pos < length; pos += 2)
        sum += quint8(field(line, pos, 2));
    if (sum != 0)
        return refuse(QT_TR_NOOP("the checksum does not match"));

    const quint32 recordAddress = field(line, 3, 4);
    switch (field(line, 7, 2)) {
    case DataRecord:
        // The data address is the record's 16-bit offset plus both extended bases. After a segment
        // record of 0x1000, an offset of 0x0030 gives 0x10030.
        return StoreData(segmentBase + upperBase + recordAddress,
                         QByteArray::fromHex(line.midRef(9, 2 * count).toLatin1()));
    case EndOfFileRecord:
        endOfFileSeen = true;
        break;
    case ExtendedSegmentAddressRecord:
        if (count != 2)
            return refuse(QT_TR_NOOP("an address record must hold 2 bytes"));
        segmentBase = field(line, 9, 4) * 16u;
        break;
    case ExtendedLinearAddressRecord:
        if (count != 2)
            return refuse(QT_TR_NOOP("an address record must hold 2 bytes"));
        upperBase = field(line, 9, 4) << 16;
        break;
    default: // start addresses and unknown types carry nothing for the image
        break;
    }
    return true;
}

bool cIntelHex::StoreData(quint32 address, const QByteArray &bytes)
{
    // A record with no bytes can share its address with a data record, so it is kept in a separate
    // list instead of in the map.
    if (bytes.isEmpty()) {
        emptyRecords.append(address);
        return true;
    }
    const quint64 end = quint64(address) + quint64(bytes.size());
    // A record may end exactly at 2^32 (its last byte at 0xFFFFFFFF), so the comparison is done in
    // 64 bits.
    if (end > quint64(0xFFFFFFFFu) + 1u)
        return refuse(QT_TR_NOOP("the record runs past the end of the address space"));

    // The stored records never overlap, so only the neighbours on either side can.
    const auto next = dataRecords.lowerBound(address);
    quint32 twice = 0;
    int earlierLine = 0;
    if (next != dataRecords.end() && quint64(next.key()) < end) {
        twice = next.key();
        earlierLine = next->line;
    }
    if (next != dataRecords.begin()) {
        const auto previous = std::prev(next);
        // The record before overlaps if it reaches past the new address. A stored 16 bytes at
        // 0x100 end at 0x110, so a new record at 0x108 is refused, with 0x108 reported.
        if (quint64(previous.key()) + quint64(previous->bytes.size()) > address) {
            twice = address;
            earlierLine = previous->line;
        }
    }
    // Line numbers start at 1, so an earlierLine of 0 means neither neighbour overlaps.
    if (earlierLine != 0)
        return refuse(QT_TR_NOOP("address 0x%1 is written a second time, line %2 wrote it"),
                      {QString::number(twice, 16), QString::number(earlierLine)});
    dataRecords.insert(address, StoredRecord {bytes, lineNumber});
    return true;
}

void cIntelHex::BuildSegments()
{
    std::sort(emptyRecords.begin(), emptyRecords.end());
    auto empty = emptyRecords.cbegin();
    for (auto record = dataRecords.cbegin(); record != dataRecords.cend(); ++record) {
        // Empty records merge in by address. One at the same address as a data record comes after
        // it, so Place sees it inside that data and skips it.
        for (; empty != emptyRecords.cend() && *empty < record.key(); ++empty)
            Place(*empty, QByteArray());
        Place(record.key(), record->bytes);
    }
    for (; empty != emptyRecords.cend(); ++empty)
        Place(*empty, QByteArray());
    PadLastSegment();
    // The records are now copied into the segments and are no longer needed.
    dataRecords.clear();
    emptyRecords.clear();
}

void cIntelHex::Place(quint32 address, const QByteArray &bytes)
{
    const IntelHexSegment &last = segments.last();
    if (!firstDataSeen) {
        firstDataSeen = true;
        currentAddress = address;
        segments.last().startAddress = address;
    } else if (address < quint64(last.startAddress) + quint64(last.data.size())) {
        // Only a record of no bytes inside data laid out already: it writes nothing.
        return;
    }
    // The address is never below the end of the last segment here, because stored data records do
    // not overlap and both lists are in address order.
    FillTo(address);
    currentAddress += quint32(bytes.size());
    segments.last().data.append(bytes);
}

void cIntelHex::FillTo(quint32 address)
{
    if (currentAddress == address)
        return;

    // Complete the current page, but no further than the target.
    const quint32 pageEnd = pageBase(currentAddress + pageSize - 1u);
    if (currentAddress < address && currentAddress < pageEnd) {
        const quint32 fill = qMin(address, pageEnd) - currentAddress;
        segments.last().data.append(int(fill), '\xFF');
        currentAddress += fill;
    }

    // A gap of a page or more opens a new segment on the page boundary.
    if (address - currentAddress >= pageSize) {
        IntelHexSegment segment;
        segment.startAddress = pageBase(address);
        segments.append(segment);
        currentAddress = segment.startAddress;
    }

    if (currentAddress < address) {
        segments.last().data.append(int(address - currentAddress), '\xFF');
        currentAddress = address;
    }
}

void cIntelHex::PadLastSegment()
{
    QByteArray &data = segments.last().data;
    // With pageSize 256, a segment of 600 bytes has a rest of 88 and gets 168 bytes of 0xFF,
    // making 768.
    const int rest = int(quint32(data.size()) % pageSize);
    if (rest != 0)
        data.append(int(pageSize) - rest, '\xFF');
}

int cIntelHex::SelectSegment(int index)
{
    if (index < 0 || index >= segments.size())
        return -1;
    selectedSegment = index;
    // Reading restarts at the first page of the chosen segment.
    pageOffset = 0;
    return index;
}

int cIntelHex::NextPage(quint32 *address, const char **data, bool nextSegment)
{
    qint32 remaining = segments.at(selectedSegment).data.size() - pageOffset;
    // The iterator moves on only when the selected segment is fully used. Otherwise a length of 0
    // is returned, with the address and pointer at the segment's end.
    if (remaining == 0 && nextSegment && selectedSegment + 1 < segments.size()) {
        ++selectedSegment;
        pageOffset = 0;
        remaining = segments.at(selectedSegment).data.size();
    }
    const IntelHexSegment &segment = segments.at(selectedSegment);
    *address = segment.startAddress + quint32(pageOffset);
    *data = segment.data.constData() + pageOffset;
    // With pageSize 256, a 600-byte segment gives lengths 256, 256 and 88, then 0.
    const qint32 length = qMin(remaining, qint32(pageSize));
    pageOffset += length;
    return length;
}
