// Edits on the settings pages reach the simulated device: a user commits one field of a settings
// group, and 2 s later the device gets exactly one line for that group, with the whole group's
// JSON, and then holds the new value; a bypass row just ticked takes its name at once.
#include "deviceprotocol.h"
#include "pageactions.h"
#include "pagestate.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

namespace {

const QString PollLine = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
// The write-back waits 2 s after the edit; a loaded machine may only make it later.
constexpr qint64 EarliestWriteMs = 1500;
// A second write, caused by the device's answer to the first, would come 2 s after that answer.
constexpr int QuietAfterAnswerMs = 2500;

enum Action { Type, Choose, Press };

QString compact(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The time zone as the device answers it carries the device's running clock.
QString withoutClock(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return json;
    QJsonObject object = document.object();
    object.remove(QStringLiteral("gm_time"));
    return compact(QJsonDocument(object));
}

QJsonDocument parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json));
}

} // namespace

class tst_WindowEdits : public QObject
{
    Q_OBJECT

private:
    WindowFixture mFixture;
    // The device's answer to the time-zone query of the read-out.
    QString mTimeZoneAnswer;

    QStringList sentSince(int from) const
    {
        QStringList sent = mFixture.deviceMessages().mid(from);
        sent.removeAll(PollLine);
        return sent;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(PageState::apply(mFixture.device));
        QVERIFY(mFixture.startModule());
        connect(&mFixture.device, &cSimDevice::lineSent, this,
                [this](cSimDevice::Channel, const QString &line) {
                    const QString prefix = QStringLiteral("cfg=*&timezone=");
                    if (line.startsWith(prefix))
                        mTimeZoneAnswer = line.mid(prefix.size());
                });
        MainWindow &window = mFixture.build();
        QVERIFY(mFixture.waitForReadOut());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void oneLinePerGroup_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("input"); // typed text, or the item index chosen
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("json"); // what the device gets, and then holds

        QJsonDocument limiter = parsed(PageState::LimiterSettings);
        QJsonObject levels = limiter.object().value(QStringLiteral("allowed_levels")).toObject();
        levels.insert(QStringLiteral("a"), 101);
        QJsonObject limiterObject = limiter.object();
        limiterObject.insert(QStringLiteral("allowed_levels"), levels);
        QTest::newRow("limiter") << "spinBoxLimiterMaxA" << int(Type) << "101"
                                 << "limiter=*&settings" << compact(QJsonDocument(limiterObject));

        // Line A-weighted, code 5, in the lowest byte.
        QTest::newRow("display corners") << "comboBoxDisplayTopLeft" << int(Choose) << "5"
                                         << "display=*&all"
                                         << "0x0b0f0305";

        QJsonArray leq = parsed(PageState::LeqSettings).array();
        QJsonObject leq2 = leq.at(1).toObject();
        leq2.insert(QStringLiteral("max"), 99);
        leq[1] = leq2;
        QTest::newRow("Leq values") << "spinBoxLeqValueMaximum_2" << int(Type) << "99"
                                    << "display=*&settings" << compact(QJsonDocument(leq));

        QJsonObject external = parsed(PageState::ExternalDisplay).object();
        external.insert(QStringLiteral("bar"), QStringLiteral("Leq2"));
        QTest::newRow("external display")
                << "comboBoxExtDisplayBar" << int(Choose) << "4"
                << "display=*&external" << compact(QJsonDocument(external));

        QTest::newRow("time slots") << "spinBoxReduction_1" << int(Type) << "7"
                                    << "timeslots=*&slots" << PageState::timeSlotTable({{1, 7}});

        // Ticking the row after the last one adds a row.
        QJsonArray rows = parsed(PageState::BypassRows).array();
        rows.append(QJsonObject {{"ed", 20210101},
                                 {"en", 1},
                                 {"et", 120000},
                                 {"name", "new"},
                                 {"sd", 20210101},
                                 {"st", 80000},
                                 {"ye", 0}});
        // The zone goes back with the device clock it was read with.
        QJsonObject zone = QJsonDocument::fromJson(mTimeZoneAnswer.toUtf8()).object();
        zone.insert(QStringLiteral("use_dst"), 1);
        QTest::newRow("time zone") << "checkBoxDst" << int(Press) << ""
                                   << "cfg=*&timezone" << compact(QJsonDocument(zone));

        QTest::newRow("bypass calendar") << "checkBoxBypassEnabled_3" << int(Press) << ""
                                         << "timeslots=*&_bypass" << compact(QJsonDocument(rows));
    }

