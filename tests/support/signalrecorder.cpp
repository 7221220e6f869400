/*
 * Connects each signal the source declares beyond QObject's own to one private slot, which finds
 * the emitting signal through sender() and senderSignalIndex() and appends its name to mNames;
 * namesWithout() filters that list.
 */
#include "signalrecorder.h"

#include <QMetaMethod>

SignalRecorder::SignalRecorder(QObject *source, QObject *parent)
    : QObject(parent)
{
    const QMetaObject *meta = source->metaObject();
    const QMetaMethod recordSlot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    // Starting at QObject's method count leaves out destroyed() and the other QObject signals.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            connect(source, method, this, recordSlot);
    }
}

QStringList SignalRecorder::namesWithout(const QStringList &ignored) const
{
    QStringList result;
    for (const QString &name : mNames) {
        if (!ignored.contains(name))
            result << name;
    }
    return result;
}

void SignalRecorder::record()
{
    mNames << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
}
