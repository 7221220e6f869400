/*
 * Records slot calls through Qt's signal-spy hook. The constructor makes itself the single active
 * recorder and registers a callback set with only slotBegin set; the destructor unregisters it.
 * slotBegin formats each slot started in the main thread on a watched receiver as
 * "name.method(args)" and appends it to mCalls; matching then filters those texts by prefix.
 */
#include "slotrecorder.h"

#include <QCoreApplication>
#include <QDate>
#include <QMetaMethod>
#include <QThread>
#include <QVariant>

// Qt's hook for signal and slot tracing, as QtTest's signal dumper uses it (exported by QtCore,
// declared in its private headers).
struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace {

// Shared with the static slotBegin, which has no object of its own to reach the recorder through.
SlotRecorder *activeRecorder = nullptr;
QSignalSpyCallbackSet callbacks = {nullptr, nullptr, nullptr, nullptr};

QString receiverName(const QObject *receiver)
{
    return receiver->objectName().isEmpty()
            ? QString::fromLatin1(receiver->metaObject()->className())
            : receiver->objectName();
}

// Turns one argument into text by its meta-type id: int 5 gives "5", the string abc gives
// "\"abc\"", and an unlisted non-enum type gives "?".
QString argumentText(int type, const void *data)
{
    switch (type) {
    case QMetaType::Int:
        return QString::number(*static_cast<const int *>(data));
    case QMetaType::Bool:
        return *static_cast<const bool *>(data) ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(*static_cast<const double *>(data));
    case QMetaType::QString:
        return QLatin1Char('"') + *static_cast<const QString *>(data) + QLatin1Char('"');
    case QMetaType::QDate:
        return static_cast<const QDate *>(data)->toString(Qt::ISODate);
    default:
        // Enums such as Qt::CheckState travel as their integer.
        if (QMetaType::typeFlags(type) & QMetaType::IsEnumeration)
            return QString::number(*static_cast<const int *>(data));
        return QStringLiteral("?");
    }
}

} // namespace

SlotRecorder::SlotRecorder(const QStringList &receivers)
    : mReceivers(receivers.begin(), receivers.end())
{
    Q_ASSERT(!activeRecorder);
    activeRecorder = this;
    callbacks.slot_begin_callback = &SlotRecorder::slotBegin;
    qt_register_signal_spy_callbacks(&callbacks);
}

SlotRecorder::~SlotRecorder()
{
    // Unregisters before clearing activeRecorder, so no later slot start reaches a recorder being
    // destroyed.
    qt_register_signal_spy_callbacks(nullptr);
    activeRecorder = nullptr;
}

QStringList SlotRecorder::matching(const QStringList &prefixes) const
{
    QStringList result;
    // The break keeps a call from being added twice when several prefixes match it.
    for (const QString &call : mCalls) {
        for (const QString &prefix : prefixes) {
            if (call.startsWith(prefix)) {
                result << call;
                break;
            }
        }
    }
    return result;
}

void SlotRecorder::slotBegin(QObject *receiver, int methodIndex, void **argv)
{
    SlotRecorder *recorder = activeRecorder;
    // mCalls has no lock, so calls from other threads are dropped.
    if (!recorder || !receiver
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    const QString name = receiverName(receiver);
    if (!recorder->mReceivers.contains(name))
        return;
    const QMetaMethod method = receiver->metaObject()->method(methodIndex);
    QStringList arguments;
    // argv[0] holds the return value, so parameter i is at argv[i + 1].
    for (int i = 0; i < method.parameterCount(); ++i)
        arguments << (argv ? argumentText(method.parameterType(i), argv[i + 1])
                           : QStringLiteral("?"));
    // For example, a slot setValue(int) on a receiver named spinBox, called with 3, is recorded as
    // "spinBox.setValue(3)".
    recorder->mCalls << name + QLatin1Char('.') + QString::fromLatin1(method.name())
                    + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
}
