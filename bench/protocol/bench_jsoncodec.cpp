// Decoding and encoding of the payloads the device really sends, with the program's codec and,
// on the same texts and trees, with the toolkit's QJsonDocument. Run:
//   bench_jsoncodec --benchmark_counters_tabular=true
#include "ckmv7_settings.h"
#include "jsoncodec.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The limiter settings object, members in the order the device sends them.
const char *const LimiterSettings =
        "{\"mode\":0,\"allowed_levels\":{\"a\":95,\"a_enabled\":1,\"c\":105,\"c_enabled\":0},"
        "\"input_threshold\":-20,\"output_att\":125,\"gain_line_in\":0,\"max_reduction\":20,"
        "\"mic_correction\":-15,\"mic_sensitivity\":473,\"time_till_sanction\":30,"
        "\"sanc_time\":60,\"sanc_mic\":0,\"sanc_date\":0,\"sanc_tamper\":1,\"sanc_enable\":1,"
        "\"expiry\":20231231,\"expiry_enable\":1,\"mic_feedback\":0,\"line_in_type\":1}";

// Seven days of three slots (start, reduction) and the seven copy-from days.
QString timeSlotTable()
{
    QStringList entries;
    for (int day = 0; day < 7; ++day)
        entries << QStringLiteral("70000,0,190000,5,230000,10");
    entries << QStringLiteral("-1,0,0,-1,-1,2,-1");
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString bypassRows()
{
    QStringList rows;
    for (int row = 0; row < 7; ++row) {
        rows << QStringLiteral("{\"st\":80000,\"et\":120000,\"name\":\"Carnival day %1\",\"en\":1,"
                               "\"ye\":%2,\"sd\":202302%3,\"ed\":202302%4}")
                        .arg(row + 1)
                        .arg(row % 2)
                        .arg(10 + row)
                        .arg(11 + row);
    }
    return QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The device's answer to the once-a-second poll: seven items, three of them JSON.
const char *const PollReply =
        "limiter=*&status={\"bypass\":0,\"gain_value\":-125,\"sanction_type\":0}"
        "&&time=*&local=1700000000"
        "&&display=*&ledmask=0x5200,0x0,0x0,0x0"
        "&&adau=*&read=0,6,0x08000000,0x0,0x50000000,0x0,0x00083127,0x0"
        "&&adau=*&leq=[9350,8849,0,0,-50,149]"
        "&&limiter=*&cpu={\"firm\":\"kmv7_main 2.14.0\",\"ser\":\"KMV7-004711\"}"
        "&&events=*&status=0x0\n";

// The JSON values of the poll reply, as the dispatch hands them to their parsers.
QStringList pollPayloads()
{
    QStringList payloads;
    const QString line = QString::fromUtf8(PollReply).remove(QLatin1Char('\n'));
    for (const QString &item : line.split(QStringLiteral("&&"))) {
        const QString value = item.section(QLatin1Char('='), 2);
        if (value.startsWith(QLatin1Char('{')) || value.startsWith(QLatin1Char('[')))
            payloads << value;
    }
    return payloads;
}

QStringList shape(int index)
{
    switch (index) {
    case 0:
        return {QString::fromUtf8(LimiterSettings)};
    case 1:
        return {timeSlotTable()};
    case 2:
        return {bypassRows()};
    default:
        return pollPayloads();
    }
}

const char *const ShapeNames[] = {"limiter_settings", "time_slots", "bypass_rows", "poll_payloads"};

void setLabel(benchmark::State &state)
{
    state.SetLabel(ShapeNames[state.range(0)]);
}

QVariantList decodedTrees(const QStringList &texts)
{
    QVariantList trees;
    for (const QString &text : texts) {
        bool ok = false;
        trees << JsonCodec::JsonDecode(text, ok);
    }
    return trees;
}

void DecodeOurs(benchmark::State &state)
{
    const QStringList texts = shape(int(state.range(0)));
    for (auto _ : state) {
        for (const QString &text : texts) {
            bool ok = false;
            benchmark::DoNotOptimize(JsonCodec::JsonDecode(text, ok));
        }
    }
    setLabel(state);
}

// The toolkit is given UTF-8 text, its own input form, so the conversion is not counted.
void DecodeQt(benchmark::State &state)
{
    QList<QByteArray> texts;
    for (const QString &text : shape(int(state.range(0))))
        texts << text.toUtf8();
    for (auto _ : state) {
        for (const QByteArray &text : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(text).toVariant());
    }
    setLabel(state);
}

void EncodeOurs(benchmark::State &state)
{
    const QVariantList trees = decodedTrees(shape(int(state.range(0))));
    for (auto _ : state) {
        for (const QVariant &tree : trees)
            benchmark::DoNotOptimize(JsonCodec::JsonEncode(tree));
    }
    setLabel(state);
}

void EncodeQt(benchmark::State &state)
{
    const QVariantList trees = decodedTrees(shape(int(state.range(0))));
    for (auto _ : state) {
        for (const QVariant &tree : trees) {
            benchmark::DoNotOptimize(
                    QJsonDocument::fromVariant(tree).toJson(QJsonDocument::Compact));
        }
    }
    setLabel(state);
}

// The whole poll reply through the settings model: split, dispatch and every parser.
void PollReplyThroughModel(benchmark::State &state)
{
    cKMV7_Settings model;
    const QString line = QString::fromUtf8(PollReply);
    if (!QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::DirectConnection,
                                   Q_ARG(QString, line))) {
        state.SkipWithError("ProcessReceivedMsg cannot be invoked");
        return;
    }
    for (auto _ : state) {
        QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::DirectConnection,
                                  Q_ARG(QString, line));
    }
}

void allShapes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->DenseRange(0, 3);
}

BENCHMARK(DecodeOurs)->Apply(allShapes);
BENCHMARK(DecodeQt)->Apply(allShapes);
BENCHMARK(EncodeOurs)->Apply(allShapes);
BENCHMARK(EncodeQt)->Apply(allShapes);
BENCHMARK(PollReplyThroughModel);

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

int main(int argc, char **argv)
{
    // The model's parsers log at debug level; the log is not what is measured here.
    qInstallMessageHandler(dropMessages);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
