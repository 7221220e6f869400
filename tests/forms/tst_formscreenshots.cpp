// Pictures of every page as the offscreen platform draws them, in the program's style, in English
// and in Dutch, written for a reviewer; the colours that tell a user something (lamps, connection
// indicator, frame); the arrows of the step buttons; no text of the control pages cut off; and the
// live page on a laptop's screen with the connection state in view, at the top and scrolled down.
#include "formstyle.h"
#include "formwindow.h"
#include "scrollableform.h"

#include <QDir>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTranslator>

#include <memory>

// One shared window, made in initTestCase and reset by cleanup after each test function, serves
// every test but livePageOnSmallScreen, which builds its own scrolled window; shoot saves pictures
// for the reviewer and colourAt samples widget centres from them.
class tst_FormScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void livePage();
    void livePageOnSmallScreen();
    void lampColours_data();
    void lampColours();
    void connectionIndicator();
    void stepArrows_data();
    void stepArrows();
    void historyPages_data();
    void historyPages();
    void controlPages_data();
    void controlPages();

private:
    // Grabs the given window, or the shared one when none is given, saves it under the screenshot
    // directory and returns the image even when saving fails.
    QImage shoot(const QString &fileName, QWidget *window = nullptr);
    // Reads the pixel at a widget's centre, from the given picture of its window or from a fresh
    // grab when that picture is null.
    QColor colourAt(QWidget *widget, const QImage &window = QImage());

    // Owned here so the window lives across all test functions; created in initTestCase.
    std::unique_ptr<FormWindow> mWindow;
};

namespace {

// Colour classes for the lamp and indicator checks, each matched by ranges in hasTint rather than
// by an exact value.
enum class Tint { Green, Gold, Red, Grey };

// Gives a tint's name for failure messages only.
const char *tintName(Tint tint)
{
    switch (tint) {
    case Tint::Green:
        return "green";
    case Tint::Gold:
        return "gold";
    case Tint::Red:
        return "red";
    case Tint::Grey:
        return "grey";
    }
    return "";
}

// Broad classes, so that gradients and antialiasing do not matter.
bool hasTint(const QColor &c, Tint tint)
{
    // Example: (40, 200, 50) is green, as 200 is above 150 and above both 40+60 and 50+60; (128,
    // 128, 128) is grey, as the channels agree within 12 and red lies between 90 and 200. A colour
    // can match none of the classes.
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (tint) {
    case Tint::Green:
        return g > 150 && g > r + 60 && g > b + 60;
    case Tint::Gold:
        return r > 200 && g > 180 && b < 150;
    case Tint::Red:
        return r > 200 && g < 120 && b < 80;
    case Tint::Grey:
        return qAbs(r - g) < 12 && qAbs(g - b) < 12 && r > 90 && r < 200;
    }
    return false;
}

// The style option a spin box paints itself with; it is protected in the widget.
struct SpinBoxOption : QAbstractSpinBox
{
    // Forming the member pointer inside the derived struct satisfies protected access, and it can
    // then be applied to any QAbstractSpinBox; no SpinBoxOption object is ever made.
    static QStyleOptionSpinBox of(const QAbstractSpinBox *box)
    {
        // Filled by the box itself, so stepEnabled and the frame match what the widget paints.
        QStyleOptionSpinBox option;
        (box->*(&SpinBoxOption::initStyleOption))(&option);
        return option;
    }
};

// The arrow's pixels: far darker than the fields' grey border.
int darkPixels(const QImage &image, const QRect &area)
{
    // Counts pixels with a grey level below 80 over the rectangle, edges included, since QRect's
    // bottom and right are the last row and column inside it.
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    }
    return dark;
}

} // namespace

// Lets Tint travel as a data column in lampColours_data and through QFETCH.
Q_DECLARE_METATYPE(Tint)

void tst_FormScreenshots::initTestCase()
{
    // The English (UK) locale fixes the long date text that historyPages compares against.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Installed before the window is built, so every picture is drawn in the program's style.
    installFormStyle();
    // The directory comes from the build; the pictures are kept there for a reviewer.
    QVERIFY(QDir().mkpath(KMV7_SCREENSHOT_DIR));
    mWindow = std::make_unique<FormWindow>();
    // Shown and exposed before any grab, so grabs paint laid-out widgets at their real sizes.
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
}

// Every test starts from the form's own state: lamps dark, no connection.
void tst_FormScreenshots::cleanup()
{
    // Every label whose object name begins with led is a lamp; disabled, it shows dark.
    const QList<QLabel *> labels = mWindow->findChildren<QLabel *>(QRegularExpression("^led"));
    for (QLabel *lamp : labels)
        lamp->setEnabled(false);
    // A disabled indicator stands for no connection, the state connectionIndicator starts from.
    mWindow->ui.labelConnectState->setEnabled(false);
}

