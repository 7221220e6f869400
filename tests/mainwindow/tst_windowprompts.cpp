// The real dialogs behind the window's prompt hooks: the message box shows the request's kind
// and buttons and its texts as they are written, Return and Enter press the question's default
// button and nothing in a question without one (Ok and Cancel), where the focus starts on Cancel,
// and Escape declines; Qt's file dialogs, their overwrite question and the print preview show
// their buttons whole in front of the window. Every dialog is created centred over the window,
// as its transient child, and the print preview shows the whole page large enough to read.
#include "ui_mainwindow.h"
#include "windowprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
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

// The geometry each native window had as it was created.
class CreationRecorder : public QObject
{
public:
    CreationRecorder() { qApp->installEventFilter(this); }
    ~CreationRecorder() override { qApp->removeEventFilter(this); }

    QRect createdAt(const QWidget *widget) const { return mCreated.value(widget->windowHandle()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                    == QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto *window = qobject_cast<QWindow *>(watched))
                mCreated.insert(window, window->geometry());
        }
        return false;
    }

private:
    QHash<const QWindow *, QRect> mCreated;
};

// A window away from the screen's centre, where Qt puts a dialog that has no parent, with room
// around its centre for Qt's own dialogs on the test platform's small screen.
void showOffCentre(QMainWindow &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(QRect(screen.topLeft() + QPoint(70, 60), screen.size() * 0.65));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY((window.frameGeometry().center() - screen.center()).manhattanLength() > 100);
}

// Empty when `dialog` lies centred over `window`, within a few pixels, except along an axis where
// centred it would cross the screen's edge and it is pushed back onto the screen (up to its
// frame); otherwise where it lies.
QString misplaced(const QRect &dialog, const QRect &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect centred = dialog;
    centred.moveCenter(window.center());
    const QRect edges = screen.adjusted(4, 4, -4, -4);
    const QPoint offset = dialog.center() - window.center();
    const bool alongX = qAbs(offset.x()) <= 2
            || (centred.left() < screen.left() && dialog.left() <= edges.left())
            || (centred.right() > screen.right() && dialog.right() >= edges.right());
    const bool alongY = qAbs(offset.y()) <= 2
            || (centred.top() < screen.top() && dialog.top() <= edges.top())
            || (centred.bottom() > screen.bottom() && dialog.bottom() >= edges.bottom());
    if (dialog.isValid() && screen.contains(dialog) && alongX && alongY)
        return QString();
    return QStringLiteral("%1, %2 %3 x %4 over %5, %6 %7 x %8")
            .arg(dialog.x())
            .arg(dialog.y())
            .arg(dialog.width())
            .arg(dialog.height())
            .arg(window.x())
            .arg(window.y())
            .arg(window.width())
            .arg(window.height());
}

// A landscape A4 page with a frame around it, as the graph is printed.
void paintPage(QPrinter *printer)
{
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter(printer);
    painter.drawRect(printer->pageRect(QPrinter::DevicePixel).adjusted(10, 10, -10, -10));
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

    void dialogsOpenOverTheWindow_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::newRow("Ok and Cancel") << 0;
        QTest::newRow("Yes and No") << 1;
        QTest::newRow("warning") << 2;
        QTest::newRow("file dialog") << 3;
        QTest::newRow("print preview") << 4;
    }

    // Under a window manager a dialog shows where its native window was created: it is created
    // centred over the window, not moved there afterwards, and stays in front of it.
    void dialogsOpenOverTheWindow()
    {
        QFETCH(int, dialog);
        QMainWindow window;
        showOffCentre(window);
        if (QTest::currentTestFailed())
            return;
        CreationRecorder recorder;
        QRect created;
        QRect shown;
        QWindow *transientParent = nullptr;
        onEachModal([&](QWidget *modal) {
            created = recorder.createdAt(modal);
            shown = modal->frameGeometry();
            transientParent = modal->windowHandle()->transientParent();
            qobject_cast<QDialog *>(modal)->reject();
            return false;
        });

        const WindowPrompts prompts = WindowPrompts::dialogs();
        PromptRequest request;
        request.title = QStringLiteral("Default settings");
        request.text = QStringLiteral("Do you want to load default settings?");
        request.kind = dialog == 2 ? PromptRequest::Warning : PromptRequest::Question;
        request.buttons = dialog == 0 ? PromptRequest::OkCancel : PromptRequest::YesNo;
        QPrinter printer(QPrinter::ScreenResolution);
        if (dialog <= 2)
            prompts.message(request);
        else if (dialog == 3)
            prompts.fileDialog(&window, FileDialogRequest());
        else
            prompts.printPreview(&window, &printer, paintPage);

        const QString shownWrong = misplaced(shown, window.frameGeometry());
        QVERIFY2(shownWrong.isEmpty(), qPrintable(QStringLiteral("shown at ") + shownWrong));
        // Its frame is added around it by then.
        const QString createdWrong = misplaced(created, window.geometry());
        QVERIFY2(createdWrong.isEmpty(), qPrintable(QStringLiteral("created at ") + createdWrong));
        QCOMPARE(transientParent, window.windowHandle());
    }

    // The preview opens over most of the window with the whole page in view, large enough to
    // read, not as a strip sized before it had a page.
    void printPreviewShowsThePage()
    {
        QMainWindow window;
        showOffCentre(window);
        if (QTest::currentTestFailed())
            return;
        QSize dialogSize;
        QRect page;
        QRect viewport;
        double zoom = 0;
        onEachModal([&](QWidget *modal) {
            dialogSize = modal->size();
            auto *preview = modal->findChild<QPrintPreviewWidget *>();
            auto *view = preview ? preview->findChild<QGraphicsView *>() : nullptr;
            if (view) {
                zoom = preview->zoomFactor();
                viewport = view->viewport()->rect();
                // The page is the largest item of the scene; the others are its shadows.
                for (const QGraphicsItem *item : view->scene()->items()) {
                    const QRect rect = view->mapFromScene(item->sceneBoundingRect()).boundingRect();
                    if (rect.width() * rect.height() > page.width() * page.height())
                        page = rect;
                }
            }
            qobject_cast<QDialog *>(modal)->reject();
            return false;
        });
        QPrinter printer(QPrinter::ScreenResolution);
        WindowPrompts::dialogs().printPreview(&window, &printer, paintPage);

        const QString seen = QStringLiteral("dialog %1 x %2 over a window of %3 x %4, page %5 x %6 "
                                            "in %7 x %8, zoom %9")
                                     .arg(dialogSize.width())
                                     .arg(dialogSize.height())
                                     .arg(window.width())
                                     .arg(window.height())
                                     .arg(page.width())
                                     .arg(page.height())
                                     .arg(viewport.width())
                                     .arg(viewport.height())
                                     .arg(zoom);
        QVERIFY2(dialogSize.width() >= window.width() * 0.7
                         && dialogSize.height() >= window.height() * 0.7,
                 qPrintable(seen));
        // Fitted: the whole page in view, filling it in one direction.
        QVERIFY2(viewport.contains(page), qPrintable(seen));
        QVERIFY2(page.width() >= viewport.width() * 0.8 || page.height() >= viewport.height() * 0.8,
                 qPrintable(seen));
        QVERIFY2(zoom >= 0.25, qPrintable(seen));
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
