// The settings-file loader on arbitrary files: the file's lines as the loader reads them, and the
// replay of the lines it takes into a settings model that a device has told its identity, as the
// window replays them. Whatever a file holds, a load commands nothing: no line is sent, no
// question or notice is shown, and the model never takes a replayed line for the device's mode.
#include "ckmv7_settings.h"
#include "csettingsfile.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// What the connected device reported before the load: another unit's file keeps these.
const char *const DeviceReplies[] = {
        R"(limiter=*&settings={"mic_sensitivity":125,"mode":1})",
        R"(system=*&device={"factory_calibration":"94.0 dB","production_code":"M1","serial_number":"K1"})",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietMessages();
    static int argc = 1;
    static char name[] = "fuzz_settingsfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8 *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    int windows1252Lines = 0;
    const QStringList lines = cSettingsFile::decode(bytes, &windows1252Lines);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')), line.toUtf8());
    // A file as the program writes it reads back to the same bytes.
    if (windows1252Lines == 0 && !bytes.contains('\r') && !bytes.startsWith("\xef\xbb\xbf")
        && (bytes.isEmpty() || bytes.endsWith('\n')))
        FUZZ_CHECK(cSettingsFile::encode(lines) == bytes, bytes);

    cKMV7_Settings model;
    QStringList reached; // what a line from the device could have done
    model.setPromptHook([&reached](const PromptRequest &request) {
        reached << QStringLiteral("prompt ") + request.title;
        return false;
    });
    for (const char *reply : DeviceReplies)
        QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::DirectConnection,
                                  Q_ARG(QString, QString::fromLatin1(reply)));
    QObject::connect(&model, &cKMV7_Settings::TransmitMsg,
                     [&reached](const QString &line) { reached << line; });
    QObject::connect(&model, &cKMV7_Settings::InApplicationMode,
                     [&reached] { reached << QStringLiteral("InApplicationMode"); });
    QObject::connect(&model, &cKMV7_Settings::InBootloaderMode,
                     [&reached] { reached << QStringLiteral("InBootloaderMode"); });
    QObject::connect(&model, &cKMV7_Settings::FirmwareUpdateReply,
                     [&reached] { reached << QStringLiteral("FirmwareUpdateReply"); });

    cSettingsFile::SkippedLines skipped;
    const QStringList replayed = cSettingsFile::linesToReplay(lines, model, &skipped);
    for (const QString &line : replayed) {
        FUZZ_CHECK(line.size() <= cSettingsFile::MaxLineLength, line.toUtf8());
        const bool found = QMetaObject::invokeMethod(&model, "ProcessRestoredMsg",
                                                     Qt::DirectConnection, Q_ARG(QString, line));
        FUZZ_CHECK(found, QByteArray("ProcessRestoredMsg"));
        FUZZ_CHECK(reached.isEmpty(), line.toUtf8() + " -> " + reached.join(' ').toUtf8());
    }
    // Whatever the write-back check finds, it is not the load's to send.
    QMetaObject::invokeMethod(&model, "ProcessTimerExpired", Qt::DirectConnection);
    FUZZ_CHECK(reached.isEmpty(), "after the load -> " + reached.join(' ').toUtf8());
    return 0;
}