QImage tst_FormScreenshots::shoot(const QString &fileName, QWidget *window)
{
    const QImage image = (window ? window : mWindow.get())->grab().toImage();
    const QString path = QDir(KMV7_SCREENSHOT_DIR).filePath(fileName);
    // A failed save only warns, so an unwritable directory does not fail the colour or layout
    // checks.
    if (!image.save(path))
        qWarning("tst_FormScreenshots::shoot -> cannot write %s", qPrintable(path));
    return image;
}

// The colour in the middle of a widget in a picture of the window.
QColor tst_FormScreenshots::colourAt(QWidget *widget, const QImage &window)
{
    // A fresh grab on each call; callers checking several widgets pass one picture so all read the
    // same frame.
    const QImage image = window.isNull() ? widget->window()->grab().toImage() : window;
    // The centre is mapped into window coordinates because the picture covers the whole window.
    return image.pixelColor(widget->mapTo(widget->window(), widget->rect().center()));
}

void tst_FormScreenshots::livePage()
{
    Ui::MainWindow &ui = mWindow->ui;
    // Both stacks must show the live pages, or the lamps would be hidden from the picture.
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuLive);
    ui.stackedWidgetControls->setCurrentWidget(ui.pageLiveDisplay);
    // As in operation: audio present with a small reduction during time slot 1.
    for (QLabel *lamp : {ui.ledAudio, ui.ledTimeSlot1, ui.ledReduction, ui.ledReduction1,
                         ui.ledReduction2, ui.ledReduction3})
        lamp->setEnabled(true);

    // One picture serves every check below, so they read the same frame that was saved.
    const QImage image = shoot("live.png");
    const auto pixel = [&](QWidget *widget) { return colourAt(widget, image); };
    // Lit audio lamp is green, the unlit bypass lamp stays grey, and the indicator is red for no
    // connection, as cleanup left it.
    QVERIFY2(hasTint(pixel(ui.ledAudio), Tint::Green), qPrintable(pixel(ui.ledAudio).name()));
    QVERIFY2(hasTint(pixel(ui.ledBypass), Tint::Grey), qPrintable(pixel(ui.ledBypass).name()));
    QVERIFY2(hasTint(pixel(ui.labelConnectState), Tint::Red),
             qPrintable(pixel(ui.labelConnectState).name()));
    // The frames are flat colours, so their centres are compared exactly rather than by tint
    // class.
    QCOMPARE(pixel(ui.frameBorderLeft), QColor("#7c7c7c"));
    QCOMPARE(pixel(ui.frameStackedWidgetMenu), QColor("#ffffff"));

    // Every read-out sits inside its dark frame, big enough to read across a room.
    const QList<cSplLcdNumber *> readOuts = mWindow->findChildren<cSplLcdNumber *>();
    // A read-out's geometry is in its parent's coordinates, so containment is checked against the
    // parent's own rect.
    for (cSplLcdNumber *readOut : readOuts) {
        QWidget *frame = readOut->parentWidget();
        QVERIFY(frame->rect().contains(readOut->geometry()));
        QVERIFY2(readOut->height() >= 100, qPrintable(readOut->objectName()));
    }
}

