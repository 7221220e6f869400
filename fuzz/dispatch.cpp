// The settings model's reply dispatch on arbitrary received text, one line at a time as a link
// hands lines on. Then every group the write-back sends is edited once, as the pages do, and
// written back: each line must fit the links, and a second write-back right after the first must
// find nothing left to send.
#include "ckmv7_settings.h"
#include "deviceprotocol.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Calls a slot by name with Q_ARG arguments.
template<typename... Args>
void call(cKMV7_Settings &model, const char *slot, Args... arguments)
{
    const bool found = QMetaObject::invokeMethod(&model, slot, Qt::DirectConnection, arguments...);
    FUZZ_CHECK(found, QByteArray(slot));
}

// One edit of each group, made into whatever the received lines left in it.
void editEveryGroup(cKMV7_Settings &model)
{
    call(model, "setMode", Q_ARG(int, 1));
    call(model, "setMaximumLevelA", Q_ARG(int, 95));
    call(model, "setMicGain", Q_ARG(int, 1));
    call(model, "setLcdTopLeft", Q_ARG(int, 3));
    call(model, "setLeq1MaxLevel", Q_ARG(int, 101));
    call(model, "setType", Q_ARG(int, 1));
    call(model, "setTimeSlotTimeStamp", Q_ARG(int, 80000), Q_ARG(int, 0), Q_ARG(int, 0));
    call(model, "setBypassName", Q_ARG(QString, QStringLiteral("edited")), Q_ARG(int, 0));
    call(model, "setUseDst", Q_ARG(int, 1));
    model.systemDevice().insert(QStringLiteral("serial_number"), QStringLiteral("KMV7-999999"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietMessages();
    // The model's timers need an application; they never run, as no event loop does.
    static int argc = 1;
    static char name[] = "fuzz_dispatch";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8 *data, size_t size)
{
    cKMV7_Settings model;
    // Nobody is there to answer: every question is declined at once.
    model.setPromptHook([](const PromptRequest &) { return false; });
    QStringList sent;
    QObject::connect(&model, &cKMV7_Settings::TransmitMsg,
                     [&sent](const QString &line) { sent << line; });

    const QList<QByteArray> lines = FuzzSupport::bytes(data, size).split('\n');
    for (const QByteArray &line : lines)
        call(model, "ProcessReceivedMsg", Q_ARG(QString, QString::fromUtf8(line)));

    editEveryGroup(model);
    sent.clear();
    call(model, "ProcessTimerExpired");
    call(model, "SaveTimerExpired");
    for (const QString &line : qAsConst(sent))
        FUZZ_CHECK(line.size() <= DeviceProtocol::MaxMessageLength, line.toUtf8());

    sent.clear();
    call(model, "ProcessTimerExpired");
    call(model, "SaveTimerExpired");
    FUZZ_CHECK(sent.isEmpty(), sent.join(QLatin1String(" | ")).toUtf8());
    return 0;
}
