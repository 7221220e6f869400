// The main window's form as the controller finds it: objects by name and class, the pages of both
// stacks at their indexes, the state after set-up, the resources, and style sheets that Qt reads
// in full.
#include "formwindow.h"
#include "logcapture.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTest>

#include <memory>

class tst_MainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void objects_data();
    void objects();
    void gridCells_data();
    void gridCells();
    void pageIndexes_data();
    void pageIndexes();
    void initialState();
    void menuRadioGroups();
    void resources_data();
    void resources();
    void styleSheetsParseWithoutWarnings();
    void styleSheetsUseKnownNames();
    void noDuplicateNames();
    void retranslateRestoresTexts();
    void objectNameOfWindow();

private:
    std::unique_ptr<FormWindow> mWindow;
};

namespace {

// Declarations, pseudo-states and sub-controls that Qt's style sheets know. Qt drops anything else
// without a word, so a misspelt name would only show as a rule that does nothing.
QSet<QString> wordSet(const char *words)
{
    const QStringList list = QString::fromLatin1(words).split(' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

const QSet<QString> KnownProperties = wordSet(
        "alternate-background-color background background-color background-image "
        "background-repeat background-position background-attachment background-clip "
        "background-origin border border-top border-right border-bottom border-left "
        "border-color border-top-color border-right-color border-bottom-color border-left-color "
        "border-style border-top-style border-right-style border-bottom-style border-left-style "
        "border-width border-top-width border-right-width border-bottom-width border-left-width "
        "border-radius border-top-left-radius border-top-right-radius "
        "border-bottom-right-radius border-bottom-left-radius border-image bottom color font "
        "font-family font-size font-style font-weight gridline-color height icon icon-size "
        "image image-position left margin margin-top margin-right margin-bottom margin-left "
        "max-height max-width min-height min-width opacity outline padding padding-top "
        "padding-right padding-bottom padding-left position right selection-background-color "
        "selection-color show-decoration-selected spacing subcontrol-origin "
        "subcontrol-position text-align text-decoration top width");
const QSet<QString> KnownPseudoStates = wordSet(
        "active alternate checked default disabled editable enabled first flat focus horizontal "
        "hover indeterminate last middle off on open pressed read-only selected unchecked "
        "vertical");
const QSet<QString> KnownSubControls = wordSet(
        "add-line add-page branch chunk close-button corner down-arrow down-button drop-down "
        "groove handle icon indicator item left-arrow menu-arrow menu-button menu-indicator pane "
        "right-arrow scroller section separator sub-line sub-page tab tab-bar tear text title "
        "up-arrow up-button");

// Objects of pages that are not laid out yet, which the control style already styles; once their
// page has a layout they must exist.
const QHash<QString, QStringList> ObjectsOfLaterPages = {
        {"pageFirmware",
         {"lineEditIpAddress", "lineEditSubnet", "lineEditGatewayAddress",
          "progressBarFirmwareUpdate"}},
        {"pageOwner",
         {"lineEditCompany", "lineEditLocation", "lineEditContact", "lineEditTitle",
          "lineEditStreet", "lineEditZipCode", "lineEditCity", "lineEditCountry", "lineEditPhone",
          "lineEditWebsite", "lineEditEmail"}}};

QString laterPageOf(const QString &name)
{
    for (auto it = ObjectsOfLaterPages.cbegin(); it != ObjectsOfLaterPages.cend(); ++it) {
        if (it.value().contains(name))
            return it.key();
    }
    return QString();
}

const QStringList Lamps = {"ledTimeSlot1",  "ledTimeSlot2",  "ledTimeSlot3",  "ledAudio",
                           "ledReduction",  "ledOverload",   "ledSanction",   "ledBypass",
                           "ledReduction1", "ledReduction2", "ledReduction3", "ledReduction4",
                           "ledReduction5"};

struct StyleRule
{
    QStringList selectors;
    QStringList properties;
};

// Splits a style sheet into its rules; enough for the sheets of this form, which hold no braces
// or semicolons inside values.
QList<StyleRule> styleRules(QString sheet)
{
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    QList<StyleRule> rules;
    // A sheet without braces is the declarations of the widget it is set on.
    if (!sheet.contains(QLatin1Char('{')))
        sheet = QStringLiteral("{") + sheet + QStringLiteral("}");
    const QStringList blocks = sheet.split(QLatin1Char('}'));
    for (const QString &block : blocks) {
        if (block.trimmed().isEmpty())
            continue;
        const int open = block.indexOf(QLatin1Char('{'));
        StyleRule rule;
        const QStringList selectors = block.left(open).split(QLatin1Char(','));
        for (const QString &selector : selectors)
            rule.selectors.append(selector.trimmed());
        const QStringList declarations = block.mid(open + 1).split(QLatin1Char(';'));
        for (const QString &declaration : declarations) {
            if (!declaration.trimmed().isEmpty())
                rule.properties.append(declaration.section(QLatin1Char(':'), 0, 0).trimmed());
        }
        rules.append(rule);
    }
    return rules;
}

QStringList captures(const QString &pattern, const QString &text)
{
    QStringList result;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        result.append(it.next().captured(1));
    return result;
}

} // namespace

void tst_MainWindowForm::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    mWindow = std::make_unique<FormWindow>();
}

void tst_MainWindowForm::objects_data()
{
    QTest::addColumn<QString>("className");

    const QList<QPair<const char *, QStringList>> table = {
            {"QWidget",
             {"centralwidget", "widget_34", "widget_35", "widget_5", "widget_2", "widget_3",
              "widget", "widget_12", "widget_13"}},
            {"QStatusBar", {"statusBar"}},
            {"QGridLayout",
             {"gridLayoutMainWindow", "gridLayout_58", "gridLayout_59", "gridLayout_55",
              "gridLayout_2", "gridLayout_25", "gridLayout_27", "gridLayout_28", "gridLayout_29",
              "gridLayout_24", "gridLayout_7"}},
            {"QVBoxLayout",
             {"verticalLayout_22", "verticalLayout", "verticalLayout_2", "verticalLayout_35",
              "verticalLayout_8", "verticalLayout_30", "verticalLayout_5", "verticalLayout_20",
              "verticalLayout_12", "verticalLayout_25", "verticalLayout_61", "verticalLayout_60"}},
            {"QHBoxLayout",
             {"horizontalLayout_16", "horizontalLayout_12", "horizontalLayoutLogo",
              "horizontalLayout_22", "horizontalLayout_17", "horizontalLayout_37",
              "horizontalLayout_44", "horizontalLayout", "horizontalLayout_70",
              "horizontalLayout_51"}},
            {"QFrame",
             {"frameBorderLeft", "frameCenter", "frameBorderRight", "frameBorderBottom",
              "frameLogo", "frameBlue", "frameStackedWidgetMenu", "frameStackedWidgetControls",
              "mainFrameMicrophone", "mainFrameLeq", "mainFrameMicrophone_3", "mainFrame_dBA",
              "mainFrame_dBC", "mainFrameLeq1", "mainFrameLeq2", "mainFrameLine",
              "mainFrameLedDisplay"}},
            {"QStackedWidget", {"stackedWidgetMenu", "stackedWidgetControls"}},
            {"QLabel",
             QStringList {"labelLogo",           "labelBlueHeader",    "labelConnectState",
                          "labelConnectText",    "labelConfiguration", "labelLive",
                          "labelInformation",    "labelHistory",       "labelMicrophone_dBA",
                          "labelMicrophone_dBC", "labelLine",          "labelLeq1",
                          "labelLeq2",           "labelFilter_dBA",    "labelFilter_dBC",
                          "labelLineLevel",      "labelSpl_dBA",       "labelSpl_dBC",
                          "labelLedTimeSlot1",   "labelLedTimeSlot2",  "labelLedTimeSlot3",
                          "labelLedAudio",       "labelLedReduction",  "labelLedOverload",
                          "labelLedSanction",    "labelLedBypass",     "labelReduction1",
                          "labelReduction2",     "labelReduction3",    "labelReduction4",
                          "labelReduction5"}
                     + Lamps},
            {"PushbuttonMenu",
             {"pushButtonLive", "pushButtonConfiguration", "pushButtonHistory",
              "pushButtonInformation"}},
            {"RadiobuttonMenu",
             {"radioButtonLimiter", "radioButtonTimeSlots", "radioButtonBypass",
              "radioButtonDisplay", "radioButtonOwner", "radioButtonSystem", "radioButtonService",
              "radioButtonEventLogging", "radioButtonSampleLogging"}},
            {"QPushButton",
             {"pushButtonTovelWebsite", "pushButtonPrintGraph", "pushButtonExportGraph"}},
            {"QGroupBox",
             {"groupBox", "groupBoxSelectEventDate", "groupBoxEventLogging", "groupBoxSelectDate",
              "groupBoxSelectGraph", "groupBoxGraph"}},
            {"cSplLcdNumber",
             {"lcdNumber_dBA", "lcdNumber_dBC", "lcdNumberLeq1", "lcdNumberLeq2", "lcdNumberLine"}},
            {"QLCDNumber", {"lcdTimeLeq1", "lcdTimeLeq2"}},
            {"cFilterLabel", {"labelFilterLeq1", "labelFilterLeq2"}},
            {"cTimeUnitLabel", {"labelTimeUnitLeq1", "labelTimeUnitLeq2"}},
            {"QDateEdit", {"dateEditEventDate", "dateEditSampleDate"}},
            {"QTableWidget", {"tableWidgetEventsLogging"}},
            {"checkBoxST",
             {"checkBoxGraph_dBA", "checkBoxGraph_dBC", "checkBoxGraph_Leq1", "checkBoxGraph_Leq2",
              "checkBoxGraph_Line", "checkBoxGraph_Peak", "checkBoxGraph_dB_maxA",
              "checkBoxGraph_dB_maxC"}},
            {"QSoundPressureGraph", {"customPlot"}},
    };
    for (const auto &group : table) {
        for (const QString &name : group.second)
            QTest::newRow(qPrintable(name)) << QString(group.first);
    }
}

void tst_MainWindowForm::objects()
{
    QFETCH(QString, className);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QObject *> found = mWindow->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString(found.first()->metaObject()->className()), className);
}