// On a 1366 x 768 screen the form scrolls inside the window, which it fits across; the connection
// indicator lies below the scrolled part, in view as the page opens and scrolled down to the live
// page's last row.
void tst_FormScreenshots::livePageOnSmallScreen()
{
    // A window of its own, built scrolled, leaves the shared window's size alone for the other
    // tests and is destroyed when this function returns.
    FormWindow window(QString(), true);
    Ui::MainWindow &ui = window.ui;
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuLive);
    ui.stackedWidgetControls->setCurrentWidget(ui.pageLiveDisplay);
    ui.ledAudio->setEnabled(true);
    // In the scrolled build the central widget is the scroll area; a null cast means the form was
    // laid out plainly.
    auto *area = qobject_cast<QScrollArea *>(window.centralWidget());
    QVERIFY(area);
    QScrollBar *bar = area->verticalScrollBar();
    // The scroll range is known only once the area has laid out its contents, so the test waits
    // for it.
    QTRY_VERIFY(bar->maximum() > 0);
    qWarning() << "DBG" << ui.labelConnectText->font() << ui.labelConnectText->size() << ui.labelConnectText->sizeHint() << ui.frameBorderBottom->size() << ui.frameBorderBottom->minimumSizeHint() << ui.labelConnectState->size() << window.statusBar()->size() << ui.frameBorderBottom->parentWidget()->metaObject()->className() << ui.frameBorderBottom->font() << ui.labelConnectState->font();
    // A zero horizontal range means the form fits across the 1366-pixel width.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);

    // True only when the whole widget, mapped into the other widget's coordinates, lies inside its
    // rect; a partly visible widget fails.
    const auto inView = [&](QWidget *widget, QWidget *in) {
        return in->rect().contains(QRect(widget->mapTo(in, QPoint(0, 0)), widget->size()));
    };
    // Two passes, top and bottom of the page, each saved as its own picture.
    for (const bool scrolled : {false, true}) {
        bar->setValue(scrolled ? bar->maximum() : bar->minimum());
        const QImage image =
                shoot(scrolled ? "live-1366x768-scrolled.png" : "live-1366x768.png", &window);
        QCOMPARE(image.size(), QSize(1366, 768));
        // The indicator and its text must lie outside the scroll area, so no scroll position can
        // move them out of view.
        for (QWidget *indicator : {static_cast<QWidget *>(ui.labelConnectState),
                                   static_cast<QWidget *>(ui.labelConnectText)})
            QVERIFY2(!area->isAncestorOf(indicator) && inView(indicator, &window),
                     qPrintable(indicator->objectName()));
        QVERIFY2(hasTint(colourAt(ui.labelConnectState, image), Tint::Red),
                 qPrintable(colourAt(ui.labelConnectState, image).name()));
        // Only the scrolled pass checks the page's last row, which lies below the view at the top.
        if (!scrolled)
            continue;
        QVERIFY(inView(ui.mainFrameMicrophone_3, area->viewport()));
        QVERIFY2(hasTint(colourAt(ui.ledAudio, image), Tint::Green),
                 qPrintable(colourAt(ui.ledAudio, image).name()));
    }
}

void tst_FormScreenshots::lampColours_data()
{
    // Each row's tag is a lamp's object name; lampColours looks the lamp up by it.
    QTest::addColumn<Tint>("lit");
    QTest::newRow("ledAudio") << Tint::Green;
    QTest::newRow("ledReduction1") << Tint::Green;
    QTest::newRow("ledReduction2") << Tint::Green;
    QTest::newRow("ledReduction3") << Tint::Green;
    QTest::newRow("ledReduction4") << Tint::Gold;
    QTest::newRow("ledTimeSlot1") << Tint::Gold;
    QTest::newRow("ledTimeSlot2") << Tint::Gold;
    QTest::newRow("ledTimeSlot3") << Tint::Gold;
    QTest::newRow("ledReduction") << Tint::Gold;
    QTest::newRow("ledBypass") << Tint::Gold;
    QTest::newRow("ledReduction5") << Tint::Red;
    QTest::newRow("ledSanction") << Tint::Red;
    QTest::newRow("ledOverload") << Tint::Red;
}

void tst_FormScreenshots::lampColours()
{
    QFETCH(Tint, lit);
    mWindow->ui.stackedWidgetControls->setCurrentWidget(mWindow->ui.pageLiveDisplay);
    // currentDataTag gives the row name, which is the lamp's object name.
    auto *lamp = mWindow->findChild<QLabel *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(lamp);

    // Checked dark first, relying on cleanup having disabled every lamp.
    QColor colour = colourAt(lamp);
    QVERIFY2(hasTint(colour, Tint::Grey), qPrintable("dark: " + colour.name()));
    lamp->setEnabled(true);
    colour = colourAt(lamp);
    QVERIFY2(hasTint(colour, lit), qPrintable(QString(tintName(lit)) + " lit: " + colour.name()));
}

void tst_FormScreenshots::connectionIndicator()
{
    QLabel *indicator = mWindow->ui.labelConnectState;
    // Starts from cleanup's state; enabling stands for a connection and turns the indicator from
    // red to green.
    QVERIFY(!indicator->isEnabled());
    QVERIFY(hasTint(colourAt(indicator), Tint::Red));
    indicator->setEnabled(true);
    const QColor connected = colourAt(indicator);
    QVERIFY2(hasTint(connected, Tint::Green), qPrintable(connected.name()));
}

void tst_FormScreenshots::stepArrows_data()
{
    QTest::addColumn<QString>("page");
    // Pages holding steppable fields whose arrows are checked.
    for (const char *page : {"pageLimiter", "pageTimeSlots", "pageBypass", "pageDisplay"})
        QTest::newRow(page) << page;
}

