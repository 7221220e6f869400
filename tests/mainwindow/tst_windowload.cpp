// A settings file is loaded only where its page can show it: a group with a value outside what
// its page shows, or whose page has not been read from the connected device yet, is left as it
// was, and the load's notice names every page it did not load and why.
#include "csettingsfile.h"
#include "pageactions.h"
#include "pagestate.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    const QByteArray bytes = cSettingsFile::encode(lines);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString item(const char *prefix, const QString &value)
{
    return QLatin1String(prefix) + QLatin1Char('=') + value;
}

// `text` with `from` replaced by `to`; the test fails where `from` is not there.
QString changed(const QString &text, const QString &from, const QString &to)
{
    [&] { QVERIFY2(text.contains(from), qPrintable(from)); }();
    return QString(text).replace(from, to);
}

} // namespace

class tst_WindowLoad : public QObject
{
    Q_OBJECT

    // The window of the value rows, connected by the first; the device's module listens on its
    // fixed port, so the tests with a window of their own come first.
    WindowFixture mFixture;

    void click(WindowFixture &fixture, const char *name)
    {
        fixture.widget<QPushButton>(name)->click();
    }

    // What a backup of the window writes now.
    QByteArray backup(WindowFixture &fixture, const QString &name)
    {
        const QString path = QDir(fixture.folder()).filePath(name);
        fixture.fileAnswers.enqueue(path);
        click(fixture, "pushButtonSaveSettings");
        return readFile(path);
    }

