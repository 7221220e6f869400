// The mouse wheel on a laptop's screen: turned over a control that the user has not clicked or
// tabbed into, it scrolls the page and changes nothing, and nothing but the poll reaches the
// device; a control that has the keyboard focus still steps. The wheel events take the window
// system's road: into the window at the pointer, and from there to the widget under it.
#include "deviceprotocol.h"
#include "pageactions.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

namespace {

constexpr int Notch = 120;

// One notch of the wheel (up for a positive count) with the pointer over the middle of `over`.
void turnWheel(QWidget *over, int notches)
{
    QWidget *window = over->window();
    const QPoint middle = over->rect().center();
    QWindowSystemInterface::handleWheelEvent(
            window->windowHandle(), QPointF(over->mapTo(window, middle)),
            QPointF(over->mapToGlobal(middle)), QPoint(), QPoint(0, notches * Notch));
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

class tst_WindowWheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        // "-cal": the service page's groups and the microphone sensitivity are controls too.
        QVERIFY(mFixture.connectOverTcp({QStringLiteral("-cal")}));
        MainWindow &window = mFixture.window();
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        mArea = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(mArea);
        QTRY_VERIFY(mArea->verticalScrollBar()->maximum() > 0);
    }

    void unfocusedControlScrollsThePage_data()
    {
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("control");
        const QStringList limiter {"pushButtonConfiguration", "radioButtonLimiter"};
        const QStringList timeSlots {"pushButtonConfiguration", "radioButtonTimeSlots"};
        const QStringList bypass {"pushButtonConfiguration", "radioButtonBypass"};
        const QStringList display {"pushButtonConfiguration", "radioButtonDisplay"};
        // One of each kind on its page: spin boxes, time and date edits, combo boxes.
        QTest::newRow("st_spinbox") << limiter << "spinBoxLimiterMaxA";
        QTest::newRow("st_doublespinbox (-cal)") << limiter << "doubleSpinBoxLimiterMicSensitivity";
        QTest::newRow("QComboBox, limiter mode") << limiter << "comboBoxLimiterMode";
        QTest::newRow("TimeSlotTimeEdit") << timeSlots << "timeEditor_1";
        QTest::newRow("TimeSlotSpinBox") << timeSlots << "spinBoxReduction_1";
        QTest::newRow("st_combobox") << timeSlots << "comboBoxTimeSlots_2";
        QTest::newRow("combobox_timezone") << timeSlots << "comboBoxTimezone";
        QTest::newRow("cBypassTimeEdit") << bypass << "timeEditBypassStart_1";
        QTest::newRow("cBypassDateEdit") << bypass << "dateEditBypassStart_1";
        QTest::newRow("QComboBox, Leq time unit") << display << "comboBoxLeqValueCalc_1";
        QTest::newRow("st_spinbox, Leq time") << display << "spinBoxLeqValueCalc_1";
        QTest::newRow("QDateEdit, events")
                << QStringList {"pushButtonHistory", "radioButtonEventLogging"}
                << "dateEditEventDate";
        QTest::newRow("QDateEdit, samples")
                << QStringList {"pushButtonHistory", "radioButtonSampleLogging"}
                << "dateEditSampleDate";
    }

    void unfocusedControlScrollsThePage()
    {
        QFETCH(QStringList, menu);
        QFETCH(QString, control);
        for (const QString &button : menu)
            PageActions::press(mFixture.widget<QAbstractButton>(qPrintable(button)));
        // What opening the page asked of the device (the history pages ask for their day) is
        // answered first.
        QVERIFY(waitForPolls(2));
        mFixture.clearDeviceMessages();

        QWidget *target = mFixture.widget<QWidget>(qPrintable(control));
        QVERIFY(target);
        QVERIFY2(target->isVisible() && target->isEnabled(), qPrintable(control));
        mFixture.window().setFocus();
        QVERIFY(!target->hasFocus());
        mArea->ensureWidgetVisible(target, 0, 100);
        QScrollBar *bar = mArea->verticalScrollBar();
        // Towards the end the page can scroll to.
        const int notches = bar->value() < bar->maximum() ? -1 : 1;
        const int scrolledFrom = bar->value();
        const QString value = PageActions::shown(target);

        turnWheel(target, notches);
        QCOMPARE(PageActions::shown(target), value);
        QVERIFY(!target->hasFocus());
        QVERIFY2(notches < 0 ? bar->value() > scrolledFrom : bar->value() < scrolledFrom,
                 qPrintable(QStringLiteral("%1 -> %2").arg(scrolledFrom).arg(bar->value())));

        // Whatever the wheel did would go out by now: a combo box's choice 2 s after it, a value
        // field's at the focus loss that another page brings.
        PageActions::press(mFixture.widget<QAbstractButton>("pushButtonLive"));
        QVERIFY(waitForPolls(3));
        QCOMPARE(mFixture.deviceCommands(), QStringList());
        QCOMPARE(PageActions::shown(target), value);
    }

    // A field the user clicked into takes the wheel, and the page stays where it is.
    void focusedControlSteps()
    {
        for (const char *button : {"pushButtonConfiguration", "radioButtonLimiter"})
            PageActions::press(mFixture.widget<QAbstractButton>(button));
        auto *field = mFixture.widget<QSpinBox>("spinBoxLimiterMaxA");
        mArea->ensureWidgetVisible(field, 0, 100);
        QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        const int value = field->value();
        const int scrolledTo = mArea->verticalScrollBar()->value();
        turnWheel(field, -1);
        QCOMPARE(field->value(), value - 1);
        QCOMPARE(mArea->verticalScrollBar()->value(), scrolledTo);
    }

private:
    // Waits until the device has received `count` more polls.
    bool waitForPolls(int count)
    {
        const QString poll = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
        const int seen = mFixture.deviceMessages().count(poll);
        return WindowFixture::waitFor(
                [&] { return mFixture.deviceMessages().count(poll) >= seen + count; }, 15000);
    }

    WindowFixture mFixture;
    QScrollArea *mArea = nullptr;
};

QTEST_MAIN(tst_WindowWheel)
#include "tst_windowwheel.moc"
