/*
 * Installs a static Qt message handler on construction, keeping the previous one, and stores the
 * type and text of each message in the LogCapture held in sActive; the destructor puts the
 * previous handler back. Messages are not passed on to the previous handler. The query methods
 * filter copies of the stored list.
 */
#include "logcapture.h"

LogCapture *LogCapture::sActive = nullptr;

LogCapture::LogCapture()
{
    // A second capture made while one lives takes sActive over, and its destruction sets sActive
    // to null, so the first stops collecting.
    sActive = this;
    mPrevious = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(mPrevious);
    sActive = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    Q_UNUSED(context)
    if (sActive)
        sActive->mEntries.append({type, msg});
}

QStringList LogCapture::messages() const
{
    QStringList result;
    for (const Entry &entry : mEntries)
        result << entry.text;
    return result;
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QStringList result;
    for (const Entry &entry : mEntries) {
        if (entry.type == type)
            result << entry.text;
    }
    return result;
}

QStringList LogCapture::matching(const QString &text) const
{
    return messages().filter(text);
}

int LogCapture::count(const QString &line) const
{
    return int(messages().count(line));
}

void LogCapture::clear()
{
    mEntries.clear();
}
