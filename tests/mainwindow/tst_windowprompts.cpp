// The real dialogs behind the window's prompt hooks: the message box shows the request's kind
// and buttons and its texts as they are written, Return and Enter press the question's default
// button and nothing in a question without one (Ok and Cancel), where the focus starts on Cancel,
// and Escape declines; Qt's file dialogs, their overwrite question and the print preview show
// their buttons whole in front of the window.
#include "ui_mainwindow.h"
#include "windowprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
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

// Shows an Ok/Cancel question with the real message box and answers it as a user would, key by
// key: each key goes to the widget that has the focus at that moment; with `clickOk` the mouse
// then clicks Ok. Notes which button had the focus when the box opened and whether the box was
// still open after the keys.
bool answerKeyByKey(const QList<int> &keys, bool clickOk, QString *focusedFirst, bool *openAfter)
{
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The keys go where the window system puts the focus once the box is the active window.
        if (!box || !QTest::qWaitForWindowActive(box))
            return;
        if (auto *focused = qobject_cast<QAbstractButton *>(box->focusWidget()))
            *focusedFirst = focused->text();
        for (int key : keys) {
            if (box && box->isVisible())
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key(key));
        }
        if (clickOk && box && box->isVisible())
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        *openAfter = box && box->isVisible();
        if (box && box->isVisible())
            box->done(QMessageBox::Abort);
    });
    PromptRequest request;
    request.kind = PromptRequest::Question;
    request.buttons = PromptRequest::OkCancel;
    request.title = QStringLiteral("Default settings");
    request.text = QStringLiteral("Do you want to load default settings?");
    return WindowPrompts::dialogs().message(request);
}

// The push buttons of `dialog` whose text does not fit them with some room to spare.
QStringList cutButtons(const QWidget *dialog, int *checked)
{
    QStringList cut;
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (const QPushButton *button : buttons) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (!button->isVisible() || text.isEmpty())
            continue;
        ++*checked;
        const QFontMetrics metrics = button->fontMetrics();
        if (button->width() < metrics.horizontalAdvance(text) + 12
            || button->height() < metrics.height() + 4)
            cut << QStringLiteral("%1 %2 x %3")
                            .arg(text)
                            .arg(button->width())
                            .arg(button->height());
    }
    return cut;
}

// Runs `step` on each modal dialog that opens, until `step` returns false.
void onEachModal(const std::function<bool(QWidget *)> &step)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && !modal->property("seen").toBool()) {
            modal->setProperty("seen", true);
            if (!step(modal))
                timer->deleteLater();
        }
    });
    timer->start(20);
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

    void okCancelQuestion_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("clickOk");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("accepted");
        // The keys a stray hand may hit confirm nothing; Space presses Cancel.
        QTest::newRow("Space") << QList<int> {Qt::Key_Space} << false << false << false;
        QTest::newRow("Return") << QList<int> {Qt::Key_Return} << false << true << false;
        QTest::newRow("Enter") << QList<int> {Qt::Key_Enter} << false << true << false;
        QTest::newRow("Escape") << QList<int> {Qt::Key_Escape} << false << false << false;
        QTest::newRow("Return, Space")
                << QList<int> {Qt::Key_Return, Qt::Key_Space} << false << false << false;
        // Only a deliberate move to Ok confirms: Tab to it and a key, or a click.
        QTest::newRow("Tab, Space")
                << QList<int> {Qt::Key_Tab, Qt::Key_Space} << false << false << true;
        QTest::newRow("Tab, Return")
                << QList<int> {Qt::Key_Tab, Qt::Key_Return} << false << true << false;
        QTest::newRow("click on Ok") << QList<int>() << true << false << true;
    }

    // Qt's own dialogs keep their own look in front of the window: its push-button style, which
    // the form's buttons are drawn for, would squeeze theirs until the texts are cut.
    void qtDialogsShowWholeButtons()
    {
        QMainWindow window;
        Ui::MainWindow form;
        form.setupUi(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("settings.w57"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QStringList cut;
        int checked = 0;
        const WindowPrompts prompts = WindowPrompts::dialogs();
        FileDialogRequest request;
        request.caption = QStringLiteral("Open");
        request.directory = dir.path();
        request.filter = QStringLiteral("Settings file (*.w57)");
        onEachModal([&](QWidget *dialog) {
            cut << cutButtons(dialog, &checked);
            qobject_cast<QDialog *>(dialog)->reject();
            return false;
        });
        QCOMPARE(prompts.fileDialog(&window, request), QString());

        // Saving over a file asks first; the question answers No, and the dialog is cancelled.
        request.mode = FileDialogRequest::Save;
        request.caption = QStringLiteral("Save");
        int dialogs = 0;
        onEachModal([&](QWidget *dialog) {
            cut << cutButtons(dialog, &checked);
            if (++dialogs == 1) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                // Typed as a user types it.
                files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                        ->setText(QFileInfo(existing).fileName());
                // As the Save button does.
                QTimer::singleShot(0, files,
                                   [files] { QMetaObject::invokeMethod(files, "accept"); });
                return true;
            }
            if (auto *question = qobject_cast<QMessageBox *>(dialog)) {
                question->done(QMessageBox::No);
                QTimer::singleShot(0, question->parentWidget(), [question] {
                    qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
                });
            }
            return false;
        });
        QCOMPARE(prompts.fileDialog(&window, request), QString());
        QCOMPARE(dialogs, 2);

        QPrinter printer;
        onEachModal([&](QWidget *dialog) {
            cut << cutButtons(dialog, &checked);
            qobject_cast<QDialog *>(dialog)->reject();
            return false;
        });
        prompts.printPreview(&window, &printer, [](QPrinter *) {});

        QVERIFY(checked >= 4);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A question whose Ok destroys something opens with the focus on Cancel.
    void okCancelQuestion()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, clickOk);
        QFETCH(bool, open);
        QFETCH(bool, accepted);
        QString focusedFirst;
        bool openAfter = false;
        QCOMPARE(answerKeyByKey(keys, clickOk, &focusedFirst, &openAfter), accepted);
        QCOMPARE(focusedFirst, QStringLiteral("Cancel"));
        QCOMPARE(openAfter, open);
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
