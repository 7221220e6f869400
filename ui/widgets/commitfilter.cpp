/*
 * Maps widget events to commit kinds and tracks, for each field, whether the user changed it since
 * the program last wrote it. commitOf classifies an event. UserChange keeps mChanged and mLastPut;
 * handOver checks both at each commit, so one value is not handed over twice.
 */
#include "commitfilter.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QEvent>
#include <QLineEdit>

namespace CommitFilter {

Commit commitOf(const QEvent *event, bool debug, const char *releaseLine, const char *focusLine)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (debug)
            qDebug("%s", releaseLine);
        return Commit::Release;
    case QEvent::FocusOut:
        if (debug)
            qDebug("%s", focusLine);
        return Commit::FocusOut;
    default:
        return Commit::None;
    }
}

Commit commitOf(QAbstractSpinBox *box, const QEvent *event, bool debug, const char *releaseLine,
                const char *focusLine)
{
    const Commit commit = commitOf(event, debug, releaseLine, focusLine);
    if (commit == Commit::FocusOut)
        box->interpretText();
    return commit;
}

bool UserChange::handOver(const QVariant &value)
{
    // Example: the program writes 5, and the user steps to 6 and back to 5. mChanged is set, but 5
    // equals mLastPut, so nothing is handed over.
    if (!mChanged || value == mLastPut)
        return false;
    // Storing the handed value makes a second commit of the same value a no-op, for example a
    // release followed by a focus loss; mChanged stays set.
    mLastPut = value;
    return true;
}

void UserChange::watchTyping(QLineEdit *text)
{
    connect(text, &QLineEdit::textEdited, this, [this] { mChanged = true; });
}

void UserChange::watchLineEdit(QLineEdit *edit, std::function<QVariant(const QString &)> valueOf)
{
    // The current text counts as the program's last write, so an edit nobody touched hands nothing
    // over.
    mLastPut = valueOf(edit->text());
    connect(edit, &QLineEdit::textEdited, this, [this] { mTyped = true; });
    connect(edit, &QLineEdit::textChanged, this, [this, valueOf](const QString &text) {
        // For typing, textEdited arrives just before textChanged; without mTyped every text change
        // would look like a program write.
        if (mTyped)
            mChanged = true;
        else
            programWrote(valueOf(text));
        mTyped = false;
    });
}

} // namespace CommitFilter