// Each step button that can step shows its arrow, where the style places the button.
void tst_FormScreenshots::stepArrows()
{
    QFETCH(QString, page);
    auto *shown = mWindow->findChild<QWidget *>(page);
    QVERIFY(shown);
    mWindow->ui.stackedWidgetControls->setCurrentWidget(shown);
    // One grab of the shared window; each button's rectangle is mapped into its coordinates below.
    const QImage image = mWindow->grab().toImage();

    int buttons = 0;
    QStringList bare;
    const QList<QAbstractSpinBox *> boxes = shown->findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *box : boxes) {
        // Only spin boxes, double spin boxes and time edits count; other QAbstractSpinBox kinds,
        // such as date edits, are skipped.
        const bool stepper = qobject_cast<QSpinBox *>(box) || qobject_cast<QDoubleSpinBox *>(box)
                || qobject_cast<QTimeEdit *>(box);
        // Hidden or disabled boxes are skipped, as their arrows are not what a user steps with.
        if (!stepper || !box->isVisible() || !box->isEnabled())
            continue;
        const QStyleOptionSpinBox option = SpinBoxOption::of(box);
        const struct
        {
            QStyle::SubControl button;
            QAbstractSpinBox::StepEnabledFlag step;
            const char *name;
        } steps[] = {{QStyle::SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, "up"},
                     {QStyle::SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, "down"}};
        for (const auto &step : steps) {
            // A button that cannot step at the current value, such as up at the maximum, need not
            // show an arrow.
            if (!(option.stepEnabled & step.step))
                continue;
            // The style's own rectangle for the button, in the box's coordinates; moved into
            // window coordinates two lines down.
            QRect area =
                    box->style()->subControlRect(QStyle::CC_SpinBox, &option, step.button, box);
            QVERIFY2(!area.isEmpty(), qPrintable(box->objectName()));
            area.moveTopLeft(box->mapTo(mWindow.get(), area.topLeft()));
            ++buttons;
            // Fewer than three dark pixels counts as no arrow; box and direction are listed so
            // every miss is reported at once.
            if (darkPixels(image, area) < 3)
                bare << box->objectName() + QLatin1Char(' ') + QLatin1String(step.name);
        }
    }
    // Keeps a page with no checkable button from passing with nothing tested.
    QVERIFY(buttons > 0);
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1Char('\n'))));
}

void tst_FormScreenshots::historyPages_data()
{
    QTest::addColumn<bool>("samples");
    // The row tag doubles as the picture's file name.
    QTest::newRow("events.png") << false;
    QTest::newRow("history.png") << true;
}

void tst_FormScreenshots::historyPages()
{
    QFETCH(bool, samples);
    Ui::MainWindow &ui = mWindow->ui;
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuHistory);
    (samples ? ui.radioButtonSampleLogging : ui.radioButtonEventLogging)->setChecked(true);
    ui.stackedWidgetControls->setCurrentWidget(samples ? ui.pageHistory : ui.pageEventLogging);
    // Both date fields get the same fixed date, so the picture and the text check do not depend on
    // the day the test runs.
    ui.dateEditEventDate->setDate(QDate(2025, 3, 7));
    ui.dateEditSampleDate->setDate(QDate(2025, 3, 7));

    shoot(QString::fromLatin1(QTest::currentDataTag()));
    QWidget *content =
            samples ? static_cast<QWidget *>(ui.customPlot) : ui.tableWidgetEventsLogging;
    QVERIFY(content->isVisible());
    QVERIFY(content->width() >= 400);
    QVERIFY(content->height() >= 150);
    // The long date text relies on the English (UK) locale set in initTestCase.
    QCOMPARE(ui.dateEditSampleDate->text(), QString("Friday 7 March 2025"));
}

void tst_FormScreenshots::controlPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("dutch");
    // Each page paired with the menu button that opens it; the information page has none and shows
    // under the information menu.
    const QList<QPair<const char *, const char *>> pages = {
            {"pageLimiter", "radioButtonLimiter"}, {"pageTimeSlots", "radioButtonTimeSlots"},
            {"pageBypass", "radioButtonBypass"},   {"pageDisplay", "radioButtonDisplay"},
            {"pageOwner", "radioButtonOwner"},     {"pageFirmware", "radioButtonSystem"},
            {"pageService", "radioButtonService"}, {"pageInformation", ""}};
    // Every page in both languages, giving rows such as pageLimiter-en and pageLimiter-nl, which
    // also name the pictures.
    for (bool dutch : {false, true}) {
        for (const auto &page : pages)
            QTest::addRow("%s-%s", page.first, dutch ? "nl" : "en")
                    << page.first << page.second << dutch;
    }
}

