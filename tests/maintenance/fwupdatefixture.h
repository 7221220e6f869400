#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class cFwUpdater;
class cKMV7_Settings;

// What the firmware update tests share: the main window's part of the update, played by the
// tests' stand-ins for it, and the image files they send.
namespace FwUpdateFixture {

// The settings model's firmware replies to the updater, by signature as the main window connects
// them; false on any failed connection or connection warning.
bool connectReplies(cKMV7_Settings &model, cFwUpdater &updater);

// The main window's next step of a running update once the device reports its application,
// respectively its bootloader; empty for an image of neither kind.
QString applicationModeStep(const cFwUpdater &updater);
QString bootloaderModeStep(const cFwUpdater &updater);

// The lines of an image file: `image` at the application's address after a small bootloader
// segment, or alone at the bootloader's address.
QStringList imageLines(bool application, const QByteArray &image);

} // namespace FwUpdateFixture
