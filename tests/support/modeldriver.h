#pragma once

#include "ckmv7_settings.h"
#include "spytexts.h"

#include <QSignalSpy>
#include <QtTest>

// Drives the settings model the way the links and the pages do: replies go in through
// ProcessReceivedMsg and edits through the setters, all reached by name.
namespace ModelDriver {

inline void feed(cKMV7_Settings &model, const QString &line)
{
    QVERIFY(QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::DirectConnection,
                                      Q_ARG(QString, line)));
}

// Calls a slot by name with Q_ARG arguments.
template<typename... Args>
void call(QObject &target, const char *slot, Args... args)
{
    QVERIFY2(QMetaObject::invokeMethod(&target, slot, Qt::DirectConnection, args...), slot);
}

// Calls a one-argument slot with the value held in `argument`, for tables of slots and values.
inline void callWith(QObject &target, const QByteArray &slot, const QVariant &argument)
{
    QVERIFY2(QMetaObject::invokeMethod(&target, slot.constData(), Qt::DirectConnection,
                                       QGenericArgument(argument.typeName(), argument.constData())),
             slot.constData());
}

// Runs the 100 ms check and then the write-back at once, without waiting for the timers.
inline void checkAndWrite(cKMV7_Settings &model)
{
    call(model, "ProcessTimerExpired");
    call(model, "SaveTimerExpired");
}

// The first argument of every recorded emission, as text: the lines a TransmitMsg spy saw.
inline QStringList sent(const QSignalSpy &spy)
{
    return textsOf(spy);
}

// The lines one check and write-back send.
inline QStringList writeBack(cKMV7_Settings &model)
{
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    checkAndWrite(model);
    return sent(transmit);
}

} // namespace ModelDriver
