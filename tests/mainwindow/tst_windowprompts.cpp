// The real dialogs behind the window's prompt hooks: the message box shows the request's kind
// and buttons, and Enter presses the question's default button (none for Ok and Cancel).
#include "windowprompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Seen
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString text;
};

// Shows the request with the real message box, notes what it shows and presses `key` in it.
bool answer(const PromptRequest &request, Qt::Key key, Seen *seen)
{
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
        QPushButton *defaultButton = box->defaultButton();
        // What Enter presses: the default button, or else the focused auto-default one.
        if (!defaultButton && focused && focused->autoDefault())
            defaultButton = focused;
        seen->defaultButton =
                defaultButton ? box->standardButton(defaultButton) : QMessageBox::NoButton;
        seen->text = box->text();
        if (key == Qt::Key_Escape || defaultButton)
            QTest::keyClick(box, key);
        else
            box->reject();
    });
    return WindowPrompts::dialogs().message(request);
}

} // namespace

class tst_WindowPrompts : public QObject
{
    Q_OBJECT

private slots:
    void messageBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownButtons");
        QTest::addColumn<int>("enterPresses"); // -1: not looked at
        QTest::addColumn<bool>("accepted"); // by Enter

        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("question, default No")
                << int(PromptRequest::Question) << int(PromptRequest::YesNo)
                << int(PromptRequest::No) << int(QMessageBox::Question) << yesNo
                << int(QMessageBox::No) << false;
        QTest::newRow("question, default Yes")
                << int(PromptRequest::Question) << int(PromptRequest::YesNo)
                << int(PromptRequest::Yes) << int(QMessageBox::Question) << yesNo
                << int(QMessageBox::Yes) << true;
        QTest::newRow("Ok and Cancel, no default")
                << int(PromptRequest::Question) << int(PromptRequest::OkCancel)
                << int(PromptRequest::No) << int(QMessageBox::Question)
                << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::NoButton)
                << false;
        // A notice has its one button; it is read and taken, whatever key ends it.
        QTest::newRow("warning") << int(PromptRequest::Warning) << int(PromptRequest::YesNo)
                                 << int(PromptRequest::No) << int(QMessageBox::Warning)
                                 << int(QMessageBox::Ok) << -1 << true;
        QTest::newRow("critical") << int(PromptRequest::Critical) << int(PromptRequest::YesNo)
                                  << int(PromptRequest::No) << int(QMessageBox::Critical)
                                  << int(QMessageBox::Ok) << -1 << true;
    }

    void messageBox()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, icon);
        QFETCH(int, shownButtons);
        QFETCH(int, enterPresses);
        QFETCH(bool, accepted);

        PromptRequest request;
        request.kind = PromptRequest::Kind(kind);
        request.buttons = PromptRequest::Buttons(buttons);
        request.defaultButton = PromptRequest::Button(defaultAnswer);
        request.title = QStringLiteral("Title");
        request.text = QStringLiteral("Text");
        Seen seen;
        QCOMPARE(answer(request, Qt::Key_Return, &seen), accepted);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(int(seen.buttons), shownButtons);
        if (enterPresses >= 0)
            QCOMPARE(int(seen.defaultButton), enterPresses);
        QCOMPARE(seen.text, QStringLiteral("Text"));
    }

    void escapeDeclinesAQuestion()
    {
        PromptRequest request;
        request.kind = PromptRequest::Question;
        request.defaultButton = PromptRequest::Yes;
        Seen seen;
        QVERIFY(!answer(request, Qt::Key_Escape, &seen));
        QCOMPARE(int(seen.defaultButton), int(QMessageBox::Yes));
    }
};

QTEST_MAIN(tst_WindowPrompts)
#include "tst_windowprompts.moc"
