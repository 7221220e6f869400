/*
 * Runs a scripted request-and-answer conversation over any link and supplies the two scripts the
 * simulator tests share. A link subclass only moves bytes through send and receive; nextLine
 * collects those bytes in mBuffer and hands back one newline-ended line per call. run sends each
 * step, waits for one line, matches the whole line against the step's pattern and, for JSON steps,
 * parses the part after the second "=" to check its kind. mBuffer lives as long as the link, so
 * bytes of a later line that arrived early wait there for the next call. The steps must run in
 * order, and run stops at the first step that fails.
 */
#include "hostscript.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

QString HostLink::nextLine(int timeoutMs)
{
    // The time limit counts from entry, not from the last byte received, so a line that trickles
    // in slowly still ends after timeoutMs in total.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // What arrived just before the connection went away still counts.
        const bool open = receive(&mBuffer);
        // Only the first newline is used; any further whole lines stay in mBuffer, so two answers
        // that arrive in one read come back one per call.
        const int end = mBuffer.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = mBuffer.left(end);
            mBuffer.remove(0, end + 1);
            return QString::fromUtf8(line);
        }
        // The result is a null QString. Any part of a line without its newline stays in mBuffer
        // and becomes the start of a line returned later.
        if (!open || clock.elapsed() > timeoutMs)
            return {};
        // qWait runs the event loop, so sockets and a simulated device living in this same thread
        // can deliver their bytes between polls.
        QTest::qWait(2);
    }
}

QString HostLink::run(const QList<HostStep> &steps)
{
    for (const HostStep &step : steps) {
        // A failed send ends the run at once; the later steps are not tried.
        if (!send(step.send))
            return QStringLiteral("could not send %1").arg(QString::fromUtf8(step.send));
        // With the default 3000 ms; a missing answer arrives as an empty line and is reported as a
        // mismatch with nothing after "answered".
        const QString line = nextLine();
        // anchoredPattern makes the whole line match, so "prg 08010000 ok" is accepted but the
        // same text with anything after it is not.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(step.expect));
        if (!pattern.match(line).hasMatch())
            return QStringLiteral("%1\n  answered: %2\n  expected: %3")
                    .arg(QString::fromUtf8(step.send).trimmed(), line, step.expect);
        if (step.payload == HostStep::Text)
            continue;
        // The value is everything after the second "=" of the item.
        const QString value = line.section(QLatin1Char('='), 2);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8(), &error);
        // A parse error fails either kind; otherwise JsonObject needs an object and JsonArray
        // needs an array.
        const bool right = error.error == QJsonParseError::NoError
                && (step.payload == HostStep::JsonObject ? document.isObject()
                                                         : document.isArray());
        if (!right)
            return QStringLiteral("%1\n  answered a value of the wrong kind: %2")
                    .arg(QString::fromUtf8(step.send).trimmed(), value);
    }
    // An empty text means every step matched.
    return {};
}

