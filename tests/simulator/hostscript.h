#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A scripted host exchange with the simulated KMV-7, the same over every front end: each step
// is one message as the configurator sends it and a pattern its one answer line must match.
struct HostStep
{
    enum Payload { Text, JsonObject, JsonArray };

    QByteArray send;
    QString expect; // regular expression for the whole answer line
    Payload payload = Text; // the kind of JSON the answer's value must be
};

// One end of a host connection, as a test drives it.
class HostLink
{
public:
    virtual ~HostLink() = default;
    virtual bool send(const QByteArray &message) = 0;
    // Appends what has arrived to `received`; false when the connection is gone.
    virtual bool receive(QByteArray *received) = 0;

    // The next answer line without its "\n", or a null text after `timeoutMs`.
    QString nextLine(int timeoutMs = 3000);
    // Runs the steps in order; the first mismatch, as a message, or an empty text.
    QString run(const QList<HostStep> &steps);

private:
    QByteArray mBuffer;
};

namespace HostScript {

// "ver", the poll line, the twelve read-out messages, a limiter set command and its echo, and a
// query of what the device stored.
QList<HostStep> applicationExchange();
// In the bootloader: its banner, the start of an application update, a good page, a page with a
// bad CRC and the end of the update.
QList<HostStep> firmwareExchange();

// The data of the good page, which the flash holds afterwards at GoodPageAddress.
QByteArray goodPageData();
constexpr unsigned GoodPageAddress = 0x08010000;
constexpr unsigned BadPageAddress = 0x08010080;

} // namespace HostScript
