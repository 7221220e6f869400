// The settings-file loader on arbitrary files: the file's lines as the loader reads them, and the
// replay of the lines it takes into the settings model, as the window replays them. A replayed
// line is a single settings item: it never reaches the model's console handling and sends nothing.
#include "ckmv7_settings.h"
#include "csettingsfile.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QStringList>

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
    bool wasUtf8 = false;
    const QStringList lines = cSettingsFile::decode(bytes, &wasUtf8);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')), line.toUtf8());
    // A file as the program writes it reads back to the same bytes.
    if (wasUtf8 && !bytes.contains('\r') && (bytes.isEmpty() || bytes.endsWith('\n')))
        FUZZ_CHECK(cSettingsFile::encode(lines) == bytes, bytes);

    cKMV7_Settings model;
    model.setPromptHook([](const PromptRequest &) { return false; });
    QStringList reached; // what a line from the device could have done
    QObject::connect(&model, &cKMV7_Settings::TransmitMsg,
                     [&reached](const QString &line) { reached << line; });
    QObject::connect(&model, &cKMV7_Settings::InApplicationMode,
                     [&reached] { reached << QStringLiteral("InApplicationMode"); });
    QObject::connect(&model, &cKMV7_Settings::InBootloaderMode,
                     [&reached] { reached << QStringLiteral("InBootloaderMode"); });
    QObject::connect(&model, &cKMV7_Settings::FirmwareUpdateReply,
                     [&reached] { reached << QStringLiteral("FirmwareUpdateReply"); });
    for (const QString &line : lines) {
        if (cSettingsFile::classify(line) != cSettingsFile::Replay)
            continue;
        const bool found = QMetaObject::invokeMethod(&model, "ProcessRestoredMsg",
                                                     Qt::DirectConnection, Q_ARG(QString, line));
        FUZZ_CHECK(found, QByteArray("ProcessRestoredMsg"));
        FUZZ_CHECK(reached.isEmpty(), line.toUtf8() + " -> " + reached.join(' ').toUtf8());
    }
    return 0;
}
