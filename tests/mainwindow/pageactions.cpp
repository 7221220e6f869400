/*
 * Drives widgets with real keyboard events, as a user would, and reads back the value a widget
 * shows. Each committing helper first waits for the field to take the focus, then sends its keys,
 * then clears the focus so the edit is committed. typeInto keeps the focus, so a test can look at
 * the uncommitted state.
 */
#include "pageactions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

namespace PageActions {

namespace {

bool focus(QWidget *field)
{
    field->setFocus(Qt::OtherFocusReason);
    // Waits up to 5 seconds for the focus and reports whether it arrived.
    return QTest::qWaitFor([field] { return field->hasFocus(); }, 5000);
}

} // namespace

void choose(QComboBox *combo, int index)
{
    // Stops when a key press leaves the index unchanged or the combo box is disabled, so an
    // unreachable index cannot loop forever. For example, going from 0 to 3 takes three Down
    // presses.
    while (combo->currentIndex() < index && combo->isEnabled()) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Down);
        if (combo->currentIndex() == before)
            return;
    }
    while (combo->currentIndex() > index && combo->isEnabled()) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Up);
        if (combo->currentIndex() == before)
            return;
    }
}

bool typeInto(QWidget *field, const QString &text)
{
    if (!focus(field))
        return false;
    // Ctrl+A selects the whole content, so the typed text replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    return true;
}

bool typeAndCommit(QWidget *field, const QString &text)
{
    if (!typeInto(field, text))
        return false;
    field->clearFocus();
    return true;
}

bool stepAndCommit(QWidget *field, int steps)
{
    if (!focus(field))
        return false;
    // Zero steps presses no key but still moves the focus in and out.
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(field, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    field->clearFocus();
    return true;
}

bool keysAndCommit(QWidget *field, const QKeySequence &keys)
{
    if (!focus(field))
        return false;
    QTest::keySequence(field, keys);
    field->clearFocus();
    return true;
}

bool passThrough(QWidget *field)
{
    if (!focus(field))
        return false;
    field->clearFocus();
    return true;
}

void press(QAbstractButton *button)
{
    QTest::keyClick(button, Qt::Key_Space);
}

QString shown(const QWidget *widget)
{
    // Any widget not matched below gets the placeholder text.
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (auto *box = qobject_cast<const QCheckBox *>(widget))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *spin = qobject_cast<const QSpinBox *>(widget))
        return QString::number(spin->value());
    if (auto *spin = qobject_cast<const QDoubleSpinBox *>(widget))
        return QString::number(spin->value());
    if (auto *date = qobject_cast<const QDateEdit *>(widget))
        return date->date().toString(Qt::ISODate);
    if (auto *time = qobject_cast<const QTimeEdit *>(widget))
        return time->time().toString(QStringLiteral("HH:mm:ss"));
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    return QStringLiteral("<not a value widget>");
}

bool ownEnabled(const QWidget *widget)
{
    // WA_ForceDisabled is set only by setEnabled(false) on the widget itself. isEnabled, by
    // contrast, is also false when a parent is disabled.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace PageActions
