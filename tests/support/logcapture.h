#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every message of the Qt message output while it lives, so tests can check what was
// logged, and that nothing was. Not for use from several threads at once.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    QStringList messages(QtMsgType type) const;
    // Messages that contain `text`.
    QStringList matching(const QString &text) const;
    // How often exactly `line` was logged: for texts that are fixed to the last blank and quote,
    // which matching() would not check.
    int count(const QString &line) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

    struct Entry
    {
        QtMsgType type;
        QString text;
    };
    QList<Entry> mEntries;
    QtMessageHandler mPrevious = nullptr;
    static LogCapture *sActive;
};
