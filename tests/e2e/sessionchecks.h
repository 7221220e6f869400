#pragma once

#include <QByteArray>
#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QStringList>

class DialogCalibrate;
class QWidget;
class WindowFixture;
class cSimDevice;

// What the end-to-end programs check after each step of a user's session: what the device got,
// what it holds, what the pages show, and the page messages of a firmware update.
namespace SessionChecks {

enum Link { Tcp, Usb };
// The settings group the fault programs edit.
constexpr const char *LimiterItem = "limiter=*&settings";
// Builds the window, shown and active, and connects it over `link` to the device the fixture
// holds; true once the device is read out.
bool connectOver(WindowFixture &fixture, Link link, int timeoutMs = 10000);
// What the pages show of a device in its page state (PageState), read out over TCP without a
// fault; empty when it could not be read out.
QMap<QString, QString> referencePages();
// The connection label's text.
QString connectionLabel(const WindowFixture &fixture);
// The window's calibration dialog, shown or not; null before a window was built.
DialogCalibrate *calibrationDialog();

// The messages the device received from index `from` on, without the poll.
QStringList commandsSince(const WindowFixture &fixture, int from);
// The settings groups written by `commands`, by item ("limiter=*&settings"), in order.
QStringList settingsWrites(const QStringList &commands);
// Waits until the live page shows a level that the device reports only from now on: every
// answer the device sent before has then reached the window.
bool pollShown(WindowFixture &fixture, int timeoutMs = 10000);
// Counts into `count` the lines the device sends that start with `prefix`, while the returned
// connection stands (it ends with the device at the latest).
QMetaObject::Connection countSent(cSimDevice &device, const QString &prefix, int &count);
// Records into `writes` the settings writes `device` receives over `channel`, while the returned
// connection stands (it ends with the device at the latest).
QMetaObject::Connection recordWrites(cSimDevice &device, int channel, QStringList &writes);
// Waits until `device` has answered `count` more polls over `channel`: by then a write-back of
// anything edited before has long gone out.
bool pollsAnswered(cSimDevice &device, int channel, int count);
// The read-out as the device receives it.
QStringList readOut();

// What every value field of the window's pages shows, by object name; fields that follow the
// clock, the history day or a file choice, and the firmware revisions, are left out.
QMap<QString, QString> pagesShown(const QWidget &window);
// What the device holds in every settings group, by item, its running clock left out.
QMap<QString, QString> deviceHolds(const cSimDevice &device);
// "name: expected -> found" for every entry that differs, so a failure names the field.
QStringList differences(const QMap<QString, QString> &expected,
                        const QMap<QString, QString> &found);

// An Intel HEX file of `image`: at the application's address (after a small bootloader segment)
// or alone at the bootloader's.
QString writeImage(const QString &dir, const QString &name, bool application,
                   const QByteArray &image);
// The firmware page messages among `messages`, and those of them whose CRC field does not match
// the CRC of their body.
QStringList pageMessages(const QStringList &messages);
QStringList badPageCrcs(const QStringList &messages);

} // namespace SessionChecks

// Names each field or group that differs.
#define VERIFY_SAME(expected, found)                                                               \
    do {                                                                                           \
        const QStringList differing = SessionChecks::differences(expected, found);                 \
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral("; "))));           \
    } while (false)
