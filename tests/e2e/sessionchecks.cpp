/*
 * Helpers for end-to-end tests that drive the main window against the simulated device: connecting
 * over TCP or USB, watching what the device receives and sends through its signals, comparing what
 * the pages show with what the device stores, and checking firmware page messages. Settings are
 * compared as maps: pagesShown maps widget names to shown text, deviceHolds maps items to stored
 * values, and differences lists the keys that disagree. countSent and recordWrites hand their
 * connection back to the caller to disconnect, while pollsAnswered disconnects its own counter
 * before returning.
 */
#include "sessionchecks.h"

#include "csimdevice.h"
#include "deviceprotocol.h"
#include "dialogcalibrate.h"
#include "fwupdatefixture.h"
#include "hexfixture.h"
#include "pageactions.h"
#include "pagestate.h"
#include "windowfixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

namespace SessionChecks {

namespace {

// The items treated as device settings. settingsWrites keeps only commands for these items, and
// deviceHolds reads each of them from the device.
const QStringList SettingsItems = {"limiter=*&settings",  "limiter=*&micgain",  "display=*&all",
                                   "display=*&settings",  "display=*&external", "timeslots=*&slots",
                                   "timeslots=*&_bypass", "cfg=*&timezone",     "admin=*&owner",
                                   "system=*&device",     "usr=*&setup"};

// Fields whose content is not a setting of the device. The firmware fields show revisions: the
// bootloader's only once it has run, the application's from the poll's firmware text or from the
// last firmware banner, whichever came last.
const QSet<QString> NotSettings = {"lineEditTimeValue", "lineEditDateValue",  "lineEditHexFileName",
                                   "lineEditService",   "dateEditSampleDate", "dateEditEventDate",
                                   "lineEditAppValue",  "lineEditBlValue"};

// Spin boxes, combo boxes and check boxes count as values. A line edit counts only when its parent
// is neither a spin box nor a combo box, so an inner editor is not recorded a second time.
bool isValueField(const QWidget *widget)
{
    if (qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QCheckBox *>(widget))
        return true;
    // The line edits inside spin boxes and combo boxes belong to those.
    return qobject_cast<const QLineEdit *>(widget)
            && !qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())
            && !qobject_cast<const QComboBox *>(widget->parentWidget());
}

// Anything other than a JSON array or object, such as invalid text or a bare number, gives
// Undefined, and toObject() on that gives an empty object.
QJsonValue parsed(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

// For TCP the module is started before the window is built, while USB is plugged in after
// building. The result is false if the module fails to start, the window never becomes active, or
// the read-out does not finish within timeoutMs.
bool connectOver(WindowFixture &fixture, Link link, int timeoutMs)
{
    if (link == Tcp && !fixture.startModule())
        return false;
    MainWindow &window = fixture.build();
    if (link == Usb)
        fixture.plugInUsb();
    window.show();
    return QTest::qWaitForWindowActive(&window) && fixture.waitForReadOut(timeoutMs);
}

// Any failure gives an empty map, so a comparison against it shows every key as differing.
QMap<QString, QString> referencePages()
{
    WindowFixture fixture;
    if (!PageState::apply(fixture.device) || !connectOver(fixture, Tcp))
        return {};
    // The poll fills in the serial number of the System page.
    if (!pollShown(fixture))
        return {};
    return pagesShown(fixture.window());
}

QString connectionLabel(const WindowFixture &fixture)
{
    return fixture.widget<QLabel>("labelConnectText")->text();
}

DialogCalibrate *calibrationDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<DialogCalibrate *>(top))
            return dialog;
    }
    return nullptr;
}

QStringList commandsSince(const WindowFixture &fixture, int from)
{
    // from indexes the device's full message list. Every message equal to the trimmed poll line is
    // then removed.
    QStringList commands = fixture.deviceMessages().mid(from);
    commands.removeAll(QString::fromLatin1(DeviceProtocol::PollLine).trimmed());
    return commands;
}

QStringList settingsWrites(const QStringList &commands)
{
    QStringList items;
    for (const QString &command : commands) {
        // The item is the text before the second '='. "display=*&all=?" gives "display=*&all" and
        // is skipped as a read request. With fewer than two '=', second is -1 and the command is
        // skipped.
        const int second = command.indexOf(QLatin1Char('='), command.indexOf(QLatin1Char('=')) + 1);
        const QString item = command.left(second);
        if (second > 0 && SettingsItems.contains(item)
            && command.mid(second + 1) != QLatin1String("?"))
            items << item;
    }
    return items;
}

bool pollShown(WindowFixture &fixture, int timeoutMs)
{
    cSimDevice::LiveLevels levels = fixture.device.liveLevels();
    // Toggles micC between 8900 and 9100 so the new value differs from the one set before, then
    // waits until the display's Level equals micC / 100, for example 91.
    levels.micC = levels.micC == 8900 ? 9100 : 8900;
    fixture.device.setLiveLevels(levels);
    const QWidget *display = fixture.widget<QWidget>("lcdNumber_dBC");
    return WindowFixture::waitFor(
            [&] { return display->property("Level").toInt() == levels.micC / 100; }, timeoutMs);
}

