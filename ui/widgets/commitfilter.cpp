#include "commitfilter.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QEvent>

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

} // namespace CommitFilter