    // Loads `lines`; the notice it showed.
    PromptRequest load(WindowFixture &fixture, const QStringList &lines)
    {
        const QString path = QDir(fixture.folder()).filePath(QStringLiteral("load.w57"));
        [&] { QVERIFY(writeFile(path, lines)); }();
        fixture.prompts.clear();
        fixture.fileAnswers.enqueue(path);
        click(fixture, "pushButtonLoadSettings");
        return fixture.prompts.value(0);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Connected, a page that the device has not reported yet takes nothing of a file: the
    // device's late answer would replace it. The device's answer then shows its own values.
    void pageNotReadYet()
    {
        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        // Every question of the read-out for the external display goes unanswered.
        for (int attempt = 0; attempt < 8; ++attempt)
            fixture.device.dropReplyTo(QStringLiteral("display=*&external=?"));
        QVERIFY(fixture.connectOverTcp());
        auto *type = fixture.widget<QComboBox>("comboBoxExtDisplayType");
        const QString shown = type->currentText();
        QVERIFY(shown != QLatin1String("KMV-R20"));

        const PromptRequest told =
                load(fixture,
                     {item("display=*&external",
                           changed(PageState::ExternalDisplay, "\"KMV-X9\"", "\"KMV-R20\""))});
        QVERIFY2(told.informativeText.contains(
                         "Display (external display): the page has not been read from the KMV-7 "
                         "yet"),
                 qPrintable(told.informativeText));
        QCOMPARE(type->currentText(), shown);

        fixture.device.clearTriggers();
        fixture.report(QStringLiteral("display=*&external"));
        QCOMPARE(type->currentText(), QStringLiteral("KMV-X9"));
    }

    void valueOutsideThePage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason"); // empty: the line is loaded

        const QString limiter = item("limiter=*&settings", PageState::LimiterSettings);
        const QString leq = item("display=*&settings", PageState::LeqSettings);
        const QString bypass = item("timeslots=*&_bypass", PageState::BypassRows);
        const QString external = item("display=*&external", PageState::ExternalDisplay);
        const QString zone = item("cfg=*&timezone", PageState::TimeZone);

        QTest::newRow("limiter: a level the page shows")
                << changed(limiter, "\"sanc_time\":240", "\"sanc_time\":300") << QString();
        QTest::newRow("limiter: maximum level 150")
                << changed(limiter, "\"a\":95", "\"a\":150")
                << "Limiter (limiter settings): a value outside what the page can show (Maximum "
                   "level dBA: 150 is outside 50 - 125)";
        QTest::newRow("limiter: sanction time 400")
                << changed(limiter, "\"sanc_time\":240", "\"sanc_time\":400")
                << ": 400 is outside 0 - 360";
        QTest::newRow("limiter: mode 3")
                << changed(limiter, "\"mode\":1", "\"mode\":3") << "mode: 3 is not one of 0, 1";
        QTest::newRow("Leq maximum 150")
                << changed(leq, "\"max\":97", "\"max\":150") << ": 150 is outside 50 - 125";
        QTest::newRow("Leq filter x") << changed(leq, "\"filter\":\"c\"", "\"filter\":\"x\"")
                                      << "Leq1 filter: \"x\" is not one of a, c, f";
        QTest::newRow("time-slot reduction 45")
                << item("timeslots=*&slots", PageState::timeSlotTable({{1, 45}}))
                << ": 45 is outside 0 - 30";
        QTest::newRow("bypass start 25:00:00") << changed(bypass, "\"st\":90000", "\"st\":250000")
                                               << "row 1 st: 250000 is no time of day";
        QTest::newRow("bypass end date 2025-13-40")
                << changed(bypass, "\"ed\":20250110", "\"ed\":20251340")
                << "row 1 ed: 20251340 is no date";
        QTest::newRow("bypass rows with their names only")
                << item("timeslots=*&_bypass", R"([{"name":"Fair"},{"name":"Market"}])")
                << QString();
        QTest::newRow("time-slot start 25:00:00")
                << item("timeslots=*&slots",
                        PageState::timeSlotTable({{0, 250000}}))
                << "day 1 slot 1 start: 250000 is no time of day";
        QTest::newRow("bypass name of 41 characters")
                << changed(bypass, "\"Carnival\"", '"' + QString(41, 'n') + '"')
                << "row 1: the name has 41 characters, the page takes 40";
        QTest::newRow("LCD corner 0x20")
                << item("display=*&all", "0x0b0f0320") << "top left: 32 is not one of 0 - 16";
        QTest::newRow("external display KMV-R99")
                << changed(external, "\"KMV-X9\"", "\"KMV-R99\"")
                << "type: \"KMV-R99\" is not one of Disabled, KMV-R20, KMV-R30, KMV-X9";
        QTest::newRow("unknown time zone")
                << changed(zone, "GMT Standard Time", "Mars Standard Time")
                << "std_name: \"Mars Standard Time\" is not one of the zones of the list";
    }

    // One line of a file at a time: a value its page cannot show keeps the whole group as it was,
    // on the pages and in what a backup writes, and the notice names the page and why.
    void valueOutsideThePage()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);

        if (!mFixture.hasWindow()) {
            QVERIFY(PageState::apply(mFixture.device));
            QVERIFY(mFixture.connectOverTcp());
        }
        const QByteArray before = backup(mFixture, QStringLiteral("before.w57"));
        const PromptRequest told = load(mFixture, {line});
        QCOMPARE(told.title, QStringLiteral("Settings loaded"));
        const QByteArray after = backup(mFixture, QStringLiteral("after.w57"));
        if (reason.isEmpty()) {
            QVERIFY2(told.text.startsWith(QLatin1String("1 of 10 ")), qPrintable(told.text));
            QVERIFY(after != before);
            QVERIFY(after.contains(line.toUtf8()));
            // Back to the device's settings for the next row.
            QVERIFY(!load(mFixture, QString::fromUtf8(before).split('\n')).title.isEmpty());
            QCOMPARE(backup(mFixture, QStringLiteral("again.w57")), before);
            return;
        }
        QVERIFY2(told.text.startsWith(QLatin1String("0 of 10 ")), qPrintable(told.text));
        QCOMPARE(told.kind, PromptRequest::Warning);
        QVERIFY2(told.informativeText.contains(reason), qPrintable(told.informativeText));
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(tst_WindowLoad)
#include "tst_windowload.moc"
