// The real dialogs behind the window's prompt hooks: the message box shows the request's kind
// and buttons and its texts as they are written, Return and Enter press the question's default
// button and nothing in a question without one (Ok and Cancel), and Escape declines.
#include "windowprompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Seen
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text;
    QString informativeText;
    // The text format of each label that shows one of the texts.
    QMap<QString, int> formats;
    // The box was still open after the key.
    bool openAfterKey = false;
};

// Shows the request with the real message box, notes what it shows and presses `key` where a
// user's key goes: at the box's focused widget. A box the key leaves open is closed with Escape.
bool answer(const PromptRequest &request, Qt::Key key, Seen *seen)
{
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->text = box->text();
        seen->informativeText = box->informativeText();
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                seen->formats.insert(label->text(), label->textFormat());
        }
        QWidget *target = box->focusWidget() ? box->focusWidget() : box.data();
        QTest::keyClick(target, key);
        seen->openAfterKey = box && box->isVisible();
        if (seen->openAfterKey)
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key_Escape);
        // Nothing may keep the test waiting on the box.
        if (box && box->isVisible())
            box->done(QMessageBox::Abort);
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
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownButtons");
        QTest::addColumn<bool>("keyCloses");
        QTest::addColumn<bool>("accepted");

        const int question = PromptRequest::Question;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("question, default No, Return")
                << question << int(PromptRequest::YesNo) << int(PromptRequest::No)
                << int(Qt::Key_Return) << int(QMessageBox::Question) << yesNo << true << false;
        QTest::newRow("question, default Yes, Return")
                << question << int(PromptRequest::YesNo) << int(PromptRequest::Yes)
                << int(Qt::Key_Return) << int(QMessageBox::Question) << yesNo << true << true;
        QTest::newRow("question, default Yes, Enter")
                << question << int(PromptRequest::YesNo) << int(PromptRequest::Yes)
                << int(Qt::Key_Enter) << int(QMessageBox::Question) << yesNo << true << true;
        QTest::newRow("question, default Yes, Escape")
                << question << int(PromptRequest::YesNo) << int(PromptRequest::Yes)
                << int(Qt::Key_Escape) << int(QMessageBox::Question) << yesNo << true << false;
        // No default button: neither key answers; the box waits, and Escape then cancels.
        QTest::newRow("Ok and Cancel, Return")
                << question << int(PromptRequest::OkCancel) << int(PromptRequest::No)
                << int(Qt::Key_Return) << int(QMessageBox::Question) << okCancel << false << false;
        QTest::newRow("Ok and Cancel, Enter")
                << question << int(PromptRequest::OkCancel) << int(PromptRequest::No)
                << int(Qt::Key_Enter) << int(QMessageBox::Question) << okCancel << false << false;
        QTest::newRow("Ok and Cancel, Escape")
                << question << int(PromptRequest::OkCancel) << int(PromptRequest::No)
                << int(Qt::Key_Escape) << int(QMessageBox::Question) << okCancel << true << false;
        // A notice has its one button; it is read and taken, whatever key ends it.
        QTest::newRow("warning") << int(PromptRequest::Warning) << int(PromptRequest::YesNo)
                                 << int(PromptRequest::No) << int(Qt::Key_Return)
                                 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << true
                                 << true;
        QTest::newRow("critical") << int(PromptRequest::Critical) << int(PromptRequest::YesNo)
                                  << int(PromptRequest::No) << int(Qt::Key_Escape)
                                  << int(QMessageBox::Critical) << int(QMessageBox::Ok) << true
                                  << true;
    }

    void messageBox()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, key);
        QFETCH(int, icon);
        QFETCH(int, shownButtons);
        QFETCH(bool, keyCloses);
        QFETCH(bool, accepted);

        PromptRequest request;
        request.kind = PromptRequest::Kind(kind);
        request.buttons = PromptRequest::Buttons(buttons);
        request.defaultButton = PromptRequest::Button(defaultAnswer);
        request.title = QStringLiteral("Title");
        request.text = QStringLiteral("Text");
        request.informativeText = QStringLiteral("More");
        Seen seen;
        QCOMPARE(answer(request, Qt::Key(key), &seen), accepted);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(int(seen.buttons), shownButtons);
        QCOMPARE(seen.openAfterKey, !keyCloses);
        QCOMPARE(seen.text, QStringLiteral("Text"));
        QCOMPARE(seen.informativeText, QStringLiteral("More"));
    }

    // A chosen file's path or a device's text that looks like markup is shown, not rendered.
    void plainText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("warning") << int(PromptRequest::Warning);
        QTest::newRow("question") << int(PromptRequest::Question);
    }

    void plainText()
    {
        QFETCH(int, kind);

        PromptRequest request;
        request.kind = PromptRequest::Kind(kind);
        request.title = QStringLiteral("<b>Title</b>");
        request.text = QStringLiteral("/home/user/<h1>x</h1>/a.w57 could not be read.");
        request.informativeText = QStringLiteral("<i>More</i> &amp; <a href=\"x\">less</a>");
        Seen seen;
        answer(request, Qt::Key_Escape, &seen);
        QCOMPARE(seen.text, request.text);
        QCOMPARE(seen.informativeText, request.informativeText);
        QCOMPARE(seen.formats.value(request.text, -1), int(Qt::PlainText));
        QCOMPARE(seen.formats.value(request.informativeText, -1), int(Qt::PlainText));
    }
};

QTEST_MAIN(tst_WindowPrompts)
#include "tst_windowprompts.moc"
