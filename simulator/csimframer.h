#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// Cuts what a host sends into messages for the simulated device. Not every host message ends in
// "\n" (set commands, the owner line, history requests and "system=*&device=?" have none), so a
// message also ends at the zero padding of a HID report and after a short idle gap.
// Each message is decoded as UTF-8 as a whole, never per chunk or report.
class cSimFramer : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleGapMs = 20;
    static constexpr int ReportDataSize = 64;
    // A message longer than this is thrown away: a host never sends one (its limit is 768).
    static constexpr int MaxMessageBytes = 4096;

    explicit cSimFramer(QObject *parent = nullptr);

    // Stream bytes (TCP): messages end at "\n" or after the idle gap.
    void feedStream(const QByteArray &bytes);
    // The 64 data bytes of one HID output report (without its report id): a message ends at
    // "\n", at the report's zero padding, or after the idle gap when the report was full.
    void feedReport(const QByteArray &data);
    // Forgets a half-received message (a new connection).
    void reset();

signals:
    void messageFramed(const QString &message);

private:
    void append(const QByteArray &bytes);
    void flush();

    QByteArray mBuffer;
    QTimer mIdleTimer;
};