void tst_MainWindowForm::gridCells_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // The lamps and their captions, and the curve switches: a user reads them by their place.
    const QList<QPair<const char *, QList<QStringList>>> grids = {
            {"gridLayout_58",
             {{"ledTimeSlot1", "labelLedTimeSlot1", "ledAudio", "labelLedAudio", "ledReduction5",
               "labelReduction5"},
              {"ledTimeSlot2", "labelLedTimeSlot2", "ledReduction", "labelLedReduction",
               "ledReduction4", "labelReduction4"},
              {"ledTimeSlot3", "labelLedTimeSlot3", "ledOverload", "labelLedOverload",
               "ledReduction3", "labelReduction3"},
              {"", "", "ledSanction", "labelLedSanction", "ledReduction2", "labelReduction2"},
              {"", "", "ledBypass", "labelLedBypass", "ledReduction1", "labelReduction1"}}},
            {"gridLayout_28",
             {{"checkBoxGraph_dBA", "checkBoxGraph_dB_maxA", "checkBoxGraph_Leq1",
               "checkBoxGraph_Line"},
              {"checkBoxGraph_dBC", "checkBoxGraph_dB_maxC", "checkBoxGraph_Leq2",
               "checkBoxGraph_Peak"}}},
    };
    for (const auto &grid : grids) {
        for (int row = 0; row < grid.second.size(); ++row) {
            for (int column = 0; column < grid.second[row].size(); ++column) {
                const QString &name = grid.second[row][column];
                if (!name.isEmpty())
                    QTest::newRow(qPrintable(name)) << QString(grid.first) << row << column;
            }
        }
    }
}