    void oneLinePerGroup()
    {
        QFETCH(QString, widget);
        QFETCH(int, action);
        QFETCH(QString, input);
        QFETCH(QString, item);
        QFETCH(QString, json);

        QWidget *field = mFixture.widget<QWidget>(qPrintable(widget));
        QVERIFY(field);
        QVERIFY(field->isEnabled());
        const int from = mFixture.deviceMessages().size();
        QElapsedTimer sinceCommit;
        switch (action) {
        case Type:
            QVERIFY(PageActions::typeAndCommit(field, input));
            break;
        case Choose:
            PageActions::choose(qobject_cast<QComboBox *>(field), input.toInt());
            QCOMPARE(qobject_cast<QComboBox *>(field)->currentIndex(), input.toInt());
            break;
        case Press:
            PageActions::press(qobject_cast<QAbstractButton *>(field));
            break;
        }
        sinceCommit.start();

        const QString expected = item + QLatin1Char('=') + json;
        QTRY_VERIFY_WITH_TIMEOUT(!sentSince(from).isEmpty(), 10000);
        QVERIFY2(sinceCommit.elapsed() >= EarliestWriteMs,
                 qPrintable(QStringLiteral("written after %1 ms").arg(sinceCommit.elapsed())));
        QCOMPARE(sentSince(from), QStringList(expected));
        QCOMPARE(withoutClock(mFixture.device.storedValue(item)), withoutClock(json));

        // The device's answer re-arms the group; it must not be written again.
        QTest::qWait(QuietAfterAnswerMs);
        QCOMPARE(sentSince(from), QStringList(expected));
    }

    // A row ticked after the device's last one can be named at once: its fields are usable and
    // show the new row, its given name as the name field's hint, and the name typed goes out with
    // it.
    void tickedBypassRowTakesItsNameAtOnce()
    {
        const QString item = QStringLiteral("timeslots=*&_bypass");
        const int rows =
                QJsonDocument::fromJson(mFixture.device.storedValue(item).toUtf8()).array().size();
        const QByteArray row = QByteArray::number(rows + 1);
        auto *box = mFixture.widget<QAbstractButton>("checkBoxBypassEnabled_" + row);
        auto *name = mFixture.widget<QWidget>("lineEditBypassName_" + row);
        QVERIFY(box && name);
        QVERIFY(box->isEnabled());
        const int from = mFixture.deviceMessages().size();

        PageActions::press(box);
        QVERIFY(name->isEnabled());
        QCOMPARE(PageActions::shown(name), QString());
        QCOMPARE(static_cast<QLineEdit *>(name)->placeholderText(), QStringLiteral("new"));
        QCOMPARE(PageActions::shown(mFixture.widget<QWidget>("timeEditBypassStart_" + row)),
                 QStringLiteral("08:00:00"));
        QVERIFY(PageActions::typeAndCommit(name, QStringLiteral("Kermis")));

        QTRY_VERIFY_WITH_TIMEOUT(!sentSince(from).isEmpty(), 10000);
        QCOMPARE(sentSince(from).size(), 1);
        QCOMPARE(storedAt(mFixture.device, item, QString::number(rows) + QStringLiteral("/name")),
                 QStringLiteral("Kermis"));
        QCOMPARE(storedAt(mFixture.device, item, QString::number(rows) + QStringLiteral("/en")),
                 QStringLiteral("1"));
        QTRY_COMPARE(PageActions::shown(name), QStringLiteral("Kermis"));
    }
};

QTEST_MAIN(tst_WindowEdits)
#include "tst_windowedits.moc"
