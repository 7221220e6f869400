// Settings files: the device's last reported settings saved to a file and replayed from one.
#include "mainwindow.h"

#include "cdevicesession.h"
#include "ckmv7_settings.h"
#include "cpagelimits.h"
#include "csettingsfile.h"
#include "cuserfile.h"
#include "logtext.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>

#include <iterator>

namespace {

// The folder of the last file chosen, kept in "KMV7.ini".
const QString LastFolderKey = QStringLiteral("last_folder");

// The lines of a settings file in their order: the item of each settings group, and the fixed mic
// gain, which is no item the model keeps.
struct FileLine
{
    cKMV7_Settings::SettingsGroup group;
    cKMV7_Settings::CachedItem item; // CachedItemCount: the mic gain
};
// The order of these entries must match cSettingsFile::LinePrefixes, because fileLineOf and the
// save loop use the same index for both; the save writes one line per entry in this order.
const FileLine FileLines[] = {
        {cKMV7_Settings::LimiterSettingsGroup, cKMV7_Settings::CachedLimiterSettings},
        {cKMV7_Settings::DisplaySettingsGroup, cKMV7_Settings::CachedDisplaySettings},
        {cKMV7_Settings::MicGainGroup, cKMV7_Settings::CachedItemCount},
        {cKMV7_Settings::TimeSlotsGroup, cKMV7_Settings::CachedTimeSlots},
        {cKMV7_Settings::BypassRowsGroup, cKMV7_Settings::CachedBypassRows},
        {cKMV7_Settings::OwnerGroup, cKMV7_Settings::CachedOwner},
        {cKMV7_Settings::TimeZoneGroup, cKMV7_Settings::CachedTimeZone},
        {cKMV7_Settings::DisplayAllGroup, cKMV7_Settings::CachedDisplayAll},
        {cKMV7_Settings::ExternalDisplayGroup, cKMV7_Settings::CachedExternalDisplay},
        {cKMV7_Settings::SystemDeviceGroup, cKMV7_Settings::CachedSystemDevice},
        {cKMV7_Settings::NetworkGroup, cKMV7_Settings::CachedNetwork},
};
// Only the number of entries is checked here, not that each entry sits at the index of its own
// prefix.
static_assert(std::size(FileLines) == cSettingsFile::LineCount, "a line for every prefix");

// The settings group a line of a file sets, as the line of the file that holds it; null for the
// mic gain and for anything else.
const FileLine *fileLineOf(const QString &line)
{
    // The first prefix that matches wins. The mic gain entry is never matched, so its line gives
    // null and replaySettings sends it on like any line without a group.
    for (size_t i = 0; i < std::size(FileLines); ++i) {
        if (FileLines[i].item != cKMV7_Settings::CachedItemCount
            && line.startsWith(QLatin1String(cSettingsFile::LinePrefixes[i])))
            return &FileLines[i];
    }
    return nullptr;
}

// Save and load share this request, so both dialogs show the same filter and use the same suffix
// for a name typed without one.
FileDialogRequest settingsFileRequest(FileDialogRequest::Mode mode, const QString &caption)
{
    FileDialogRequest request;
    request.mode = mode;
    request.caption = caption;
    request.filter = MainWindow::tr("Settings file") + QStringLiteral(" (*.w57)");
    request.defaultSuffix = QLatin1String(cSettingsFile::Suffix);
    return request;
}

} // namespace