void tst_MainWindowForm::gridCells()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    auto *layout = mWindow->findChild<QGridLayout *>(grid);
    auto *widget = mWindow->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(layout && widget);
    const int index = layout->indexOf(widget);
    QVERIFY(index >= 0);
    int r, c, rowSpan, columnSpan;
    layout->getItemPosition(index, &r, &c, &rowSpan, &columnSpan);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
}

void tst_MainWindowForm::pageIndexes_data()
{
    QTest::addColumn<QString>("stack");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");

    const QStringList menu = {"pageMenuConfiguration", "pageMenuLive", "pageMenuInformation", "",
                              "pageMenuHistory"};
    const QStringList controls = {"pageLiveDisplay",    "pageEventLogging", "pageTimeSlots",
                                  "pageCircuitBreaker", "pageHistory",      "pageService",
                                  "pageFirmware",       "pageInformation",  "",
                                  "pageOwner",          "pageLimiter",      "pageBypass",
                                  "pageDisplay"};
    // An empty name is a place holder that keeps the later pages at their indexes.
    for (int i = 0; i < menu.size(); ++i)
        QTest::addRow("menu %d", i) << "stackedWidgetMenu" << i << menu[i];
    for (int i = 0; i < controls.size(); ++i)
        QTest::addRow("controls %d", i) << "stackedWidgetControls" << i << controls[i];
}

