#pragma once

#include <QSignalSpy>
#include <QStringList>

// The last argument of every emission a spy recorded, as text: the lines a TransmitMsg,
// MsgReceived or simulator messageReceived(channel, message) spy saw, in order.
inline QStringList textsOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.last().toString();
    return texts;
}