// The starting folder is the one stored by the last pick, or the home folder when none is stored
// or it is no longer a directory. A non-empty request.directory is taken as a name inside that
// folder: "unit.w57" with a stored "/home/u/kmv" gives "/home/u/kmv/unit.w57". An empty result
// means cancelled, or no dialog callback is set.
QString MainWindow::chooseFile(FileDialogRequest request)
{
    QString folder = mIniFile->value(LastFolderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // A proposed name is placed in that folder.
    request.directory =
            request.directory.isEmpty() ? folder : QDir(folder).filePath(request.directory);

    // Without a dialog callback this gives an empty name, the same as a cancelled dialog.
    QString fileName =
            mSetup.prompts.fileDialog ? mSetup.prompts.fileDialog(this, request) : QString();
    // A cancel leaves the stored folder as it was.
    if (fileName.isEmpty())
        return QString();
    // Dialogs on Linux leave a typed name as it is.
    if (request.mode == FileDialogRequest::Save && !request.defaultSuffix.isEmpty()
        && QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + request.defaultSuffix;
    // Both saving and loading update the folder the next dialog opens in.
    mIniFile->setValue(LastFolderKey, QFileInfo(fileName).absolutePath());
    return fileName;
}

void MainWindow::showWarning(const QString &title, const QString &text, const QString &detail)
{
    showNotice(PromptRequest::Warning, title, text, detail);
}

// The notice reaches the user only when a message callback is set; otherwise nothing is shown.
void MainWindow::showNotice(PromptRequest::Kind kind, const QString &title, const QString &text,
                            const QString &detail)
{
    PromptRequest notice;
    notice.kind = kind;
    notice.title = title;
    notice.text = text;
    notice.informativeText = detail;
    if (mSetup.prompts.message)
        mSetup.prompts.message(notice);
}

// Writes exactly one line per entry of FileLines, so each group keeps its place in the file even
// when its line is empty. Groups left out are gathered as group bits, so tellSavedInPart can name
// their pages after a successful save.
void MainWindow::on_pushButtonSaveSettings_clicked()
{
    // The item of each settings group that the device has reported in this session, an empty
    // line for a group it has not, and the fixed mic gain.
    const cKMV7_Settings &model = *mDeviceSettings;
    QStringList lines;
    unsigned unread = 0;
    unsigned tooLong = 0;
    bool anyReported = false;
    for (int index = 0; index < cSettingsFile::LineCount; ++index) {
        const FileLine &line = FileLines[index];
        // The mic gain line is the same fixed command on every save, whatever the device reported.
        if (line.item == cKMV7_Settings::CachedItemCount) {
            lines << QLatin1String(cKMV7_Settings::MicGainCommand);
            continue;
        }
        // Read before the reported check but only used once the group has been reported.
        const QString item = model.cachedItem(line.item);
        // An empty line keeps the count and the positions of the following lines intact, which a
        // load relies on.
        if (!model.isReported(line.group)) {
            lines << QString();
            unread |= cDeviceSession::groupBit(line.group);
            continue;
        }
        anyReported = true;
        // Written only as a load takes it: a backup that cannot be restored whole is told.
        const cSettingsFile::LineKind kind = cSettingsFile::classify(item);
        if (kind != cSettingsFile::Replay) {
            // The prefix names the group in the log; chopped(1) leaves out its last character.
            const QString group = QString::fromLatin1(cSettingsFile::LinePrefixes[index]);
            qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked "
                                                   "-> %1 of %2 characters left out: %3")
                                            .arg(group.chopped(1))
                                            .arg(item.size())
                                            .arg(cSettingsFile::kindName(kind));
            lines << QString();
            tooLong |= cDeviceSession::groupBit(line.group);
            continue;
        }
        lines << item;
    }
    // Checked before the file dialog, so the user is not asked for a name for a file that could
    // never be loaded.
    if (!anyReported) {
        // Such a file would hold nothing of the device, and loading it would be refused.
        qWarning() << "MainWindow::on_pushButtonSaveSettings_clicked -> the device has not "
                      "reported its settings yet; nothing saved";
        showWarning(tr("Settings not saved"), tr("The KMV-7 has not reported its settings yet."),
                    tr("Save the settings once the pages show the device's values."));
        return;
    }

    const QString fileName =
            chooseFile(settingsFileRequest(FileDialogRequest::Save, tr("Save settings file")));
    if (fileName.isEmpty()) {
        qDebug() << "on_pushButtonSaveSettings_clicked-> no file selected";
        return;
    }

    const QByteArray bytes = cSettingsFile::encode(lines);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(fileName);
    // Saving would replace anything but a regular file with one.
    const char *refused = cUserFile::refusal(fileName);
    // refusal gives null for a path that may be written. Otherwise it gives a text that is logged
    // as is and shown translated below; in that case the file is never opened.
    if (refused || !file.open(QIODevice::WriteOnly)) {
        qDebug() << "on_pushButtonSaveSettings_clicked-> could not open settings file for writing";
        if (refused)
            qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked "
                                                   "-> %1 is not written: %2")
                                            .arg(fileName, QLatin1String(refused));
    } else if (file.write(bytes) == bytes.size() && file.commit()) {
        qDebug().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked -> "
                                             "settings saved to %1")
                                      .arg(fileName);
        showStatusWord(tr("Settings saved to %1").arg(QDir::toNativeSeparators(fileName)));
        // A partial save still counts as saved: the status line is set first, then the pages left
        // out are named.
        if (unread != 0 || tooLong != 0)
            tellSavedInPart(fileName, unread, tooLong);
        return;
    } else {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked -> "
                                               "writing %1 failed: %2")
                                        .arg(fileName, file.errorString());
    }
    // Reached from both failure branches; the detail is the refusal text when there was one, else
    // the file's own error.
    showWarning(
            tr("Settings not saved"),
            tr("The settings could not be written to %1.").arg(QDir::toNativeSeparators(fileName)),
            refused ? cUserFile::tr(refused) : file.errorString());
}