void tst_MainWindowForm::pageIndexes()
{
    QFETCH(QString, stack);
    QFETCH(int, index);
    QFETCH(QString, page);
    auto *stacked = mWindow->findChild<QStackedWidget *>(stack);
    QVERIFY(stacked);
    QWidget *widget = stacked->widget(index);
    QVERIFY(widget);
    if (page.isEmpty()) {
        QVERIFY(widget->children().isEmpty());
        return;
    }
    QCOMPARE(widget->objectName(), page);
}

void tst_MainWindowForm::initialState()
{
    // A form of its own, since this test sets the dates.
    FormWindow window;
    const Ui::MainWindow &ui = window.ui;

    QCOMPARE(ui.stackedWidgetMenu->count(), 5);
    QCOMPARE(ui.stackedWidgetControls->count(), 13);
    QCOMPARE(ui.stackedWidgetMenu->currentWidget(), ui.pageMenuConfiguration);
    QCOMPARE(ui.stackedWidgetControls->currentIndex(), 10);
    QCOMPARE(ui.stackedWidgetControls->currentWidget(), ui.pageLimiter);

    const QList<QRadioButton *> radios = window.findChildren<QRadioButton *>();
    QStringList checked;
    for (QRadioButton *radio : radios) {
        if (radio->isChecked())
            checked.append(radio->objectName());
    }
    checked.sort();
    QCOMPARE(checked, QStringList({"radioButtonEventLogging", "radioButtonLimiter"}));

    // Only the lamps and the connection indicator start disabled.
    QStringList disabled;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isEnabled())
            disabled.append(widget->objectName());
    }
    QStringList expected = Lamps;
    expected.append("labelConnectState");
    disabled.sort();
    expected.sort();
    QCOMPARE(disabled, expected);
    for (const QString &lamp : Lamps)
        QVERIFY2(window.findChild<QLabel *>(lamp)->text().isEmpty(), qPrintable(lamp));

    const QList<cSplLcdNumber *> readOuts = window.findChildren<cSplLcdNumber *>();
    QCOMPARE(readOuts.size(), 5);
    for (cSplLcdNumber *readOut : readOuts) {
        QCOMPARE(readOut->intValue(), 188);
        QCOMPARE(readOut->digitCount(), 3);
    }
    QCOMPARE(ui.lcdTimeLeq1->intValue(), 888);
    QCOMPARE(ui.lcdTimeLeq2->intValue(), 888);

    for (QDateEdit *date : {ui.dateEditEventDate, ui.dateEditSampleDate}) {
        QVERIFY(date->calendarPopup());
        QCOMPARE(date->displayFormat(), QString("dddd d MMMM yyyy"));
        date->setDate(QDate(2025, 3, 7));
        QCOMPARE(date->text(), QString("Friday 7 March 2025"));
    }
    QCOMPARE(ui.tableWidgetEventsLogging->columnCount(), 0);
    QCOMPARE(ui.tableWidgetEventsLogging->rowCount(), 0);
    const QList<checkBoxST *> switches = window.findChildren<checkBoxST *>();
    QCOMPARE(switches.size(), 8);
    for (checkBoxST *box : switches)
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    QCOMPARE(window.size(), QSize(1379, 1110));
    QCOMPARE(window.font().family(), QString("Arial"));
    QCOMPARE(window.font().pointSize(), 10);
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.centralWidget(), ui.centralwidget);
    QCOMPARE(window.statusBar(), ui.statusBar);
}

