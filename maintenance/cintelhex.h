#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// One run of contiguous memory of a firmware image; gaps and the tail of its last page are 0xFF.
struct IntelHexSegment
{
    quint32 startAddress = 0;
    qint32 pages = 0; // whole pages in data
    QByteArray data;
};

// Reads an Intel HEX file into segments whose data is filled up to whole pages, then hands the
// image out page by page. Every record is checked (hexadecimal digits, length against its byte
// count, checksum) and the file must end with an end-of-file record; a file that fails is refused
// as a whole: isValid() is false, the log and getErrorText() name the line, and the segments
// hold nothing to send.
//
// Records may come in any address order: each data byte lands at its own address, and the
// segments are laid out in address order once the whole file is read. A file whose records write
// one address twice is refused.
class cIntelHex : public QObject
{
    Q_OBJECT

public:
    // Record types of the format.
    enum RecordType {
        DataRecord = 0,
        EndOfFileRecord = 1,
        ExtendedSegmentAddressRecord = 2,
        StartSegmentAddressRecord = 3,
        ExtendedLinearAddressRecord = 4,
        StartLinearAddressRecord = 5
    };

    // ":" + count, address, type and checksum fields.
    static constexpr int MinimumRecordLength = 11;
    // The longest record line: 255 data bytes.
    static constexpr int MaximumRecordLength = MinimumRecordLength + 2 * 255;

    explicit cIntelHex(QObject *parent = nullptr);

    // Returns false only when the file cannot be opened; whether its content was usable is
    // isValid().
    bool ReadHexFile(const QString &fileName, int pageSize);
    // Selects the segment the page iterator walks; -1 (and no change) when there is none.
    int SelectSegment(int index);
    // The next page of the selected segment: its address and bytes, and its length (0 when nothing
    // is left). With nextSegment the iterator moves on to the following segment when the selected
    // one is used up.
    int NextPage(quint32 *address, const char **data, bool nextSegment);

    bool isValid() const { return valid; }
    // Why the last file was refused, with its line number, or why it could not be opened; empty
    // for a usable file.
    QString getErrorText() const { return errorTextIn(true); }
    const QList<IntelHexSegment> &getSegments() const { return segments; }
    qint32 getTotalPages() const { return totalPages; }
    qint32 getSelectedSegment() const { return selectedSegment; }

private:
    // The bytes of one data record and the line that held it.
    struct StoredRecord
    {
        QByteArray bytes;
        int line = 0;
    };

    // One record; false with the reason noted (refuse) when it is malformed.
    bool ParseLine(const QString &line);
    // Keeps the bytes of a data record at its address; false when it writes an address twice.
    bool StoreData(quint32 address, const QByteArray &bytes);
    // Lays the stored records out as segments, in address order.
    void BuildSegments();
    // Appends a record's bytes at its address behind what is laid out already.
    void Place(quint32 address, const QByteArray &bytes);
    void FillTo(quint32 address);
    // Fills the last segment with 0xFF up to a whole number of pages.
    void PadLastSegment();
    quint32 pageBase(quint32 address) const { return address & ~(pageSize - 1u); }
    void reset(int newPageSize);
    // Notes why the file is refused: a reason marked with QT_TR_NOOP and the texts of its
    // placeholders. Always false.
    bool refuse(const char *reason, const QStringList &arguments = {});
    // The reason with its line, in the user's language or, for the log, as written.
    QString errorTextIn(bool translated) const;

    QList<IntelHexSegment> segments;
    // The file's data records by address while it is read; records of no bytes apart, as they
    // write nothing but may still open a segment.
    QMap<quint32, StoredRecord> dataRecords;
    QVector<quint32> emptyRecords;
    int lineNumber = 0;
    quint32 upperBase = 0;
    quint32 segmentBase = 0;
    quint32 currentAddress = 0;
    quint32 pageSize = 0;
    qint32 totalPages = 0;
    qint32 selectedSegment = 0;
    qint32 pageOffset = 0;
    bool firstDataSeen = false;
    bool endOfFileSeen = false;
    bool valid = false;
    // Why the last file was refused: the reason and its placeholders, the line it was found in
    // (-1: none), or the file system's text when it could not be opened.
    const char *errorReason = nullptr;
    QStringList errorArguments;
    int errorLine = -1;
    QString openError;
};