// Builds one or two sentences. The second names the file only when the first did not, so the file
// name appears once. Once any group was too long, the detail is replaced by the line length limit,
// which then also carries the note about loading.
void MainWindow::tellSavedInPart(const QString &fileName, unsigned unread, unsigned tooLong)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    // Turns a mask of group bits into the names of their pages, joined with commas.
    const auto pages = [this](unsigned groups) {
        return pageNames(groups).join(QStringLiteral(", "));
    };
    QStringList text;
    QString detail = tr("Loading the file leaves those pages as they are.");
    if (unread != 0) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonSaveSettings_clicked "
                                               "-> %1 saved without the groups the device "
                                               "has not reported")
                                        .arg(fileName);
        text << tr("%1 was saved without the settings of these pages, which the KMV-7 has not "
                   "reported: %2.")
                        .arg(shownName, pages(unread));
    }
    if (tooLong != 0) {
        text << (unread != 0 ? tr("The settings of these pages were left out as well, as they "
                                  "are too long for a settings file: %1.")
                                       .arg(pages(tooLong))
                             : tr("%1 was saved without the settings of these pages, which are "
                                  "too long for a settings file: %2.")
                                       .arg(shownName, pages(tooLong)));
        detail = tr("A line of a settings file holds at most %1 characters. Loading the file "
                    "leaves those pages as they are.")
                         .arg(cSettingsFile::MaxLineLength);
    }
    showWarning(tr("Settings saved in part"), text.join(QLatin1Char(' ')), detail);
}

// Runs in this order: pick a file, read it, filter its lines, make sure at least one settings
// group is left, replay, then report.
void MainWindow::on_pushButtonLoadSettings_clicked()
{
    const QString fileName =
            chooseFile(settingsFileRequest(FileDialogRequest::Open, tr("Open settings file")));
    if (fileName.isEmpty()) {
        qDebug() << "on_pushButtonLoadSettings_clicked-> no file selected";
        return;
    }

    QStringList fileLines;
    // readSettingsFile has already warned the user when it returns false.
    if (!readSettingsFile(fileName, &fileLines))
        return;
    // A file of another unit does not bring along that unit's identity and calibration.
    const QStringList lines = settingsLinesToReplay(fileLines);
    const QString shownName = QDir::toNativeSeparators(fileName);
    // Tried first: a file of which nothing can be used, such as a history export, is not
    // replayed at all, as an unusable line would still take its group's place.
    if (!cKMV7_Settings::anySettingsGroupIn(lines)) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                               "%1 holds no usable settings")
                                        .arg(fileName);
        showWarning(tr("Settings not loaded"),
                    tr("%1 holds no settings for the KMV-7.").arg(shownName),
                    tr("Nothing was changed. Choose a settings file (*.w57) saved by this "
                       "program."));
        return;
    }
    QStringList notLoaded;
    bool refused = false;
    // Both lists go in: the raw file lines tell which groups the file held, and the filtered lines
    // are what gets replayed.
    const int loaded = replaySettings(fileLines, lines, &notLoaded, &refused);
    // Loading sends nothing: the pages show the file, the device keeps its own settings.
    QString detail = tr("Nothing was sent to the KMV-7: it keeps its own settings until you "
                        "change a value on a page, which sends the loaded settings of that group.");
    if (!notLoaded.isEmpty())
        detail += QStringLiteral("\n\n") + tr("Not loaded:") + QStringLiteral("\n- ")
                + notLoaded.join(QStringLiteral("\n- "));
    // A group the file holds but the pages did not take is a warning; one it lacks is not.
    showNotice(refused ? PromptRequest::Warning : PromptRequest::Information, tr("Settings loaded"),
               tr("%1 of %2 settings groups were loaded from %3 and are shown on the pages.")
                       .arg(loaded)
                       .arg(int(cKMV7_Settings::CachedItemCount))
                       .arg(shownName),
               detail);
}

