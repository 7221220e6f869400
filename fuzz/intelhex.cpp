// The Intel HEX reader on arbitrary files, read with the firmware updater's page size, followed by
// the page walk the updater makes over a usable image.
#include "cfwupdater.h"
#include "cintelhex.h"
#include "cmycrc32.h"
#include "fuzzsupport.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader takes a file name: the input goes into one in-memory file, rewritten for each input,
// so that nothing is written to disk.
int gFile = -1;
QString gFileName;

void failCall(const char *what)
{
    std::perror(what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietMessages();
    gFile = memfd_create("fuzz_intelhex.hex", MFD_CLOEXEC);
    if (gFile < 0)
        failCall("memfd_create");
    gFileName = QStringLiteral("/proc/self/fd/%1").arg(gFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8 *data, size_t size)
{
    if (ftruncate(gFile, 0) != 0)
        failCall("ftruncate");
    if (size > 0 && pwrite(gFile, data, size, 0) != ssize_t(size))
        failCall("pwrite");

    constexpr int PageSize = cFwUpdater::PageSize;
    cIntelHex hex;
    FUZZ_CHECK(hex.ReadHexFile(gFileName, PageSize), QByteArray("the file did not open"));
    if (hex.isValid())
        FUZZ_CHECK(hex.getErrorText().isEmpty(), hex.getErrorText().toUtf8());
    else
        FUZZ_CHECK(!hex.getErrorText().isEmpty(), QByteArray("refused without a reason"));

    qint64 bytes = 0;
    qint32 pages = 0;
    for (const IntelHexSegment &segment : hex.getSegments()) {
        bytes += segment.data.size();
        pages += segment.pages;
        FUZZ_CHECK(segment.pages == segment.data.size() / PageSize,
                   QByteArray::number(segment.pages));
    }
    FUZZ_CHECK(pages == hex.getTotalPages(), QByteArray::number(hex.getTotalPages()));
    if (!hex.isValid())
        FUZZ_CHECK(bytes == 0, QByteArray("a refused file left bytes to send"));

    // Every byte of every segment comes out once, in pages of at most the page size; the CRC
    // reads each page as the updater does.
    const cMyCRC32 crc;
    quint32 checksum = 0;
    const QList<IntelHexSegment> &segments = hex.getSegments();
    for (int index = 0; index < segments.size(); ++index) {
        FUZZ_CHECK(hex.SelectSegment(index) == index, QByteArray::number(index));
        const qint64 segmentBytes = segments.at(index).data.size();
        qint64 walked = 0;
        quint32 address = 0;
        const char *page = nullptr;
        while (const int length = hex.NextPage(&address, &page, false)) {
            FUZZ_CHECK(length > 0 && length <= PageSize, QByteArray::number(length));
            checksum = crc.CalcCRC(checksum, reinterpret_cast<const uchar *>(page), uint(length));
            walked += length;
            FUZZ_CHECK(walked <= segmentBytes, QByteArray::number(walked));
        }
        FUZZ_CHECK(walked == segmentBytes,
                   QByteArray::number(walked) + " of " + QByteArray::number(segmentBytes));
    }
    return 0;
}
