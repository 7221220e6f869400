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

Commit commitOf(QAbstractSpinBox *box, const UserChange &change, const QEvent *event, bool debug,
                const char *releaseLine, const char *focusLine)
{
    const Commit commit = commitOf(box, event, debug, releaseLine, focusLine);
    return change.changed() ? commit : Commit::None;
}

Commit commitOf(const UserChange &change, const QEvent *event, bool debug, const char *releaseLine,
                const char *focusLine)
{
    const Commit commit = commitOf(event, debug, releaseLine, focusLine);
    return change.changed() ? commit : Commit::None;
}

void UserChange::watchTyping(QLineEdit *text)
{
    connect(text, &QLineEdit::textEdited, this, [this] { mChanged = true; });
}

void UserChange::watchLineEdit(QLineEdit *edit)
{
    connect(edit, &QLineEdit::textEdited, this, [this] { mTyped = true; });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        mChanged = mTyped;
        mTyped = false;
    });
}

} // namespace CommitFilter
