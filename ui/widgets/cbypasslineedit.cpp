#include "cbypasslineedit.h"

#include "commitfilter.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

cBypassLineEdit::cBypassLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // "=" and "&" separate keys and items of the device line; a name holding one would make
    // the whole bypass calendar unreadable for the device and for us.
    setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=&]*")), this));
    installEventFilter(this);
    mUserChange.watchLineEdit(this);
}

bool cBypassLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QLineEdit::eventFilter(watched, event);
    const CommitFilter::Commit commit = CommitFilter::commitOf(
            event, mDebug, "cBypassLineEdit::eventFilter -> Mouse release event",
            "cBypassLineEdit::eventFilter -> lost focus event");
    if (commit == CommitFilter::Commit::None || !mUserChange.handOver(text()))
        return false;
    switch (commit) {
    case CommitFilter::Commit::Release:
        emit MouseUpEvent(text(), mIndex);
        break;
    case CommitFilter::Commit::FocusOut:
        emit LostFocusEvent(text(), mIndex);
        break;
    case CommitFilter::Commit::None:
        break;
    }
    return false;
}