void tst_MainWindowForm::menuRadioGroups()
{
    FormWindow window;
    const Ui::MainWindow &ui = window.ui;
    window.show();
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuConfiguration);
    QTest::mouseClick(ui.radioButtonOwner, Qt::LeftButton);
    QVERIFY(ui.radioButtonOwner->isChecked());
    QVERIFY(!ui.radioButtonLimiter->isChecked());

    // Each menu page is a group of its own.
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuHistory);
    QTest::mouseClick(ui.radioButtonSampleLogging, Qt::LeftButton);
    QVERIFY(ui.radioButtonSampleLogging->isChecked());
    QVERIFY(!ui.radioButtonEventLogging->isChecked());
    QVERIFY(ui.radioButtonOwner->isChecked());
}

void tst_MainWindowForm::resources_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path :
         {":/icons/res/ApplicationIcon.ico", ":/images/tovel-logo.png", ":/images/title-bar.png",
          ":/images/subbullet.png", ":/images/down-arrow.png"})
        QTest::newRow(path) << QString(path);
}

void tst_MainWindowForm::resources()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.width() >= 8 && image.height() >= 8);

    if (path.endsWith(".ico")) {
        // A Windows icon carries the small sizes the task bar and the title bar ask for.
        QVERIFY(reader.imageCount() >= 3);
        QVERIFY(!mWindow->windowIcon().pixmap(16).isNull());
    }
    if (path.contains("tovel-logo"))
        QVERIFY(!mWindow->ui.labelLogo->pixmap(Qt::ReturnByValue).isNull());
    if (path.contains("title-bar")) {
        QVERIFY(!mWindow->ui.labelBlueHeader->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(mWindow->ui.labelBlueHeader->hasScaledContents());
    }
}

void tst_MainWindowForm::styleSheetsParseWithoutWarnings()
{
    LogCapture log;
    FormWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt reads a widget's style sheet when it first polishes or paints it; visit every page.
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->ensurePolished();
    for (QStackedWidget *stack : {window.ui.stackedWidgetMenu, window.ui.stackedWidgetControls}) {
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            window.grab();
        }
    }

    QStringList problems = log.matching("Unknown property"); // told only as a debug line
    const QStringList warnings = log.messages(QtWarningMsg) + log.messages(QtCriticalMsg);
    for (const QString &warning : warnings) {
        // The offscreen platform's own remark, not about this form.
        if (!warning.contains("propagateSizeHints"))
            problems.append(warning);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // What the sheets set is what the widgets use.
    QCOMPARE(window.ui.labelMicrophone_dBA->font().pointSize(), 32);
    QVERIFY(window.ui.labelMicrophone_dBA->font().bold());
    QCOMPARE(window.ui.labelConnectText->font().pointSize(), 9);
    QCOMPARE(window.ui.labelFilterLeq1->font().pointSize(), 36);
}

