// Event log, event status and history samples.
#include "ckmv7_settings.h"

#include <QDebug>
#include <QStringList>
#include <QTime>

// The texts are shown in the user's language as the rows are emitted.
const std::array<cKMV7_Settings::EventBit, cKMV7_Settings::EventBitCount>
        cKMV7_Settings::EventBits = {{
                {0x1, QT_TRANSLATE_NOOP("cKMV7_Settings", "Microphone removed"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Microphone detected")},
                {0x2, QT_TRANSLATE_NOOP("cKMV7_Settings", "Open cover"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Cover closed")},
                {0x4, QT_TRANSLATE_NOOP("cKMV7_Settings", "No line level detected"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Line level detected")},
                {0x8, QT_TRANSLATE_NOOP("cKMV7_Settings", "Live mode active"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Line mode active")},
                {0x20, QT_TRANSLATE_NOOP("cKMV7_Settings", "Powerdown"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Powerup")},
                {0x40, QT_TRANSLATE_NOOP("cKMV7_Settings", "Overload line level"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Line level normal")},
                {0x80, QT_TRANSLATE_NOOP("cKMV7_Settings", "Sanction active"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Sanction inactive")},
                {0x200, QT_TRANSLATE_NOOP("cKMV7_Settings", "Configuration changed"), nullptr},
                {0x800, QT_TRANSLATE_NOOP("cKMV7_Settings", "Reset switch active"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Reset switch inactive")},
                {0x1000, QT_TRANSLATE_NOOP("cKMV7_Settings", "Email error"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Email ok")},
                {0x2000, QT_TRANSLATE_NOOP("cKMV7_Settings", "Storage error"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Storage ok")},
                {0x4000, QT_TRANSLATE_NOOP("cKMV7_Settings", "Ethernet link status changed"),
                 nullptr},
                {0x8000, QT_TRANSLATE_NOOP("cKMV7_Settings", "Realtime clock error"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Realtime clock ok")},
                {0x10000, QT_TRANSLATE_NOOP("cKMV7_Settings", "Audio IN signal to high"),
                 QT_TRANSLATE_NOOP("cKMV7_Settings", "Audio IN signal ok")},
        }};

namespace {

// The parts of a bracketed comma list, such as "[64,0,c8]".
QStringList bracketedListParts(QString payload)
{
    // Newlines and brackets are dropped wherever they appear, and empty parts are kept. So
    // "[64,,c8]" yields three parts, and the empty middle one fails conversion in the caller.
    payload.remove(QLatin1Char('\n'));
    payload.remove(QLatin1Char('['));
    payload.remove(QLatin1Char(']'));
    // An empty payload, or "[]", yields one empty part, not an empty list.
    return payload.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

} // namespace

void cKMV7_Settings::UpdateEvents(QString payload)
{
    payload.remove(QLatin1Char('\n'));
    qDebug() << "cKMV7_Settings::UpdateEvents -> payload:" << payload;

    QVariant decoded;
    if (!decodeKeepingGroup(payload, QMetaType::QVariantList, decoded)) {
        qDebug() << "cKMV7_Settings::UpdateEvents -> json array error";
        return;
    }
    const QVariantList entries = decoded.toList();
    // An empty list is still answered, so a listener waiting on mEventsDay gets its
    // EventsAnswered.
    if (entries.isEmpty()) {
        qDebug("cKMV7_Settings::UpdateEvents -> incomplete data received: %i", 0);
        emit EventsAnswered(mEventsDay);
        return;
    }

    // Each entry reports the bits that changed since the one before; a day starts from none.
    quint32 previous = 0;
    for (const QVariant &entry : entries) {
        const QVariantMap fields = entry.toMap();
        bool timeOk = false;
        bool wordOk = false;
        // "t" is a number of the form hhmm, so 1435 becomes 14:35:00; "e" is the event word in
        // hexadecimal, with or without "0x".
        const uint time = fields.value(QStringLiteral("t")).toUInt(&timeOk);
        const quint32 current = fields.value(QStringLiteral("e"))
                                        .toString()
                                        .remove(QLatin1String("0x"))
                                        .toUInt(&wordOk, 16);
        // A bad entry is skipped without updating previous, so the next entry is compared with the
        // last good one.
        if (!timeOk || !wordOk) {
            qDebug() << "cKMV7_Settings::UpdateEvents ->  conversion to uint failed";
            continue;
        }

        const int hours = int(time / 100);
        const int minutes = int(time % 100);
        // An impossible time such as 2460 gives an empty timestamp, but that entry's events are
        // still emitted.
        const QString timestamp = QTime::isValid(hours, minutes, 0)
                ? QTime(hours, minutes, 0).toString(QStringLiteral("hh:mm:ss"))
                : QString();

        // For example, previous 0x3 and current 0x6 give new 0x4 and cleared 0x1.
        const quint32 newBits = current & ~previous;
        const quint32 clearedBits = previous & ~current;
        qDebug().noquote() << QStringLiteral(
                "cKMV7_Settings::UpdateEvents -> time: %1 event: 0x%2 new: 0x%3 cleared: 0x%4")
                                      .arg(timestamp)
                                      .arg(current, 0, 16)
                                      .arg(newBits, 0, 16)
                                      .arg(clearedBits, 0, 16);

        // Set bits are emitted first, then cleared bits, each in table order. Bits with no row,
        // such as 0x10, are never shown.
        for (const EventBit &event : EventBits) {
            if (newBits & event.bit)
                emit EventsData(timestamp, tr(event.setText));
        }
        for (const EventBit &event : EventBits) {
            // Rows without a clearedText, such as the configuration change, are reported only when
            // their bit is set.
            if ((clearedBits & event.bit) && event.clearedText)
                emit EventsData(timestamp, tr(event.clearedText));
        }
        previous = current;
    }
    emit EventsAnswered(mEventsDay);
}

void cKMV7_Settings::UpdateEventsDates(QString payload)
{
    const QStringList parts = bracketedListParts(payload);
    QList<uint> stamps;
    // The whole list is converted before any emit, so one bad part emits no dates at all.
    for (const QString &part : parts) {
        bool ok = false;
        stamps << part.toUInt(&ok, 10);
        if (!ok) {
            qDebug() << "cKMV7_Settings::UpdateEventsDates -> error while converting to int";
            return;
        }
    }

    for (const uint stamp : stamps) {
        // A stamp is year times 10000, plus month times 100, plus day. An impossible combination
        // emits an empty text alongside the raw stamp.
        const int year = int(stamp / 10000);
        const int month = int((stamp / 100) % 100);
        const int day = int(stamp % 100);
        const QString text = QDate::isValid(year, month, day)
                ? QDate(year, month, day).toString(QStringLiteral("dd-MM-yyyy"))
                : QString();
        emit EventsDatesData(text, QVariant(stamp));
    }
}

void cKMV7_Settings::UpdateEventStatus(QString payload)
{
    payload.remove(QLatin1String("0x"));
    payload.remove(QLatin1Char('\n'));
    bool ok = false;
    payload.toUInt(&ok, 16);
    if (!ok)
        qDebug() << "cKMV7_Settings::UpdateEventStatus -> conversion to uint failed";
}

void cKMV7_Settings::UpdateSampleData(QString payload)
{
    qDebug() << "cKMV7_Settings::UpdateSampleData ->" << payload;

    // Without this clearing, the single empty part of "[]" would fail the hex conversion, and no
    // SampleData would be emitted.
    QStringList parts = bracketedListParts(payload);
    // "[]" is a curve without samples: reported as an empty list so the next curve is still
    // requested. A reply without the brackets is no list and fails below.
    if (QString(payload).remove(QLatin1Char('\n')) == QLatin1String("[]"))
        parts.clear();
    qDebug() << "cKMV7_Settings::UpdateSampleData -> total samples received:" << parts.size();

    QList<int> levels;
    levels.reserve(parts.size());
    // One bad part drops the whole curve: the function returns before SampleData is emitted.
    for (const QString &part : parts) {
        bool ok = false;
        const uint sample = part.toUInt(&ok, 16);
        if (!ok) {
            qDebug() << "cKMV7_Settings::UpdateSampleData -> error while converting to int";
            return;
        }
        // Unsigned arithmetic: a sample below the offset gives a negative level without overflow.
        levels << int(sample - uint(SampleLevelOffset));
    }
    emit SampleData(levels);
}