namespace HostScript {

namespace {

// Sent as it stands, without a trailing newline, like the device query before it in
// applicationExchange.
const char *const LimiterSet =
        R"(limiter=*&settings={"allowed_levels":{"a":95},"mode":1,"output_att":120})";
// A pattern with escaped braces and "*", used as the expected answer both to LimiterSet and to the
// settings query after it. The device must therefore answer the set with its whole stored
// settings, keys in exactly this order, and still hold them on the next query.
const char *const LimiterStored =
        R"(limiter=\*&settings=\{"allowed_levels":\{"a":95,"a_enabled":1,"c":110,"c_enabled":1\},)"
        R"("expiry":20301231,"expiry_enable":0,"gain_line_in":0,"input_threshold":-10,)"
        R"("line_in_type":0,"max_reduction":20,"mic_correction":0,"mic_feedback":0,)"
        R"("mic_sensitivity":100,"mode":1,"output_att":120,"sanc_date":0,"sanc_enable":0,)"
        R"("sanc_mic":0,"sanc_tamper":0,"sanc_time":300,"time_till_sanction":60\})";

// Builds "prg " plus the address as eight zero-padded lowercase hex digits, then ";", the CRC
// text, ";", the page data in hex and "\n"; GoodPageAddress gives "prg
// 08010000;5a9a0de0;000102…7f\n".
QByteArray page(unsigned address, const char *crc)
{
    return "prg " + QByteArray::number(address, 16).rightJustified(8, '0') + ';' + crc + ';'
            + goodPageData().toHex() + '\n';
}

} // namespace

QList<HostStep> applicationExchange()
{
    // The order matters: the first settings query expects "mode":0, while the two steps after
    // LimiterSet expect the stored "mode":1.
    return {
            {"ver\n", R"(kmv7_main 2\.4\.1 build \S+ Verbose 0)"},
            {"limiter=*&status=?&&time=*&local=?&&display=*&ledmask=?&&adau=*&read=0,6&&"
             "adau=*&leq=?&&limiter=*&cpu=?&&events=*&status=?\n",
             R"(limiter=\*&status=\{"bypass":[01],"gain_value":-?\d+,"sanction_type":\d+\})"
             R"(&&time=\*&local=\d+)"
             R"(&&display=\*&ledmask=0x[0-9a-f]+,0x[0-9a-f]+,0x[0-9a-f]+,0x[0-9a-f]+)"
             R"(&&adau=\*&read=0,6(,[0-9a-f]{8}){6})"
             R"(&&adau=\*&leq=\[-?\d+(,-?\d+){5}\])"
             R"(&&limiter=\*&cpu=\{"firm":"kmv7_main [^"]+","ser":"K00123"\})"
             R"(&&events=\*&status=0x[0-9a-f]+)"},
            {"limiter=*&settings=?\n", R"(limiter=\*&settings=\{.*"mode":0.*\})",
             HostStep::JsonObject},
            {"limiter=*&micgain=?\n", R"(limiter=\*&micgain=-6)"},
            {"limiter=*&settings=?\n", R"(limiter=\*&settings=\{.*\})", HostStep::JsonObject},
            {"display=*&all=?\n", R"(display=\*&all=0x0a0d0201)"},
            {"display=*&settings=?\n", R"(display=\*&settings=\[\{.*\},\{.*\}\])",
             HostStep::JsonArray},
            {"display=*&external=?\n", R"(display=\*&external=\{.*"type":"Disabled"\})",
             HostStep::JsonObject},
            {"usr=*&setup=?\n", R"(usr=\*&setup=\{.*"mac":"02-4b-4d-56-37-01".*\})",
             HostStep::JsonObject},
            {"timeslots=*&slots=?\n", R"(timeslots=\*&slots=\[70000,0,190000,5,230000,10,.*,-1\])",
             HostStep::JsonArray},
            {"timeslots=*&_bypass=?\n", R"(timeslots=\*&_bypass=\[\{.*"name":"New Year".*\}\])",
             HostStep::JsonArray},
            {"cfg=*&timezone=?\n",
             R"(cfg=\*&timezone=\{"deviation":-60,"gm_time":\d+,"has_dst":1,)"
             R"("rules":\["2014_0x50030078_0x500a00b4_60"\],)"
             R"("std_name":"W\. Europe Standard Time","use_dst":1\})",
             HostStep::JsonObject},
            {"admin=*&owner=?\n", R"(admin=\*&owner=\[([^,\]]*,){10}[^,\]]*\])"},
            // Without "\n": the device frames it on the padding or the idle gap.
            {"system=*&device=?", R"(system=\*&device=\{.*"serial_number":"K00123"\})",
             HostStep::JsonObject},
            {LimiterSet, LimiterStored, HostStep::JsonObject},
            {"limiter=*&settings=?\n", LimiterStored, HostStep::JsonObject},
    };
}

QList<HostStep> firmwareExchange()
{
    // Both pages carry goodPageData and differ only in address and CRC text; the tests then expect
    // the bad page's flash to be left at 0xFF.
    return {
            {"ver\n", R"(kmv7_boot 1\.2\.0 build \S+ Verbose 0)"},
            {"prg AP_START\n", R"(prg AP_START ok)"},
            {page(GoodPageAddress, "5a9a0de0"), R"(prg 08010000 ok)"},
            {page(BadPageAddress, "5d869285"), R"(prg 08010080 error: crc)"},
            {"prg AP_END\n", R"(prg AP_END ok)"},
    };
}

QByteArray goodPageData()
{
    // 128 bytes holding 0 to 127 in turn; every value fits a signed char.
    QByteArray data(128, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i);
    return data;
}

} // namespace HostScript
