// The settings model's reply dispatch on arbitrary received text, one line at a time as a link
// hands lines on, followed by a write-back of whatever the lines changed. A second write-back
// right after the first must find nothing left to send.
#include "ckmv7_settings.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

void invoke(cKMV7_Settings &model, const char *slot)
{
    const bool found = QMetaObject::invokeMethod(&model, slot, Qt::DirectConnection);
    FUZZ_CHECK(found, QByteArray(slot));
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
    for (const QByteArray &line : lines) {
        const bool found =
                QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::DirectConnection,
                                          Q_ARG(QString, QString::fromUtf8(line)));
        FUZZ_CHECK(found, QByteArray("ProcessReceivedMsg"));
    }

    invoke(model, "ProcessTimerExpired");
    invoke(model, "SaveTimerExpired");
    sent.clear();
    invoke(model, "ProcessTimerExpired");
    invoke(model, "SaveTimerExpired");
    FUZZ_CHECK(sent.isEmpty(), sent.join(QLatin1String(" | ")).toUtf8());
    return 0;
}