// Returns false only after a warning has been shown. On true, lines holds the decoded text of the
// file.
bool MainWindow::readSettingsFile(const QString &fileName, QStringList *lines)
{
    // Only a regular file is opened: opening a named pipe would hold the window until some other
    // program writes to it.
    const char *refused = cUserFile::refusal(fileName);
    QFile file(fileName);
    QByteArray bytes;
    bool tooLarge = false;
    if (refused || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "on_pushButtonLoadSettings_clicked-> could not open settings file for reading";
    } else {
        // A file that does not tell its size in advance is read no further than the limit.
        tooLarge = file.size() > cSettingsFile::MaxFileSize;
        if (!tooLarge)
            bytes = file.read(cSettingsFile::MaxFileSize + 1);
        tooLarge = tooLarge || bytes.size() > cSettingsFile::MaxFileSize;
        // A read error is only logged here; the warning below covers it together with a failed
        // open.
        if (file.error() != QFileDevice::NoError)
            qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked "
                                                   "-> reading %1 failed: %2")
                                            .arg(fileName, file.errorString());
    }
    if (refused)
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                               "%1 is not opened: %2")
                                        .arg(fileName, QLatin1String(refused));
    // A failed open leaves an error on the file as well, so this covers a refusal, a failed open
    // and a failed read, each before the size check.
    if (refused || file.error() != QFileDevice::NoError) {
        showWarning(tr("Settings not loaded"),
                    tr("The settings file %1 could not be read.")
                            .arg(QDir::toNativeSeparators(fileName)),
                    refused ? cUserFile::tr(refused) : file.errorString());
        return false;
    }
    if (tooLarge) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                               "%1 is larger than %2 bytes, not read")
                                        .arg(fileName)
                                        .arg(cSettingsFile::MaxFileSize);
        showWarning(
                tr("Settings not loaded"),
                tr("%1 is too large for a settings file.").arg(QDir::toNativeSeparators(fileName)),
                tr("A settings file holds a few kilobytes; files over %1 MiB are not read.")
                        .arg(cSettingsFile::MaxFileSize / (1024 * 1024)));
        return false;
    }
    file.close();

    // Lines that are not valid UTF-8 are still decoded; their count is only logged.
    int windows1252Lines = 0;
    *lines = cSettingsFile::decode(bytes, &windows1252Lines);
    if (windows1252Lines > 0)
        qDebug().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> %1 "
                                             "lines not UTF-8, read as Windows-1252")
                                      .arg(windows1252Lines);
    return true;
}

// The device settings model goes into the filter. The skipped counts are indexed by LineKind, one
// slot per kind up to LineKindCount.
QStringList MainWindow::settingsLinesToReplay(const QStringList &lines) const
{
    cSettingsFile::SkippedLines skipped;
    const QStringList replayed = cSettingsFile::linesToReplay(lines, *mDeviceSettings, &skipped);
    // Only the kinds: the lines are outside text.
    for (int kind = 0; kind < cSettingsFile::LineKindCount; ++kind) {
        if (skipped[kind] > 0)
            qDebug().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked -> "
                                                 "%1 lines skipped: %2")
                                          .arg(skipped[kind])
                                          .arg(cSettingsFile::kindName(
                                                  cSettingsFile::LineKind(kind)));
    }
    return replayed;
}

// Registers every model-to-page wiring whose receiver is a widget other than the window and whose
// slot is one of four setters, so cPageLimits knows which widget shows each signal's value. Then
// it adds the Leq span limits, the time slot fields and the bypass fields. replaySettings
// dereferences mPageLimits, so this must have run before any load.
void MainWindow::buildPageLimits()
{
    mPageLimits = new cPageLimits(this);
    for (const Wiring &wiring : modelToPages()) {
        // The receiver is stored as const and qobject_cast needs a non-const pointer; receivers
        // that are not widgets give null and are skipped.
        auto *widget = qobject_cast<QWidget *>(const_cast<QObject *>(wiring.receiver));
        // The signature is compared from its second character on, so a stored "1setValue(int)" is
        // matched as "setValue(int)".
        const QByteArray method(wiring.method + 1);
        if (widget && widget != this
            && (method.startsWith("setValue(") || method.startsWith("setCurrentIndex(")
                || method.startsWith("setDate(") || method.startsWith("setText(")))
            mPageLimits->addField(wiring.signal, widget);
    }
    // Each Leq spin box gets its limit from leqSpanLimit, looked up again when its time unit
    // signal fires.
    mPageLimits->addLimit(SIGNAL(Leq1TimeUnitChanged(int)), ui->spinBoxLeqValueCalc_1,
                          &MainWindow::leqSpanLimit);
    mPageLimits->addLimit(SIGNAL(Leq2TimeUnitChanged(int)), ui->spinBoxLeqValueCalc_2,
                          &MainWindow::leqSpanLimit);
    mPageLimits->setTimeSlotFields({mTimeSlotReduction.cbegin(), mTimeSlotReduction.cend()},
                                   SlotsPerDay);
    mPageLimits->setBypassFields({mBypassName.cbegin(), mBypassName.cend()},
                                 {mBypassStartDate.cbegin(), mBypassStartDate.cend()},
                                 {mBypassEndDate.cbegin(), mBypassEndDate.cend()});
}