void tst_FormScreenshots::controlPages()
{
    QFETCH(QString, page);
    QFETCH(QString, menu);
    QFETCH(bool, dutch);
    Ui::MainWindow &ui = mWindow->ui;
    // The translator lives only in this function, so it is removed below before it is destroyed.
    QTranslator translator;
    if (dutch) {
        // A load failure stops the row before anything is installed.
        QVERIFY(translator.load(":/translations/KMV7_language_dutch_NL.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    // Retranslating applies the installed language, or the form's own text when none is installed.
    ui.retranslateUi(mWindow.get());
    // The service groups show as they do in calibration mode.
    for (QWidget *group : {ui.groupBoxSerialNumber, ui.groupBoxMicSensitivity, ui.groupBoxClearNvm})
        group->setVisible(true);
    ui.stackedWidgetMenu->setCurrentWidget(menu.isEmpty() ? ui.pageMenuInformation
                                                          : ui.pageMenuConfiguration);
    // The menu button is checked as a user would to open the page.
    if (!menu.isEmpty())
        mWindow->findChild<QRadioButton *>(menu)->setChecked(true);
    auto *shown = mWindow->findChild<QWidget *>(page);
    QVERIFY(shown);
    ui.stackedWidgetControls->setCurrentWidget(shown);
    shoot(QString::fromLatin1(QTest::currentDataTag()) + ".png");

    // Every caption, field and button is as large as its text asks and lies inside the page.
    QStringList clipped;
    const QRect pageRect = shown->rect();
    const QList<QWidget *> widgets = shown->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Hidden widgets and Qt's internal children, whose names start with qt_, are left out.
        if (!widget->isVisible() || widget->objectName().startsWith("qt_"))
            continue;
        // Only captions, buttons, fields, combo boxes and group boxes are checked; containers and
        // other widgets are passed over.
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget)
            && !qobject_cast<QAbstractSpinBox *>(widget) && !qobject_cast<QComboBox *>(widget)
            && !qobject_cast<QGroupBox *>(widget))
            continue;
        // Position in page coordinates, so nested widgets are tested against the page's own rect.
        const QRect place(widget->mapTo(shown, QPoint(0, 0)), widget->size());
        const auto *label = qobject_cast<QLabel *>(widget);
        QSize needed = widget->minimumSizeHint();
        // A wrapping label needs no set width, only the height its text takes at its current
        // width.
        if (label && label->wordWrap()) {
            needed = QSize(0, label->heightForWidth(label->width()));
        } else if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QGroupBox *>(widget)) {
            // The buttons' style asks for more height than their one line of text needs, and a
            // group box's own demand adds those up; the contents are checked one by one.
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            // A button with text needs only its font's line height; an icon-only button or a group
            // box needs no height here.
            needed.setHeight(button && !button->text().isEmpty() ? widget->fontMetrics().height()
                                                                 : 0);
        } else if (qobject_cast<QAbstractSpinBox *>(widget)) {
            // The field's text must fit beside the arrows.
            const auto *edit = widget->findChild<QLineEdit *>();
            // Width needed is box width minus editor width, which leaves arrows and frame, plus
            // the text's advance plus 4; a 100-wide box with a 70-wide editor and 60-pixel text
            // needs 94.
            needed.setWidth(widget->width() - edit->width()
                            + edit->fontMetrics().horizontalAdvance(edit->text()) + 4);
        }
        // A widget is listed when it is narrower or lower than needed or sticks out of the page;
        // the message gives both sizes.
        if (widget->width() < needed.width() || widget->height() < needed.height()
            || !pageRect.contains(place))
            clipped.append(QString("%1 %2x%3 needs %4x%5")
                                   .arg(widget->objectName())
                                   .arg(widget->width())
                                   .arg(widget->height())
                                   .arg(needed.width())
                                   .arg(needed.height()));
        // A group box's title must fit across its frame.
        if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            const int title = group->fontMetrics().horizontalAdvance(group->title());
            // 40 pixels leave room for the frame's ends around the title; a 200-pixel title fails
            // a group narrower than 240.
            if (title + 40 > group->width())
                clipped.append(group->objectName() + " title");
        }
    }
    // Removed before the check, so a failing row does not leave Dutch installed for the next row.
    if (dutch)
        QCoreApplication::removeTranslator(&translator);
    // Restores the form's own text on the shared window for the tests that follow.
    ui.retranslateUi(mWindow.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
}

QTEST_MAIN(tst_FormScreenshots)
#include "tst_formscreenshots.moc"
