#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: quiet diagnostics and a failed check that the fuzzer counts as a
// crash, so that it keeps the input that caused it.
namespace FuzzSupport {

// The code under test logs every refused input; at thousands of inputs a second that output
// would drown the fuzzer's own. Only a fatal message is kept, and it ends the run as Qt's would.
inline void quietMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtFatalMsg)
            return;
        std::fprintf(stderr, "fatal: %s\n", qPrintable(text));
        std::abort();
    });
}

[[noreturn]] inline void fail(const char *file, int line, const char *check,
                              const QByteArray &detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, check);
    if (!detail.isEmpty())
        std::fprintf(stderr, "    %s\n", detail.constData());
    std::abort();
}

inline QByteArray bytes(const quint8 *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

} // namespace FuzzSupport

// Ends the run as a crash when `condition` is false; `detail` (a QByteArray) says what was seen.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzSupport::fail(__FILE__, __LINE__, #condition, (detail));                           \
    } while (false)
