/*
 * Shows an IPv4 address in a zero-padded masked form and commits its plain dotted form. The
 * constructor applies the mask and has UserChange judge program writes by their plain address.
 * eventFilter remembers the last valid text on focus entry and reports a valid edited address on
 * mouse release. On focus loss it either restores mLastGood or re-pads and reports the address.
 */
#include "ctcplineedit.h"

#include "commitfilter.h"

#include <QEvent>
#include <QStringList>

namespace {
const QString AddressMask = QStringLiteral("000.000.000.000");
constexpr int OctetCount = 4;
constexpr int OctetDigits = 3;
constexpr int OctetMax = 255;
} // namespace

cTcpLineEdit::cTcpLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(AddressMask);
    setText(AddressMask);
    mLastGood = text();
    installEventFilter(this);
    // The address the field shows, as it is committed: padding is no change.
    mUserChange.watchLineEdit(this, [](const QString &shown) { return plainAddress(shown); });
}

QString cTcpLineEdit::plainAddress(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != OctetCount)
        return QString();
    QStringList octets;
    for (const QString &part : parts) {
        // Parts longer than three characters are refused before conversion, so the running value
        // cannot pass 999.
        if (part.isEmpty() || part.size() > OctetDigits)
            return QString();
        int octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
            octet = octet * 10 + (c.unicode() - '0');
        }
        if (octet > OctetMax)
            return QString();
        octets << QString::number(octet);
    }
    return octets.join(QLatin1Char('.'));
}

void cTcpLineEdit::setAddress(QString value)
{
    // Anything other than four dot-separated parts is ignored, and the field keeps its text.
    QStringList parts = value.split(QLatin1Char('.'));
    if (parts.size() != OctetCount)
        return;
    for (QString &part : parts)
        part = part.rightJustified(OctetDigits, QLatin1Char('0'));
    setText(parts.join(QLatin1Char('.')));
    // Only a result that parses replaces mLastGood.
    rememberIfGood();
}

void cTcpLineEdit::setSubnet(QString value)
{
    setAddress(value);
}

void cTcpLineEdit::setDhcp(int value)
{
    mDhcp = value;
    // Any positive flag disables editing; zero or below enables it.
    setEnabled(value <= 0);
}

void cTcpLineEdit::rememberIfGood()
{
    if (!plainAddress(text()).isEmpty())
        mLastGood = text();
}

bool cTcpLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QLineEdit::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Captures the text the user starts from, which focus loss restores if the entry ends up
        // invalid.
        rememberIfGood();
        return false;
    }
    const CommitFilter::Commit commit = CommitFilter::commitOf(
            event, mDebug, "cTcpLineEdit::eventFilter -> Mouse release event",
            "cTcpLineEdit::eventFilter -> lost focus event");
    if (commit == CommitFilter::Commit::None)
        return false;
    // text() drops the mask's blanks, so an emptied group shows up as an empty part.
    const QString address = plainAddress(text());
    if (commit == CommitFilter::Commit::Release) {
        // The user may still be typing: a release neither reports nor resets a half address.
        if (!address.isEmpty() && mUserChange.handOver(address))
            emit MouseUpEvent(address);
    } else if (address.isEmpty()) {
        // setText reaches watchLineEdit as a program write, so the restored address is not handed
        // over.
        setText(mLastGood);
    } else {
        // The hand-over must come before setAddress: the re-padding then arrives as a program
        // write of the same address, which clears mChanged and would otherwise make handOver
        // refuse.
        const bool edited = mUserChange.handOver(address);
        setAddress(address); // shown padded again, as the device's own address is
        if (edited)
            emit LostFocusEvent(address);
    }
    return false;
}