// Three arrays indexed by CachedItem record, for each group, whether the raw file held it, whether
// it was loaded, and why not. A line is counted as loaded only when the model's accepted replies
// for its item go up, not merely because it was emitted. Returns the number of groups loaded.
int MainWindow::replaySettings(const QStringList &fileLines, const QStringList &lines,
                               QStringList *notLoaded, bool *refused)
{
    // Every non-mic item is below CachedItemCount, and the mic gain entry never indexes these
    // arrays because fileLineOf gives null for it.
    constexpr int Groups = cKMV7_Settings::CachedItemCount;
    // Why each group was not loaded; empty when it was, or has no line.
    QString reason[Groups];
    bool inFile[Groups] = {};
    bool loaded[Groups] = {};
    for (const QString &line : fileLines) {
        // Taken from the unfiltered lines, so a group that the filter removed still counts as
        // being in the file.
        if (const FileLine *group = fileLineOf(line))
            inFile[group->item] = true;
    }
    // Connected, only the pages read from this device take a file: the device's answer to a
    // held page would replace the file's values.
    const bool connected = anyLinkConnected();
    // The accepted-reply count is read right after the emit, so a load is only seen when the
    // connected slot runs at once.
    auto replay = [this](const QString &line) {
        emit RestoreSetting(line);
        qDebug().noquote() << "MainWindow::on_pushButtonLoadSettings_clicked: "
                        + LogText::fromText(line);
    };
    for (const QString &line : lines) {
        const FileLine *group = fileLineOf(line);
        // Lines without a known group, the mic gain among them, are sent on without any checks.
        if (!group) {
            replay(line);
            continue;
        }
        if (connected && !mDeviceSettings->isReported(group->group)) {
            reason[group->item] = tr("the page has not been read from the KMV-7 yet");
            continue;
        }
        // A value the page would show cut is not taken: the next edit would write it all the same.
        const QStringList outside = cKMV7_Settings::valuesNoPageOffers(line)
                + mPageLimits->outside(line, mDeviceSettings->cachedItem(group->item));
        if (!outside.isEmpty()) {
            reason[group->item] = tr("a value outside what the page can show (%1)")
                                          .arg(outside.join(QStringLiteral("; ")));
            qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonLoadSettings_clicked "
                                                   "-> the %1 group is not loaded: %2")
                                            .arg(QLatin1String(
                                                         cKMV7_Settings::groupName(group->group)),
                                                 outside.join(QStringLiteral("; ")));
            continue;
        }
        // Snapshot before the emit; a count that does not grow means the model did not take the
        // line.
        const int before = mDeviceSettings->acceptedReplies(group->item);
        replay(line);
        loaded[group->item] = mDeviceSettings->acceptedReplies(group->item) > before;
        // Clears any reason left by an earlier line of the same group once a later line is taken.
        reason[group->item] = loaded[group->item] ? QString() : tr("its line could not be read");
    }

    int count = 0;
    // The summary follows FileLines order, so the not-loaded list reads in file order.
    for (const FileLine &group : FileLines) {
        if (group.item == cKMV7_Settings::CachedItemCount)
            continue;
        if (loaded[group.item]) {
            ++count;
            continue;
        }
        QString why = reason[group.item];
        // A group in the file but removed by the filter has no reason yet, so it gets "its line
        // could not be read" and makes the load a warning; a group absent from the file gets "not
        // in the file" and does not.
        if (why.isEmpty())
            why = inFile[group.item] ? tr("its line could not be read") : tr("not in the file");
        *refused = *refused || inFile[group.item];
        *notLoaded << QStringLiteral("%1 (%2): %3")
                              .arg(pageNames(cDeviceSession::groupBit(group.group)).value(0),
                                   QCoreApplication::translate(
                                           "cKMV7_Settings",
                                           cKMV7_Settings::groupName(group.group)),
                                   why);
    }
    return count;
}