void tst_MainWindowForm::styleSheetsUseKnownNames()
{
    const QList<QWidget *> widgets = mWindow->findChildren<QWidget *>() << mWindow.get();
    QStringList problems;
    int sheets = 0;
    for (QWidget *owner : widgets) {
        const QString sheet = owner->styleSheet();
        if (sheet.isEmpty())
            continue;
        ++sheets;
        const QString where = owner->objectName() + ": ";
        for (const StyleRule &rule : styleRules(sheet)) {
            for (const QString &selector : rule.selectors) {
                for (const QString &name : captures("#([A-Za-z_]\\w*)", selector)) {
                    if (mWindow->findChild<QWidget *>(name))
                        continue;
                    const QString page = laterPageOf(name);
                    auto *pageWidget = mWindow->findChild<QWidget *>(page);
                    if (page.isEmpty() || !pageWidget || pageWidget->layout())
                        problems.append(where + "no object " + name);
                }
                for (const QString &control : captures("::([\\w-]+)", selector)) {
                    if (!KnownSubControls.contains(control))
                        problems.append(where + "sub-control " + control + " in " + selector);
                }
                for (const QString &state : captures("(?<!:):([\\w-]+)", selector)) {
                    if (!KnownPseudoStates.contains(state))
                        problems.append(where + "pseudo-state " + state + " in " + selector);
                }
            }
            for (const QString &property : rule.properties) {
                if (!KnownProperties.contains(property))
                    problems.append(where + "property " + property);
            }
        }
        for (const QString &url : captures("url\\(([^)]*)\\)", sheet)) {
            if (QImage(url).isNull())
                problems.append(where + "no image " + url);
        }
        // Qt reads the shorthand font declaration as weight, size, then family.
        for (const QString &font : captures("[{;]\\s*font:\\s*([^;]*);", sheet)) {
            if (!QRegularExpression("^(bold )?\\d+pt \"Arial\"$").match(font).hasMatch())
                problems.append(where + "font " + font);
        }
    }
    QVERIFY(sheets >= 3);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void tst_MainWindowForm::noDuplicateNames()
{
    QHash<QString, int> count;
    const QList<QObject *> objects = mWindow->findChildren<QObject *>();
    for (QObject *object : objects) {
        // Qt names the inner parts of its own widgets alike in every instance.
        const QString name = object->objectName();
        if (!name.isEmpty() && !name.startsWith("qt_"))
            ++count[name];
    }
    QStringList duplicates;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > 1)
            duplicates.append(it.key());
    }
    QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(", ")));
    QVERIFY(count.size() > 200);
}

void tst_MainWindowForm::retranslateRestoresTexts()
{
    FormWindow window;
    Ui::MainWindow &ui = window.ui;
    // What the controller changes at run time.
    ui.labelConnectText->setText("192.168.1.20");
    ui.labelFilterLeq1->setText("dBA");
    ui.labelTimeUnitLeq2->setText("sec");
    ui.labelReduction4->setText("-12 dB");
    ui.labelLedSanction->setText("Time sanction");
    ui.labelReduction1->setText("x");
    ui.ledAudio->setText("x");
    ui.checkBoxGraph_dBA->setText("dB(A) - dBSPL");

    ui.retranslateUi(&window);

    QCOMPARE(ui.labelConnectText->text(), QString("KMV-7"));
    QCOMPARE(ui.labelFilterLeq1->text(), QString("dB"));
    QCOMPARE(ui.labelTimeUnitLeq2->text(), QString("min"));
    QCOMPARE(ui.labelReduction4->text(), QString("dB"));
    QCOMPARE(ui.labelLedSanction->text(), QString("Sanction"));
    QCOMPARE(ui.labelReduction1->text(), QString());
    QCOMPARE(ui.ledAudio->text(), QString());
    // The curve switches' captions are the controller's and stay.
    QCOMPARE(ui.checkBoxGraph_dBA->text(), QString("dB(A) - dBSPL"));
    QCOMPARE(ui.radioButtonBypass->text(), QString("Bypass calender"));
    QCOMPARE(ui.groupBoxGraph->title(), QString("Sample history"));
    QVERIFY(!ui.labelLogo->pixmap(Qt::ReturnByValue).isNull());
}

void tst_MainWindowForm::objectNameOfWindow()
{
    QCOMPARE(mWindow->objectName(), QString("MainWindow"));
    FormWindow named("KMV7Window");
    QCOMPARE(named.objectName(), QString("KMV7Window"));
}

QTEST_MAIN(tst_MainWindowForm)
#include "tst_mainwindowform.moc"