QMetaObject::Connection countSent(cSimDevice &device, const QString &prefix, int &count)
{
    // Counts lines on every channel; count is held by reference, so it must outlive the connection
    // until the caller disconnects it.
    return QObject::connect(&device, &cSimDevice::lineSent, &device,
                            [prefix, &count](cSimDevice::Channel, const QString &line) {
                                if (line.startsWith(prefix))
                                    ++count;
                            });
}

QMetaObject::Connection recordWrites(cSimDevice &device, int channel, QStringList &writes)
{
    // Keeps only the messages from the given channel that settingsWrites accepts as writes of a
    // setting item.
    return QObject::connect(&device, &cSimDevice::messageReceived, &device,
                            [channel, &writes](cSimDevice::Channel from, const QString &message) {
                                if (from == channel && !settingsWrites({message}).isEmpty())
                                    writes << message;
                            });
}

bool pollsAnswered(cSimDevice &device, int channel, int count)
{
    int polls = 0;
    // Counts status answers sent to one channel only. The wait gives up after 30 s, and the
    // connection is dropped before returning so the local counter is no longer referenced.
    const QMetaObject::Connection counter = QObject::connect(
            &device, &cSimDevice::lineSent, &device,
            [channel, &polls](cSimDevice::Channel to, const QString &line) {
                if (to == channel && line.startsWith(QLatin1String("limiter=*&status=")))
                    ++polls;
            });
    const bool answered = WindowFixture::waitFor([&] { return polls >= count; }, 30000);
    QObject::disconnect(counter);
    return answered;
}

QStringList readOut()
{
    QStringList lines;
    for (const QString &line : WindowFixture::ReadOutLines)
        lines << QString(line).remove(QLatin1Char('\n'));
    return lines;
}

QMap<QString, QString> pagesShown(const QWidget &window)
{
    QMap<QString, QString> shown;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        const QString name = widget->objectName();
        // Skips unnamed widgets, Qt's internal "qt_" children and the fields listed in
        // NotSettings.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || NotSettings.contains(name)
            || !isValueField(widget))
            continue;
        shown.insert(name, PageActions::shown(widget));
    }
    return shown;
}

QMap<QString, QString> deviceHolds(const cSimDevice &device)
{
    QMap<QString, QString> held;
    for (const QString &item : SettingsItems) {
        QString value = device.storedValue(item);
        // The "gm_time" member is removed from the timezone value, which is then serialized
        // compactly, so the comparison leaves that member out.
        if (item == QLatin1String("cfg=*&timezone")) {
            QJsonObject zone = parsed(value).toObject();
            zone.remove(QStringLiteral("gm_time"));
            value = QString::fromUtf8(QJsonDocument(zone).toJson(QJsonDocument::Compact));
        }
        held.insert(item, value);
    }
    return held;
}

QStringList differences(const QMap<QString, QString> &expected, const QMap<QString, QString> &found)
{
    QStringList differing;
    QStringList keys = expected.keys() + found.keys();
    keys.removeDuplicates();
    for (const QString &key : qAsConst(keys)) {
        const QString want = expected.value(key, QStringLiteral("<none>"));
        const QString got = found.value(key, QStringLiteral("<none>"));
        if (want != got)
            differing << key + QStringLiteral(": ") + want + QStringLiteral(" -> ") + got;
    }
    return differing;
}

QString writeImage(const QString &dir, const QString &name, bool application,
                   const QByteArray &image)
{
    return HexFixture::writeFile(dir, name, FwUpdateFixture::imageLines(application, image));
}

QStringList pageMessages(const QStringList &messages)
{
    QStringList pages;
    for (const QString &message : messages) {
        // Keeps only the messages that start with "prg 08".
        if (message.startsWith(QLatin1String("prg 08")))
            pages << message;
    }
    return pages;
}

QStringList badPageCrcs(const QStringList &messages)
{
    QStringList bad;
    for (const QString &page : pageMessages(messages)) {
        // The body is the text after the first four characters. Its CRC is the eight hexadecimal
        // digits at body offsets 9 to 16. A page is flagged when the body length is wrong, the
        // digits do not parse, or they differ from pageCrc of the body, and it is reported by its
        // first 21 characters.
        const QByteArray body = page.mid(4).toLatin1();
        bool ok = false;
        const quint32 crc = body.mid(9, 8).toUInt(&ok, 16);
        if (body.size() != cSimDevice::PageBodyLength || !ok || crc != cSimDevice::pageCrc(body))
            bad << page.left(21);
    }
    return bad;
}

} // namespace SessionChecks
