// The main window's form as the controller finds it: objects by name and class, the pages of both
// stacks at their indexes, the state after set-up, the resources, and style sheets that Qt reads
// in full.
#include "formwindow.h"
#include "logcapture.h"

#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <memory>

// Qt Test runs each private slot in the order it is declared, with initTestCase first. A slot that
// has a matching _data slot runs once for each row the _data slot adds. Most rows use an object
// name as their data tag, and the test slot reads it back with QTest::currentDataTag(). This means
// a row's tag must be exactly the object name the form gives the widget or layout.
class tst_MainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before every other slot, so the locale and the shared window are in place before
    // any row looks for an object.
    void initTestCase();
    // Adds one row per expected object: the row tag is the object name and the only column is the
    // class name it must report.
    void objects_data();
    void objects();
    // Adds one row per widget, giving the grid layout it must sit in and its row and column there.
    void gridCells_data();
    void gridCells();
    // Adds one row per page index of both stacked widgets, including the indexes that hold only an
    // empty placeholder page.
    void pageIndexes_data();
    void pageIndexes();
    // Adds one row per spin box, giving its range, start value, suffix and enabled state.
    void valueFields_data();
    void valueFields();
    void timeSlotEdits();
    void initialState();
    void pageFields();
    // Adds one row per owner field, so each field gets its own typing and pasting check.
    void ownerFieldsRefuseListSyntax_data();
    void ownerFieldsRefuseListSyntax();
    // Adds one row per focus chain, each a list of object names in the order Tab must visit them.
    void tabOrder_data();
    void tabOrder();
    void menuRadioGroups();
    // Adds one row per resource path, named by the path itself.
    void resources_data();
    void resources();
    void styleSheetsParseWithoutWarnings();
    void styleSheetsUseKnownNames();
    void noDuplicateNames();
    void retranslateRestoresTexts();
    void objectNameOfWindow();
    // Adds one row per checked text, tagged as object name, a dot, then property name.
    void dutchTexts_data();
    void dutchTexts();
    void dutchCoversEveryText();
    // Adds one row per translation file other than the Dutch one.
    void otherTranslationsAreEmpty_data();
    void otherTranslationsAreEmpty();

private:
    // Built once in initTestCase and read by the data-driven tests. Tests that change dates,
    // checked states, texts or translators build a FormWindow of their own instead. The exception
    // is ownerFieldsRefuseListSyntax, which types into and clears the owner fields of this shared
    // window.
    std::unique_ptr<FormWindow> mWindow;
};

namespace {

// Declarations, pseudo-states and sub-controls that Qt's style sheets know. Qt drops anything else
// without a word, so a misspelt name would only show as a rule that does nothing.
QSet<QString> wordSet(const char *words)
{
    // The adjacent literals below are joined into one string by the compiler, so each literal ends
    // with a space to keep its last word apart from the next literal's first. If that space were
    // missing, two names would fuse into one word that no sheet could match. SkipEmptyParts drops
    // the empty pieces that doubled spaces would otherwise leave.
    const QStringList list = QString::fromLatin1(words).split(' ', Qt::SkipEmptyParts);
    // Builds the set from the list's iterators; a word given twice becomes one entry.
    return QSet<QString>(list.cbegin(), list.cend());
}

// styleSheetsUseKnownNames checks every declaration name against this set. A declaration name is
// the text before the first colon, trimmed.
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
// Checked against each name that follows a single colon in a selector, such as "checked" in
// "QCheckBox::indicator:checked".
const QSet<QString> KnownPseudoStates = wordSet(
        "active alternate checked default disabled editable enabled first flat focus horizontal "
        "hover indeterminate last middle off on open pressed read-only selected unchecked "
        "vertical");
// Checked against each name that follows a double colon in a selector, such as "indicator" in
// "QCheckBox::indicator:checked".
const QSet<QString> KnownSubControls = wordSet(
        "add-line add-page branch chunk close-button corner down-arrow down-button drop-down "
        "groove handle icon indicator item left-arrow menu-arrow menu-button menu-indicator pane "
        "right-arrow scroller section separator sub-line sub-page tab tab-bar tear text title "
        "up-arrow up-button");

// Both ends are included: numbered("labelDay_", 1, 7) gives seven names, labelDay_1 to labelDay_7.
// If first is greater than last, the loop never runs and the list is empty.
QStringList numbered(const QString &prefix, int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names.append(prefix + QString::number(n));
    return names;
}

// The owner fields in the order of the owner list.
const QStringList OwnerFields = {"lineEditCompany", "lineEditLocation", "lineEditContact",
                                 "lineEditTitle",   "lineEditStreet",   "lineEditZipCode",
                                 "lineEditCity",    "lineEditCountry",  "lineEditPhone",
                                 "lineEditWebsite", "lineEditEmail"};

// A path in Qt's resource system. Both Dutch tests load it through InstalledTranslation.
const QString DutchTranslation = QStringLiteral(":/translations/KMV7_language_dutch_NL.qm");

// Every text of the form that retranslateUi sets, by object and property.
QMap<QString, QString> formTexts(const QMainWindow &window)
{
    // The key is the object name, a dot, then the property, for example "labelDay_7.text". The
    // English and Dutch snapshots of the same window therefore share their keys.
    QMap<QString, QString> texts;
    // findChildren searches recursively, so widgets on pages that are not current are included as
    // well.
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // The tool tip is read for every widget, whatever its class.
        QStringList properties = {"toolTip"};
        // QAbstractButton covers push buttons, radio buttons and check boxes, including the form's
        // own subclasses of them.
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
            properties << "text";
        if (qobject_cast<QGroupBox *>(widget))
            properties << "title";
        if (qobject_cast<QSpinBox *>(widget) || qobject_cast<QDoubleSpinBox *>(widget))
            properties << "suffix";
        // Time edits take their format from the locale, not from the form.
        if (qobject_cast<QDateEdit *>(widget))
            properties << "displayFormat";
        // Reads each property by name through Qt's property system. A widget that lacks a property
        // gives an invalid QVariant, whose string is empty, so no entry is made.
        for (const QString &property : properties) {
            // Only non-empty texts go into the map. A text that retranslateUi leaves empty
            // therefore has no key to be checked against the translation.
            const QString text = widget->property(qPrintable(property)).toString();
            if (!text.isEmpty())
                texts.insert(widget->objectName() + "." + property, text);
        }
    }
    return texts;
}

// Installs a translation for the life of one test.
class InstalledTranslation
{
public:
    // The load result is kept rather than checked here, so that install() can report a missing or
    // unreadable file as a plain false.
    explicit InstalledTranslation(const QString &path) { mLoaded = mTranslator.load(path); }
    // Runs at the end of the owning test, before the member translator is destroyed. Later tests
    // therefore start with no translator installed. If install was never reached, removeTranslator
    // finds nothing to remove and returns false.
    ~InstalledTranslation() { QCoreApplication::removeTranslator(&mTranslator); }
    // The && short-circuits, so a translator that failed to load is never installed. The calling
    // QVERIFY then fails instead of the test going on in English.
    bool install() { return mLoaded && QCoreApplication::installTranslator(&mTranslator); }
    // Used to look up source texts directly in the loaded file, without going through any widget.
    const QTranslator &translator() const { return mTranslator; }

private:
    // Owned by value, so it lives exactly as long as the InstalledTranslation that holds it.
    QTranslator mTranslator;
    bool mLoaded = false;
};

// The thirteen lamp labels. They must be QLabels, start disabled and have empty text. objects_data
// and initialState both read this list.
const QStringList Lamps = {"ledTimeSlot1",  "ledTimeSlot2",  "ledTimeSlot3",  "ledAudio",
                           "ledReduction",  "ledOverload",   "ledSanction",   "ledBypass",
                           "ledReduction1", "ledReduction2", "ledReduction3", "ledReduction4",
                           "ledReduction5"};

// One rule of a style sheet, reduced to the names that styleSheetsUseKnownNames checks.
struct StyleRule
{
    // The trimmed comma-separated parts of the text before the opening brace. For a sheet that is
    // only declarations, this is one empty string.
    QStringList selectors;
    // Only the name before the first colon of each non-empty declaration; the values are not kept.
    QStringList properties;
};

// Splits a style sheet into its rules; enough for the sheets of this form, which hold no braces
// or semicolons inside values.
QList<StyleRule> styleRules(QString sheet)
{
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    // Filled with one entry per non-empty block, in the order the blocks appear in the sheet.
    QList<StyleRule> rules;
    // A sheet without braces is the declarations of the widget it is set on.
    if (!sheet.contains(QLatin1Char('{')))
        sheet = QStringLiteral("{") + sheet + QStringLiteral("}");
    // Splitting at closing braces turns "A{x:1} B{y:2}" into "A{x:1", " B{y:2" and a final empty
    // piece. The empty piece is skipped below.
    const QStringList blocks = sheet.split(QLatin1Char('}'));
    for (const QString &block : blocks) {
        // Skips the empty piece after the last brace and any whitespace left between rules.
        if (block.trimmed().isEmpty())
            continue;
        const int open = block.indexOf(QLatin1Char('{'));
        StyleRule rule;
        // "QLabel, QSpinBox:hover" becomes two selectors, "QLabel" and "QSpinBox:hover".
        const QStringList selectors = block.left(open).split(QLatin1Char(','));
        for (const QString &selector : selectors)
            rule.selectors.append(selector.trimmed());
        // The text after the brace is split at semicolons. For example, "color: red; font: bold
        // 9pt \"Arial\";" gives the names "color" and "font", and the empty piece after the last
        // semicolon is skipped.
        const QStringList declarations = block.mid(open + 1).split(QLatin1Char(';'));
        for (const QString &declaration : declarations) {
            if (!declaration.trimmed().isEmpty())
                rule.properties.append(declaration.section(QLatin1Char(':'), 0, 0).trimmed());
        }
        rules.append(rule);
    }
    return rules;
}

// Returns the first capture group of every match, left to right. If the pattern never matches, the
// list is empty.
QStringList captures(const QString &pattern, const QString &text)
{
    QStringList result;
    // globalMatch walks non-overlapping matches. The pattern string is compiled again on every
    // call.
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        result.append(it.next().captured(1));
    return result;
}

} // namespace

void tst_MainWindowForm::initTestCase()
{
    // Set before any window is built, so the locale-dependent formats and texts of the form follow
    // British English. QLocale() in timeSlotEdits returns this same default, and initialState's
    // expected date text depends on English day and month names.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The shared window. It lives until the test object is destroyed.
    mWindow = std::make_unique<FormWindow>();
}

void tst_MainWindowForm::objects_data()
{
    // The row tag carries the object name, so this is the only column the rows need.
    QTest::addColumn<QString>("className");

    // Widgets and layouts of the frame, the menus, and the live and history pages, grouped by the
    // class name each must report.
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
    // One row per name, tagged with the name. qPrintable makes the tag text from the QString.
    for (const auto &group : table) {
        for (const QString &name : group.second)
            QTest::newRow(qPrintable(name)) << QString(group.first);
    }

    // The configuration, service, system, information and owner pages.
    const QList<QPair<const char *, QStringList>> pages = {
            {"QWidget",
             {"widget_8",  "widget_9",  "widget_10", "widget_11", "widget_22", "widget_23",
              "widget_24", "widget_31", "widget_32", "widget_25", "widget_26", "widget_27",
              "widget_28", "widget_29", "widget_30", "widget_16", "widget_17", "widget_18",
              "widget_19", "widget_20", "widget_33", "widget_14", "widget_15", "widget_21",
              "widget_6",  "widget_7"}},
            {"QGridLayout",
             {"gridLayout_35", "gridLayout_34", "gridLayout_40", "gridLayout_39", "gridLayout_37",
              "gridLayout_36", "gridLayout_38", "gridLayout_42", "gridLayout_41", "gridLayout_23",
              "gridLayout_13", "gridLayout_8",  "gridLayout_15", "gridLayout_6",  "gridLayout_18",
              "gridLayout_45", "gridLayout_44", "gridLayout_57", "gridLayout_56", "gridLayout_43",
              "gridLayout_46", "gridLayout_53", "gridLayout_51", "gridLayout_47", "gridLayout_48",
              "gridLayout_54", "gridLayout_52", "gridLayout_50", "gridLayout_49", "gridLayout_3",
              "gridLayout_17", "gridLayout_22", "gridLayout_5",  "gridLayout_4",  "gridLayout_11",
              "gridLayout_9",  "gridLayout_33", "gridLayout_32", "gridLayout_20", "gridLayout_19",
              "gridLayout_31", "gridLayout_30", "gridLayout_26", "gridLayout_12", "gridLayout_21",
              "gridLayout_10", "gridLayout_61", "gridLayout_60"}},
            {"QVBoxLayout",
             {"verticalLayout_79", "verticalLayout_105", "verticalLayout_104", "verticalLayout_33",
              "verticalLayout_36", "verticalLayout_59", "verticalLayout_58", "verticalLayout_31",
              "verticalLayout_28", "verticalLayout_66", "verticalLayout_67", "verticalLayout_29",
              "verticalLayout_27", "verticalLayout_40"}},
            {"QHBoxLayout",
             numbered("horizontalLayout_", 23, 27) + numbered("horizontalLayout_", 30, 34)
                     + numbered("horizontalLayout_", 39, 43)
                     + QStringList {"horizontalLayout_60", "horizontalLayout_62",
                                    "horizontalLayout_64", "horizontalLayout_65",
                                    "horizontalLayout_21", "horizontalLayout_47",
                                    "horizontalLayout_48", "horizontalLayout_52"}},
            {"QGroupBox",
             {"groupBoxLimiterMode",
              "groupBoxLimiterSettings",
              "groupBoxMicrophoneSettings",
              "groupBoxSanctionSettings",
              "groupBoxTimeSlots",
              "groupBoxTime",
              "groupBoxBypass",
              "groupBoxDisplayView",
              "groupBoxExternalDisplay",
              "groupBoxLeqValue1",
              "groupBoxLeqValue2",
              "groupBoxFirmware",
              "groupBoxNetwork",
              "groupBoxSettings",
              "groupBoxDevice",
              "groupBoxLanguage",
              "groupBoxService",
              "groupBoxMicSerialNumber",
              "groupBoxMicSensitivity",
              "groupBoxSerialNumber",
              "groupBoxClearNvm",
              "groupBoxTovelInfo",
              "groupBoxOwner"}},
            {"QLabel",
             numbered("labelDay_", 1, 7) + numbered("labelTimeSlot_", 1, 4)
                     + QStringList {"labelLimiterMode",
                                    "labelLimiterMaxLevelA",
                                    "labelLimiterMaxLevelC",
                                    "label_9",
                                    "label_10",
                                    "labelLimiterMaxReduction",
                                    "labelLimiterMicCorrection",
                                    "labelLimiterMicSensitivity",
                                    "labelLimiterMicGain",
                                    "labelLimiterSanction",
                                    "labelLimiterMaxA_4",
                                    "labelLimiterSanctionTamper",
                                    "labelLimiterSanctionDate",
                                    "labelReductionTop_1",
                                    "labelReductionBottomLeft_1",
                                    "labelReductionBottomRight_1",
                                    "labelDate",
                                    "labelTime",
                                    "labelTimeZone",
                                    "labelDST",
                                    "labelBypassEnable",
                                    "labelBypassName",
                                    "labelBypassStartDate",
                                    "labelBypassStartTime",
                                    "labelBypassEndDate",
                                    "labelBypassEndTime",
                                    "labelBypassYear",
                                    "labelDisplayTopLeft",
                                    "labelDisplayTopRight",
                                    "labelDisplayBottomLeft",
                                    "labelDisplayBottomRight",
                                    "labelExtDisplayType",
                                    "labelExtDisplayLarge",
                                    "labelExtDisplayBar",
                                    "labelExtDispalyLeft",
                                    "labelExtDisplayRight",
                                    "labelLeqValueMaximum_1",
                                    "labelLeqValueFilter_1",
                                    "labelLeqValueCalc_1",
                                    "labelLeqValueMaximum_2",
                                    "labelLeqValueFilter_2",
                                    "labelLeqValueCalc_2",
                                    "labelApp",
                                    "labelBl",
                                    "labelHexFileName_2",
                                    "labelDHCP",
                                    "labelMacAddress",
                                    "labelIpAddress",
                                    "labelSubnetAddress",
                                    "labelGatewayAddress",
                                    "labelSerialNumber",
                                    "labelLanguage",
                                    "labelSaveSettings",
                                    "label_5",
                                    "labelFactoryDefault",
                                    "labelServicePassWord",
                                    "labelChangeMicSerialNumber",
                                    "labelMicCal",
                                    "labelChangeSerialNumber",
                                    "labelMicCal_2",
                                    "label_3",
                                    "label",
                                    "label_2",
                                    "label_4",
                                    "label_6",
                                    "label_7",
                                    "label_8",
                                    "label_11",
                                    "label_12",
                                    "label_13",
                                    "label_14",
                                    "label_15"}},
            {"st_spinbox",
             {"spinBoxLimiterMaxA", "spinBoxLimiterMaxC", "spinBoxLimiterInputThreshold",
              "spinBoxLimiterOutputAtt", "spinBoxLimiterMaxReduction",
              "spinBoxLimiterMicCorrection", "spinBoxLimiterTimeUntilSanction",
              "spinBoxLimiterSanctionTime", "spinBoxLeqValueMaximum_1", "spinBoxLeqValueCalc_1",
              "spinBoxLeqValueMaximum_2", "spinBoxLeqValueCalc_2"}},
            {"st_doublespinbox", {"doubleSpinBoxLimiterMicSensitivity"}},
            {"QComboBox",
             {"comboBoxLimiterMode", "comboBoxLimiterMicGain", "comboBoxLimiterSanctionTamper",
              "comboBoxDisplayTopLeft", "comboBoxDisplayTopRight", "comboBoxDisplayBottomLeft",
              "comboBoxDisplayBottomRight", "comboBoxExtDisplayType", "comboBoxExtDisplayLarge",
              "comboBoxExtDisplayBar", "comboBoxExtDisplayLeft", "comboBoxExtDisplayRight",
              "comboBoxLeqValueFilter_1", "comboBoxLeqValueCalc_1", "comboBoxLeqValueFilter_2",
              "comboBoxLeqValueCalc_2", "comboBoxLanguage"}},
            {"QCheckBox",
             {"checkBoxLimiterMaxA", "checkBoxLimiterMaxC", "checkBoxSanctionTime",
              "checkBoxSanctionExpiryEnabled", "checkBoxDst"}},
            {"QDateEdit", {"dateEditSanctionExpiry"}},
            {"TimeSlotTimeEdit", numbered("timeEditor_", 1, 21)},
            {"TimeSlotSpinBox", numbered("spinBoxReduction_", 1, 21)},
            {"st_combobox", numbered("comboBoxTimeSlots_", 1, 7)},
            {"combobox_timezone", {"comboBoxTimezone"}},
            {"cBypassCheckBox",
             numbered("checkBoxBypassEnabled_", 1, 7) + numbered("checkBoxBypassYear_", 1, 7)},
            {"cBypassLineEdit", numbered("lineEditBypassName_", 1, 7)},
            {"cBypassDateEdit",
             numbered("dateEditBypassStart_", 1, 7) + numbered("dateEditBypassEnd_", 1, 7)},
            {"cBypassTimeEdit",
             numbered("timeEditBypassStart_", 1, 7) + numbered("timeEditBypassEnd_", 1, 7)},
            {"QLineEdit",
             QStringList {"lineEditDateValue", "lineEditTimeValue", "lineEditAppValue",
                          "lineEditBlValue", "lineEditHexFileName", "lineEditMacAddress",
                          "lineEditSerialNumber", "lineEditService", "lineEditSetMicSerialNumber",
                          "lineEditSetSerialNumber"}
                     + OwnerFields},
            {"cTcpLineEdit", {"lineEditIpAddress", "lineEditSubnet", "lineEditGatewayAddress"}},
            {"cTcpCheckBox", {"checkBoxDHCP"}},
            {"QProgressBar", {"progressBarFirmwareUpdate"}},
            {"QPushButton",
             {"pushButtonTimeSlotsDefault", "pushButtonSyncTime", "pusbhButtonReboot",
              "pushButtonLoadHexFile", "pushButtonUpdateFirmware", "pushButtonCmdDebug",
              "pushButtonSendTcpSettings", "pushButtonSaveSettings", "pushButtonLoadSettings",
              "pushButtonDefaultParameters", "pushButtonServicePassword",
              "pushButtonSaveMicSerialNumber", "pushButtonMicSensitivity",
              "pushButtonSaveSerialNumber", "pushButtonClearNvm", "pushButtonUpdateOwner"}},
    };
    // Adds the rows for the configuration, service, system, information and owner pages in the
    // same way as the first table.
    for (const auto &group : pages) {
        for (const QString &name : group.second)
            QTest::newRow(qPrintable(name)) << QString(group.first);
    }
}

void tst_MainWindowForm::objects()
{
    QFETCH(QString, className);
    // The row tag is the object name to look for.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChildren<QObject *> is used rather than a widget search, so layouts are found as well as
    // widgets. The search covers all descendants.
    const QList<QObject *> found = mWindow->findChildren<QObject *>(name);
    // Exactly one match is required. This catches both a missing object and a name used twice.
    QCOMPARE(found.size(), 1);
    // metaObject() reports the most-derived class that declares Q_OBJECT, so each custom widget
    // class named in the table must carry that macro to report its own name.
    QCOMPARE(QString(found.first()->metaObject()->className()), className);
}

void tst_MainWindowForm::gridCells_data()
{
    // The row tag is the widget's name; these three columns say where it must sit.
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
    // A name's position in the nested lists is its place in the grid: the outer index is the row
    // and the inner index is the column.
    for (const auto &grid : grids) {
        for (int row = 0; row < grid.second.size(); ++row) {
            for (int column = 0; column < grid.second[row].size(); ++column) {
                const QString &name = grid.second[row][column];
                // An empty string only holds a column place. In gridLayout_58 this puts
                // ledSanction and ledBypass at column 2 of rows 3 and 4.
                if (!name.isEmpty())
                    QTest::newRow(qPrintable(name)) << QString(grid.first) << row << column;
            }
        }
    }

    // Adds one row whose tag is the widget name.
    auto cell = [](const char *grid, const QString &name, int row, int column) {
        QTest::newRow(qPrintable(name)) << QString(grid) << row << column;
    };
    // The time-slot rows run from Sunday to Saturday, while the day labels count from Monday.
    const QStringList dayLabels = {"labelDay_7", "labelDay_1", "labelDay_2", "labelDay_3",
                                   "labelDay_4", "labelDay_5", "labelDay_6"};
    // Time editors go in columns 1, 3 and 6 of each day row, and the matching reduction spin boxes
    // go in columns 2, 4 and 7. Slot k uses entry k of both arrays.
    const int timeColumns[] = {1, 3, 6};
    const int reductionColumns[] = {2, 4, 7};
    // Days 1 to 7 fill grid rows 2 to 8. Rows 0 and 1 are not checked here.
    for (int day = 1; day <= 7; ++day) {
        // Day 1 sits at row 2 and day 7 at row 8.
        const int row = day + 1;
        // Day 1 takes labelDay_7 and day 2 takes labelDay_1, following the order of dayLabels.
        cell("gridLayout_15", dayLabels[day - 1], row, 0);
        for (int slot = 0; slot < 3; ++slot) {
            // The editors are numbered three per day: day 1 has 1, 2 and 3; day 3 has 7, 8 and 9;
            // day 7 has 19, 20 and 21. That covers all 21 editors and spin boxes.
            const QString n = QString::number(3 * day - 2 + slot);
            cell("gridLayout_15", "timeEditor_" + n, row, timeColumns[slot]);
            cell("gridLayout_15", "spinBoxReduction_" + n, row, reductionColumns[slot]);
        }
        // The combo box that copies from another day sits after the third slot's reduction, in
        // column 8.
        cell("gridLayout_15", "comboBoxTimeSlots_" + QString::number(day), row, 8);
    }
    // The defaults button sits below the last day row, at row 10.
    cell("gridLayout_15", "pushButtonTimeSlotsDefault", 10, 1);
    cell("gridLayout_18", "comboBoxTimezone", 2, 1);
    cell("gridLayout_18", "checkBoxDst", 4, 1);
    cell("gridLayout_18", "pushButtonSyncTime", 5, 1);

    // The owner fields' rows are the order of the owner list.
    const QStringList ownerLabels = {"label",    "label_2",  "label_4",  "label_6",
                                     "label_7",  "label_8",  "label_11", "label_12",
                                     "label_13", "label_14", "label_15"};
    // Row i holds the i-th owner label in column 0 and the i-th owner field in column 1, for rows
    // 0 to 10.
    for (int row = 0; row < OwnerFields.size(); ++row) {
        cell("gridLayout_60", ownerLabels[row], row, 0);
        cell("gridLayout_60", OwnerFields[row], row, 1);
    }
    // The update button is checked at row 12; row 11 is not checked.
    cell("gridLayout_60", "pushButtonUpdateOwner", 12, 1);

    // Each array entry is one grid row. Within an entry, list index is the column: label in 0,
    // spin box in 1, and, in the first two rows, the enable check box in 2.
    const QStringList limiterRows[] = {
            {"labelLimiterMaxLevelA", "spinBoxLimiterMaxA", "checkBoxLimiterMaxA"},
            {"labelLimiterMaxLevelC", "spinBoxLimiterMaxC", "checkBoxLimiterMaxC"},
            {"label_9", "spinBoxLimiterInputThreshold"},
            {"label_10", "spinBoxLimiterOutputAtt"},
            {"labelLimiterMaxReduction", "spinBoxLimiterMaxReduction"}};
    // The 5 must match the number of entries in limiterRows; indexing past them would read beyond
    // the array.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < limiterRows[row].size(); ++column)
            cell("gridLayout_36", limiterRows[row][column], row, column);
    }
    const QStringList sanctionRows[] = {
            {"labelLimiterSanction", "spinBoxLimiterTimeUntilSanction", "checkBoxSanctionTime"},
            {"labelLimiterMaxA_4", "spinBoxLimiterSanctionTime"},
            {"labelLimiterSanctionTamper", "comboBoxLimiterSanctionTamper"},
            {"labelLimiterSanctionDate", "dateEditSanctionExpiry",
             "checkBoxSanctionExpiryEnabled"}};
    // The 4 must match the number of entries in sanctionRows.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < sanctionRows[row].size(); ++column)
            cell("gridLayout_41", sanctionRows[row][column], row, column);
    }
    // Only the value column, column 1, of the microphone grid is checked.
    cell("gridLayout_38", "spinBoxLimiterMicCorrection", 0, 1);
    cell("gridLayout_38", "doubleSpinBoxLimiterMicSensitivity", 1, 1);
    cell("gridLayout_38", "comboBoxLimiterMicGain", 2, 1);

    // Bypass rows 1 to 7 carry the name, then the start date and time, then the end date and time,
    // in columns 1 to 5. Column 0 is not checked here.
    for (int row = 1; row <= 7; ++row) {
        const QString n = QString::number(row);
        cell("gridLayout_56", "lineEditBypassName_" + n, row, 1);
        cell("gridLayout_56", "dateEditBypassStart_" + n, row, 2);
        cell("gridLayout_56", "timeEditBypassStart_" + n, row, 3);
        cell("gridLayout_56", "dateEditBypassEnd_" + n, row, 4);
        cell("gridLayout_56", "timeEditBypassEnd_" + n, row, 5);
    }
    // The same four cells are checked for both Leq groups. The first character of the string picks
    // the grid: gridLayout_52 for "1" and gridLayout_49 for "2".
    for (const char *leq : {"1", "2"}) {
        const char *grid = leq[0] == '1' ? "gridLayout_52" : "gridLayout_49";
        cell(grid, QString("spinBoxLeqValueMaximum_") + leq, 0, 1);
        cell(grid, QString("comboBoxLeqValueFilter_") + leq, 1, 1);
        cell(grid, QString("spinBoxLeqValueCalc_") + leq, 2, 1);
        // The calculation spin box and its combo box share grid row 2, in columns 1 and 2.
        cell(grid, QString("comboBoxLeqValueCalc_") + leq, 2, 2);
    }
    const QStringList externalDisplay = {"comboBoxExtDisplayType", "comboBoxExtDisplayLarge",
                                         "comboBoxExtDisplayBar", "comboBoxExtDisplayLeft",
                                         "comboBoxExtDisplayRight"};
    // Each external-display combo box sits in column 1, one row after the other starting at row 0.
    for (int row = 0; row < externalDisplay.size(); ++row)
        cell("gridLayout_48", externalDisplay[row], row, 1);
    const QStringList displayView = {"comboBoxDisplayTopLeft", "comboBoxDisplayTopRight",
                                     "comboBoxDisplayBottomLeft", "comboBoxDisplayBottomRight"};
    // The four display-view combo boxes sit in column 1 of rows 0 to 3, in the order top left, top
    // right, bottom left, bottom right.
    for (int row = 0; row < displayView.size(); ++row)
        cell("gridLayout_51", displayView[row], row, 1);

    // The firmware grid leaves rows 3 and 6 unchecked. The file name and the progress bar sit in
    // column 0, and the buttons sit in column 1.
    cell("gridLayout_4", "lineEditAppValue", 0, 1);
    cell("gridLayout_4", "lineEditBlValue", 1, 1);
    cell("gridLayout_4", "pusbhButtonReboot", 2, 1);
    cell("gridLayout_4", "lineEditHexFileName", 4, 0);
    cell("gridLayout_4", "pushButtonLoadHexFile", 5, 1);
    cell("gridLayout_4", "progressBarFirmwareUpdate", 7, 0);
    cell("gridLayout_4", "pushButtonUpdateFirmware", 8, 1);
    const QStringList network = {"checkBoxDHCP",           "lineEditMacAddress",
                                 "lineEditIpAddress",      "lineEditSubnet",
                                 "lineEditGatewayAddress", "pushButtonSendTcpSettings"};
    // The network widgets start at row 1 and sit in column 2: checkBoxDHCP at (1, 2) through
    // pushButtonSendTcpSettings at (6, 2).
    for (int i = 0; i < network.size(); ++i)
        cell("gridLayout_9", network[i], i + 1, 2);
    cell("gridLayout_30", "pushButtonSaveSettings", 0, 1);
    cell("gridLayout_30", "pushButtonLoadSettings", 1, 1);
    cell("gridLayout_30", "pushButtonDefaultParameters", 2, 1);
}

void tst_MainWindowForm::gridCells()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    // A null result means no grid layout has that name; the QVERIFY below catches it.
    auto *layout = mWindow->findChild<QGridLayout *>(grid);
    auto *widget = mWindow->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(layout && widget);
    // indexOf only finds items placed directly in this layout. A widget inside a nested layout or
    // container gives -1, and the next check fails.
    const int index = layout->indexOf(widget);
    QVERIFY(index >= 0);
    int r, c, rowSpan, columnSpan;
    // The spans are required by the call but not compared; only the top-left cell counts.
    layout->getItemPosition(index, &r, &c, &rowSpan, &columnSpan);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
}

void tst_MainWindowForm::pageIndexes_data()
{
    // The row tags here are "menu N" and "controls N", not object names, so the page name is a
    // column of its own.
    QTest::addColumn<QString>("stack");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");

    // Five menu pages. Index 3 has no name of its own.
    const QStringList menu = {"pageMenuConfiguration", "pageMenuLive", "pageMenuInformation", "",
                              "pageMenuHistory"};
    // Thirteen control pages. Index 8 has no name of its own, and index 10, pageLimiter, is the
    // page initialState expects to be current.
    const QStringList controls = {"pageLiveDisplay",    "pageEventLogging", "pageTimeSlots",
                                  "pageCircuitBreaker", "pageHistory",      "pageService",
                                  "pageFirmware",       "pageInformation",  "",
                                  "pageOwner",          "pageLimiter",      "pageBypass",
                                  "pageDisplay"};
    // An empty name is a place holder that keeps the later pages at their indexes.
    for (int i = 0; i < menu.size(); ++i)
        QTest::addRow("menu %d", i) << "stackedWidgetMenu" << i << menu[i];
    // The tag gives the stack and the index, for example "controls 8".
    for (int i = 0; i < controls.size(); ++i)
        QTest::addRow("controls %d", i) << "stackedWidgetControls" << i << controls[i];
}

void tst_MainWindowForm::pageIndexes()
{
    QFETCH(QString, stack);
    QFETCH(int, index);
    QFETCH(QString, page);
    // findChild with a name searches recursively, as findChildren does.
    auto *stacked = mWindow->findChild<QStackedWidget *>(stack);
    QVERIFY(stacked);
    // widget() returns null for an index outside the stack, so a stack with fewer pages fails at
    // the QVERIFY below.
    QWidget *widget = stacked->widget(index);
    QVERIFY(widget);
    // A placeholder page must hold no children at all, not even a layout. Its object name is not
    // checked.
    if (page.isEmpty()) {
        QVERIFY(widget->children().isEmpty());
        return;
    }
    QCOMPARE(widget->objectName(), page);
}

void tst_MainWindowForm::valueFields_data()
{
    // The range and value columns are doubles so that integer and double spin boxes can share one
    // table. Integer values such as 85 compare exactly once read back as a double.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("spinBoxLimiterMaxA") << 50.0 << 125.0 << 85.0 << "dB" << true;
    QTest::newRow("spinBoxLimiterMaxC") << 50.0 << 125.0 << 85.0 << "dB" << true;
    QTest::newRow("spinBoxLimiterInputThreshold") << -10.0 << 6.0 << 0.0 << "dB" << false;
    QTest::newRow("spinBoxLimiterOutputAtt") << -60.0 << 0.0 << 0.0 << "dB" << true;
    QTest::newRow("spinBoxLimiterMaxReduction") << 0.0 << 60.0 << 0.0 << "dB" << true;
    QTest::newRow("spinBoxLimiterMicCorrection") << -30.0 << 12.0 << 0.0 << "dB" << true;
    // The suffixes differ between rows: some carry a leading space and some do not, and the
    // comparison is exact.
    QTest::newRow("doubleSpinBoxLimiterMicSensitivity") << 2.0 << 25.0 << 3.1 << " mV/Pa" << false;
    QTest::newRow("spinBoxLimiterTimeUntilSanction") << 10.0 << 360.0 << 20.0 << "sec" << false;
    QTest::newRow("spinBoxLimiterSanctionTime") << 0.0 << 360.0 << 20.0 << "sec" << true;
    // Both Leq groups have the same ranges. The calculation box has an empty suffix, which
    // retranslateRestoresTexts also expects after retranslation.
    for (const char *leq : {"1", "2"}) {
        QTest::addRow("spinBoxLeqValueMaximum_%s", leq) << 50.0 << 125.0 << 50.0 << " dB" << true;
        QTest::addRow("spinBoxLeqValueCalc_%s", leq) << 1.0 << 360.0 << 1.0 << "" << true;
    }
    // All 21 reduction spin boxes share one range, start value and suffix.
    for (int n = 1; n <= 21; ++n)
        QTest::addRow("spinBoxReduction_%d", n) << 0.0 << 30.0 << 0.0 << " dB" << true;
}

void tst_MainWindowForm::valueFields()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QString, suffix);
    QFETCH(bool, enabled);
    // QAbstractSpinBox is the common base of both spin box kinds. minimum, maximum, value and
    // suffix are declared by the subclasses, so they are read through the property system.
    auto *box =
            mWindow->findChild<QAbstractSpinBox *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);
    QCOMPARE(box->property("minimum").toDouble(), minimum);
    QCOMPARE(box->property("maximum").toDouble(), maximum);
    QCOMPARE(box->property("value").toDouble(), value);
    QCOMPARE(box->property("suffix").toString(), suffix);
    // Every row also checks enabled state. The rows marked false must match the disabled list in
    // initialState.
    QCOMPARE(box->isEnabled(), enabled);
    // The alignment is checked for every row, not only the rows in one group.
    QCOMPARE(box->alignment(), Qt::AlignCenter);
    // Integer spin boxes must be accelerated. The one double spin box row,
    // doubleSpinBoxLimiterMicSensitivity, takes the else branch and must show exactly one decimal.
    if (auto *spin = qobject_cast<QSpinBox *>(box))
        QVERIFY(spin->isAccelerated());
    else
        QCOMPARE(qobject_cast<QDoubleSpinBox *>(box)->decimals(), 1);
}

void tst_MainWindowForm::timeSlotEdits()
{
    // One row per slot position within a day: the minimum time, the maximum time and the start
    // time.
    const QTime limits[3][3] = {{QTime(0, 0), QTime(18, 59, 0), QTime(7, 0)},
                                {QTime(7, 1), QTime(22, 59, 59), QTime(19, 0)},
                                {QTime(19, 1), QTime(23, 59, 59), QTime(23, 0)}};
    // Each editor is looked up by name; the rows of limits apply in turn, three editors per day.
    for (int n = 1; n <= 21; ++n) {
        auto *edit = mWindow->findChild<TimeSlotTimeEdit *>("timeEditor_" + QString::number(n));
        QVERIFY(edit);
        // The position within the day is (n - 1) % 3. For n = 1 it is 0, for n = 5 it is 4 % 3 =
        // 1, and for n = 21 it is 20 % 3 = 2, the day's third slot.
        const QTime *slot = limits[(n - 1) % 3];
        QCOMPARE(edit->minimumTime(), slot[0]);
        QCOMPARE(edit->maximumTime(), slot[1]);
        QCOMPARE(edit->time(), slot[2]);
        // The editor must wrap at the ends of its range and open no calendar.
        QVERIFY(edit->wrapping());
        QVERIFY(!edit->calendarPopup());
        QCOMPARE(edit->currentSectionIndex(), 1);
        // No format of the form's own: the locale's short time.
        QCOMPARE(edit->displayFormat(), QLocale().timeFormat(QLocale::ShortFormat));
    }
    // The form leaves the copy combo boxes empty. dutchCoversEveryText shows a separate
    // st_combobox being filled by setDay.
    QCOMPARE(mWindow->ui.comboBoxTimeSlots_1->count(), 0);
    // Only the time-slot grid draws its spin boxes with this border.
    QVERIFY(mWindow->ui.groupBoxTimeSlots->styleSheet().contains("QSpinBox"));
}

void tst_MainWindowForm::initialState()
{
    // A form of its own, since this test sets the dates.
    FormWindow window;
    // A reference into the window's generated members, used to reach widgets without looking them
    // up by name.
    const Ui::MainWindow &ui = window.ui;

    // The page counts include the placeholder pages that pageIndexes checks.
    QCOMPARE(ui.stackedWidgetMenu->count(), 5);
    QCOMPARE(ui.stackedWidgetControls->count(), 13);
    QCOMPARE(ui.stackedWidgetMenu->currentWidget(), ui.pageMenuConfiguration);
    // Index 10 is pageLimiter in the controls table of pageIndexes_data; the next line checks the
    // same page by pointer.
    QCOMPARE(ui.stackedWidgetControls->currentIndex(), 10);
    QCOMPARE(ui.stackedWidgetControls->currentWidget(), ui.pageLimiter);

    // All radio buttons of the window, across both menu pages.
    const QList<QRadioButton *> radios = window.findChildren<QRadioButton *>();
    QStringList checked;
    for (QRadioButton *radio : radios) {
        if (radio->isChecked())
            checked.append(radio->objectName());
    }
    // Sorting makes the comparison independent of the order findChildren returns.
    checked.sort();
    // Exactly one radio button is checked on each menu page. menuRadioGroups shows these are
    // separate exclusive groups.
    QCOMPARE(checked, QStringList({"radioButtonEventLogging", "radioButtonLimiter"}));

    // The lamps, the connection indicator and the fields the controller enables start disabled.
    QStringList disabled;
    // The list includes widgets on pages that are not current; isEnabled does not depend on
    // visibility.
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // The inner parts of a disabled widget are disabled with it.
        if (!widget->isEnabled() && !widget->objectName().startsWith("qt_"))
            disabled.append(widget->objectName());
    }
    // The expected disabled set is the lamps plus eleven named widgets. Every field marked false
    // in valueFields_data appears here.
    QStringList expected = Lamps;
    expected << "labelConnectState"
             << "spinBoxLimiterInputThreshold"
             << "doubleSpinBoxLimiterMicSensitivity"
             << "spinBoxLimiterTimeUntilSanction"
             << "dateEditSanctionExpiry"
             << "checkBoxDst"
             << "comboBoxExtDisplayLarge"
             << "comboBoxExtDisplayBar"
             << "comboBoxExtDisplayLeft"
             << "comboBoxExtDisplayRight"
             << "pushButtonSendTcpSettings";
    // Both lists are sorted, so a widget missing from either one fails the comparison.
    disabled.sort();
    expected.sort();
    QCOMPARE(disabled, expected);
    // findChild returns null for a missing lamp; objects checks that each lamp exists as a QLabel.
    for (const QString &lamp : Lamps)
        QVERIFY2(window.findChild<QLabel *>(lamp)->text().isEmpty(), qPrintable(lamp));

    // The five readouts are the cSplLcdNumber widgets listed in objects_data.
    const QList<cSplLcdNumber *> readOuts = window.findChildren<cSplLcdNumber *>();
    QCOMPARE(readOuts.size(), 5);
    for (cSplLcdNumber *readOut : readOuts) {
        QCOMPARE(readOut->intValue(), 188);
        QCOMPARE(readOut->digitCount(), 3);
    }
    QCOMPARE(ui.lcdTimeLeq1->intValue(), 888);
    QCOMPARE(ui.lcdTimeLeq2->intValue(), 888);

    // Setting a date changes the window, which is one reason this test builds its own FormWindow.
    for (QDateEdit *date : {ui.dateEditEventDate, ui.dateEditSampleDate}) {
        QVERIFY(date->calendarPopup());
        QCOMPARE(date->displayFormat(), QString("dddd d MMMM yyyy"));
        date->setDate(QDate(2025, 3, 7));
        // The display format writes the full day name, the day without padding, the full month
        // name and the year. With the English locale set in initTestCase, the names come out in
        // English.
        QCOMPARE(date->text(), QString("Friday 7 March 2025"));
    }
    // The table has no rows or columns in the form.
    QCOMPARE(ui.tableWidgetEventsLogging->columnCount(), 0);
    QCOMPARE(ui.tableWidgetEventsLogging->rowCount(), 0);
    const QList<checkBoxST *> switches = window.findChildren<checkBoxST *>();
    // The eight curve switches are the checkBoxST widgets of gridLayout_28.
    QCOMPARE(switches.size(), 8);
    for (checkBoxST *box : switches)
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    // The window's own size, font, icon, central widget and status bar, as the form sets them.
    QCOMPARE(window.size(), QSize(1379, 1110));
    QCOMPARE(window.font().family(), QString("Arial"));
    QCOMPARE(window.font().pointSize(), 10);
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.centralWidget(), ui.centralwidget);
    QCOMPARE(window.statusBar(), ui.statusBar);
}

void tst_MainWindowForm::pageFields()
{
    // A window of its own, so that nothing another test changed in the shared window affects the
    // start values read here.
    FormWindow window;
    const Ui::MainWindow &ui = window.ui;

    // Limiter page.
    QCOMPARE(ui.dateEditSanctionExpiry->date(), QDate(2020, 7, 3));
    // The text follows the dd-MM-yyyy display format: day and month padded to two digits, joined
    // by hyphens.
    QCOMPARE(ui.dateEditSanctionExpiry->text(), QString("03-07-2020"));
    QVERIFY(ui.dateEditSanctionExpiry->calendarPopup());
    // A value typed outside the range falls back to the previous value instead of being clamped.
    QCOMPARE(ui.doubleSpinBoxLimiterMicSensitivity->correctionMode(),
             QAbstractSpinBox::CorrectToPreviousValue);
    QCOMPARE(ui.doubleSpinBoxLimiterMicSensitivity->singleStep(), 0.1);
    // All four limiter check boxes start unchecked.
    for (QCheckBox *box : {ui.checkBoxLimiterMaxA, ui.checkBoxLimiterMaxC, ui.checkBoxSanctionTime,
                           ui.checkBoxSanctionExpiryEnabled})
        QVERIFY(!box->isChecked());

    // Clock group.
    QVERIFY(ui.lineEditDateValue->isReadOnly());
    // The date and time of the clock group can be read but not edited.
    QVERIFY(ui.lineEditTimeValue->isReadOnly());

    // Bypass page.
    for (int n = 1; n <= 7; ++n) {
        const QString row = QString::number(n);
        auto *name = window.findChild<cBypassLineEdit *>("lineEditBypassName_" + row);
        QVERIFY(name->text().isEmpty());
        QCOMPARE(name->maxLength(), 40);
        for (const char *box : {"checkBoxBypassEnabled_", "checkBoxBypassYear_"}) {
            // box + row joins a char pointer and a QString into the QString name, for example
            // "checkBoxBypassYear_3".
            auto *check = window.findChild<cBypassCheckBox *>(box + row);
            QVERIFY(!check->isChecked());
            QVERIFY(check->text().isEmpty());
        }
        for (const char *date : {"dateEditBypassStart_", "dateEditBypassEnd_"}) {
            auto *edit = window.findChild<cBypassDateEdit *>(date + row);
            // The date edits show no step buttons and use a calendar popup instead.
            QCOMPARE(edit->displayFormat(), QString("dd-MM-yyyy"));
            QVERIFY(edit->calendarPopup());
            QCOMPARE(edit->buttonSymbols(), QAbstractSpinBox::NoButtons);
        }
    }
    // Each check box sits first in a row of its own.
    QCOMPARE(window.findChild<QHBoxLayout *>("horizontalLayout_33")
                     ->indexOf(ui.checkBoxBypassEnabled_7),
             0);
    // The same position check is made for the last row's yearly check box.
    QCOMPARE(window.findChild<QHBoxLayout *>("horizontalLayout_43")
                     ->indexOf(ui.checkBoxBypassYear_7),
             0);

    // Display page: the combo boxes wait for the controller's items.
    QCOMPARE(ui.comboBoxExtDisplayType->count(), 0);
    // The Leq calculation combo box is empty as well as the display ones.
    QCOMPARE(ui.comboBoxLeqValueCalc_2->count(), 0);

    // System page.
    QCOMPARE(ui.progressBarFirmwareUpdate->value(), 0);
    // The progress bar starts at 0 with its text shown.
    QVERIFY(ui.progressBarFirmwareUpdate->isTextVisible());
    // The read-only system fields start empty.
    for (QLineEdit *field : {ui.lineEditAppValue, ui.lineEditBlValue, ui.lineEditHexFileName,
                             ui.lineEditSerialNumber, ui.lineEditMacAddress}) {
        QVERIFY(field->isReadOnly());
        QVERIFY(field->text().isEmpty());
    }
    // The address fields can be edited, but only up to 15 characters.
    for (QLineEdit *field : {ui.lineEditIpAddress, ui.lineEditSubnet, ui.lineEditGatewayAddress}) {
        QCOMPARE(field->maxLength(), 15);
        QVERIFY(!field->isReadOnly());
    }
    // The DHCP check box has no caption of its own.
    QVERIFY(ui.checkBoxDHCP->text().isEmpty());
    // The load button is flat and does not act as the default button.
    QVERIFY(!ui.pushButtonLoadHexFile->isDefault());
    QVERIFY(!ui.pushButtonLoadHexFile->autoDefault());
    QVERIFY(ui.pushButtonLoadHexFile->isFlat());
    // The exact English tool tips; dutchTexts checks the Dutch tool tip of the load button.
    QCOMPARE(ui.pusbhButtonReboot->toolTip(), QString("Reboot and start application"));
    QCOMPARE(ui.pushButtonLoadHexFile->toolTip(), QString("Select a firmware (hex) file"));
    QCOMPARE(ui.pushButtonUpdateFirmware->toolTip(), QString("Start updating firmware"));
    QCOMPARE(ui.comboBoxLanguage->count(), 0);

    // Service page.
    QCOMPARE(ui.lineEditService->echoMode(), QLineEdit::Password);
    // The service password is hidden as it is typed and limited to 20 characters.
    QCOMPARE(ui.lineEditService->maxLength(), 20);
    // Both serial number fields take at most 6 characters.
    QCOMPARE(ui.lineEditSetMicSerialNumber->maxLength(), 6);
    QCOMPARE(ui.lineEditSetSerialNumber->maxLength(), 6);
    // Both calibration labels wrap their text.
    QVERIFY(ui.labelMicCal->wordWrap());
    QVERIFY(ui.labelMicCal_2->wordWrap());

    // Information page: the support block keeps its shape; the maker's details are stand-ins.
    const QStringList lines = ui.label_3->text().split('\n');
    QCOMPARE(lines.size(), 14);
    // The text starts with a line break, so the first piece is empty.
    QVERIFY(lines[0].isEmpty());
    QCOMPARE(lines[1],
             QString("For questions about the KMV limiter series, accessories and "
                     "other products, please contact:"));
    QVERIFY(lines[2].isEmpty() && lines[4].isEmpty() && lines[8].isEmpty());
    // These lines are indented by exactly four spaces: startsWith("    ") requires at least four,
    // and the second test rules out a fifth.
    for (int i : {5, 6, 7, 9, 10, 11})
        QVERIFY2(lines[i].startsWith("    ") && !lines[i].startsWith("     "),
                 qPrintable(lines[i]));
    QVERIFY(lines[9].startsWith("    Telephone: "));
    QVERIFY(lines[10].startsWith("    Email: "));
    QVERIFY(lines[11].startsWith("    Internet: "));
    QVERIFY(lines[10].endsWith("example.com") && lines[11].endsWith("example.com"));
    QVERIFY(lines[3].contains("placeholder") && lines[5].contains("placeholder"));
    QVERIFY(lines[12].isEmpty() && lines[13].isEmpty());

    // Owner page.
    for (const QString &name : OwnerFields) {
        auto *field = window.findChild<QLineEdit *>(name);
        QVERIFY(field->isEnabled() && !field->isReadOnly());
        QVERIFY(field->inputMask().isEmpty());
    }
}

void tst_MainWindowForm::ownerFieldsRefuseListSyntax_data()
{
    // The only column is the field's name; it is also the row tag.
    QTest::addColumn<QString>("field");
    for (const QString &name : OwnerFields)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_MainWindowForm::ownerFieldsRefuseListSyntax()
{
    QFETCH(QString, field);
    // The field is taken from the shared window, so these edits stay for any later test that reads
    // it.
    auto *edit = mWindow->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // Clears the field first, so the typed text is the whole content and the expected text below
    // can be exact.
    edit->clear();
    // Typed: the separators are dropped, everything else stays.
    QTest::keyClicks(edit, "Cafe [1], a=b & c; d@e.nl +31-(0)");
    // Typing drops the brackets, comma, equals sign and ampersand. "a=b & c" becomes "ab  c",
    // keeping both spaces around the dropped ampersand. Semicolons, @, plus, minus and parentheses
    // pass through.
    QCOMPARE(edit->text(), QString("Cafe 1 ab  c; d@e.nl +31-(0)"));
    // Pasted: a text with any of them is refused as a whole.
    for (const char *pasted : {",", "[", "]", "=", "&", "x,y"}) {
        // Uses the platform clipboard, which needs the QApplication that QTEST_MAIN creates.
        QApplication::clipboard()->setText(pasted);
        // paste() inserts at the cursor, which sits at the end after typing.
        edit->paste();
        QCOMPARE(edit->text(), QString("Cafe 1 ab  c; d@e.nl +31-(0)"));
    }
    // Starts again from empty, so that an accepted paste gives exactly the pasted text.
    edit->clear();
    QApplication::clipboard()->setText("Main Street 1 (rear)");
    edit->paste();
    // A text with none of the dropped characters is pasted whole, spaces and parentheses included.
    QCOMPARE(edit->text(), QString("Main Street 1 (rear)"));
}

void tst_MainWindowForm::tabOrder_data()
{
    // Each row is one chain. Consecutive names must follow each other in the Tab order.
    QTest::addColumn<QStringList>("chain");
    // The owner fields in list order, then the update button, then the website button.
    QTest::newRow("owner") << OwnerFields
                    + QStringList {"pushButtonUpdateOwner", "pushButtonTovelWebsite"};
    // The system page in its Tab order, which is not its grid order: the gateway field and the
    // send button come before the IP address and subnet fields.
    QTest::newRow("system") << QStringList {
            "comboBoxLanguage",         "lineEditSerialNumber",
            "lineEditBlValue",          "lineEditAppValue",
            "pushButtonLoadHexFile",    "lineEditHexFileName",
            "pushButtonUpdateFirmware", "pusbhButtonReboot",
            "lineEditMacAddress",       "checkBoxDHCP",
            "lineEditGatewayAddress",   "pushButtonSendTcpSettings",
            "lineEditIpAddress",        "lineEditSubnet",
            "pushButtonCmdDebug",       "pushButtonSaveSettings",
            "pushButtonLoadSettings",   "pushButtonDefaultParameters"};
}

void tst_MainWindowForm::tabOrder()
{
    QFETCH(QStringList, chain);
    // Checks each name against the one after it. The last name is only reached as the successor of
    // the one before it.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget *widget = mWindow->findChild<QWidget *>(chain[i]);
        QVERIFY2(widget, qPrintable(chain[i]));
        // The chain holds every widget; Tab skips those that take no focus from it.
        QWidget *next = widget->nextInFocusChain();
        // Stops if the walk comes back to the starting widget. If nothing else takes Tab focus,
        // the comparison below then fails with the widget's own name.
        while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        // The first widget after chain[i] that accepts Tab focus must be chain[i + 1].
        QCOMPARE(next->objectName(), chain[i + 1]);
    }
}

void tst_MainWindowForm::menuRadioGroups()
{
    // A window of its own, since the clicks change which radio buttons are checked.
    FormWindow window;
    const Ui::MainWindow &ui = window.ui;
    // Shown so the clicked button is on a visible page of the stack and can take the click.
    window.show();
    // Makes the configuration menu page current, so radioButtonOwner is the one showing.
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuConfiguration);
    QTest::mouseClick(ui.radioButtonOwner, Qt::LeftButton);
    QVERIFY(ui.radioButtonOwner->isChecked());
    // Checking the owner button clears the limiter button, which initialState found checked. This
    // shows they are in one exclusive group.
    QVERIFY(!ui.radioButtonLimiter->isChecked());

    // Each menu page is a group of its own.
    ui.stackedWidgetMenu->setCurrentWidget(ui.pageMenuHistory);
    QTest::mouseClick(ui.radioButtonSampleLogging, Qt::LeftButton);
    QVERIFY(ui.radioButtonSampleLogging->isChecked());
    QVERIFY(!ui.radioButtonEventLogging->isChecked());
    // The owner button stays checked after the history click, so the two menu pages do not share a
    // group.
    QVERIFY(ui.radioButtonOwner->isChecked());
}

void tst_MainWindowForm::resources_data()
{
    QTest::addColumn<QString>("path");
    // Each path is used both as the row tag and as the value.
    for (const char *path :
         {":/icons/res/ApplicationIcon.ico", ":/images/tovel-logo.png", ":/images/title-bar.png",
          ":/images/subbullet.png", ":/images/down-arrow.png"})
        QTest::newRow(path) << QString(path);
}

void tst_MainWindowForm::resources()
{
    QFETCH(QString, path);
    // The reader is kept after reading, since its error text and image count are used below.
    QImageReader reader(path);
    const QImage image = reader.read();
    // On failure, the message carries the reader's own error text.
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // Every resource must be at least 8 by 8 pixels.
    QVERIFY(image.width() >= 8 && image.height() >= 8);

    // Only the icon file has several images and is checked against the window icon.
    if (path.endsWith(".ico")) {
        // A Windows icon carries the small sizes the task bar and the title bar ask for.
        QVERIFY(reader.imageCount() >= 3);
        // A 16-pixel pixmap must come out of the window icon.
        QVERIFY(!mWindow->windowIcon().pixmap(16).isNull());
    }
    // Each image path is matched to the widget that shows it, checking that the form actually
    // loaded it.
    if (path.contains("tovel-logo"))
        QVERIFY(!mWindow->ui.labelLogo->pixmap(Qt::ReturnByValue).isNull());
    if (path.contains("title-bar")) {
        QVERIFY(!mWindow->ui.labelBlueHeader->pixmap(Qt::ReturnByValue).isNull());
        // The header stretches its image to the label's size.
        QVERIFY(mWindow->ui.labelBlueHeader->hasScaledContents());
    }
}

void tst_MainWindowForm::styleSheetsParseWithoutWarnings()
{
    // Collects the messages Qt logs while the form is built, shown, polished and painted below.
    LogCapture log;
    FormWindow window;
    window.show();
    // Waits until the window is exposed, so the grabs below paint a real on-screen window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt reads a widget's style sheet when it first polishes or paints it; visit every page.
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    // Polishing applies each widget's style sheet, including widgets on pages that are not
    // showing.
    for (QWidget *widget : widgets)
        widget->ensurePolished();
    for (QStackedWidget *stack : {window.ui.stackedWidgetMenu, window.ui.stackedWidgetControls}) {
        for (int i = 0; i < stack->count(); ++i) {
            // Makes each page current in turn, so it becomes part of the painted window.
            stack->setCurrentIndex(i);
            // Renders the window with that page current, which makes Qt apply the sheets of the
            // page's widgets while painting.
            window.grab();
        }
    }

    QStringList problems = log.matching("Unknown property"); // told only as a debug line
    // Warnings and critical messages are both counted as problems, apart from the one remark
    // filtered out below.
    const QStringList warnings = log.messages(QtWarningMsg) + log.messages(QtCriticalMsg);
    for (const QString &warning : warnings) {
        // The offscreen platform's own remark, not about this form.
        if (!warning.contains("propagateSizeHints"))
            problems.append(warning);
    }
    // All problems are listed, one per line, in the failure message.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // What the sheets set is what the widgets use.
    QCOMPARE(window.ui.labelMicrophone_dBA->font().pointSize(), 32);
    QVERIFY(window.ui.labelMicrophone_dBA->font().bold());
    QCOMPARE(window.ui.labelConnectText->font().pointSize(), 9);
    QCOMPARE(window.ui.labelFilterLeq1->font().pointSize(), 36);
}

void tst_MainWindowForm::styleSheetsUseKnownNames()
{
    // The window itself is added to its children, since it can carry a style sheet too.
    const QList<QWidget *> widgets = mWindow->findChildren<QWidget *>() << mWindow.get();
    QStringList problems;
    // Counts the widgets that have a sheet; the check below requires at least three.
    int sheets = 0;
    for (QWidget *owner : widgets) {
        const QString sheet = owner->styleSheet();
        // Widgets without a sheet are skipped and not counted.
        if (sheet.isEmpty())
            continue;
        ++sheets;
        // Each problem is prefixed with the owner's object name, so the failure message shows
        // where the sheet lives.
        const QString where = owner->objectName() + ": ";
        // Parses the sheet into rules with styleRules, which removes comments first.
        for (const StyleRule &rule : styleRules(sheet)) {
            for (const QString &selector : rule.selectors) {
                // An id selector such as "QLabel#labelLogo" gives "labelLogo". That widget must
                // exist in the shared window.
                for (const QString &name : captures("#([A-Za-z_]\\w*)", selector)) {
                    if (!mWindow->findChild<QWidget *>(name))
                        problems.append(where + "no object " + name);
                }
                // "QComboBox::drop-down" gives the sub-control "drop-down".
                for (const QString &control : captures("::([\\w-]+)", selector)) {
                    if (!KnownSubControls.contains(control))
                        problems.append(where + "sub-control " + control + " in " + selector);
                }
                // The lookbehind skips a colon that follows another colon, so the second colon of
                // "::" is not read as a pseudo-state. In "QCheckBox::indicator:checked" only
                // "checked" is captured here.
                for (const QString &state : captures("(?<!:):([\\w-]+)", selector)) {
                    if (!KnownPseudoStates.contains(state))
                        problems.append(where + "pseudo-state " + state + " in " + selector);
                }
            }
            // Each declaration name must be one Qt reads; anything else would be ignored with no
            // effect.
            for (const QString &property : rule.properties) {
                if (!KnownProperties.contains(property))
                    problems.append(where + "property " + property);
            }
        }
        // Takes the text between the parentheses of url(...), for example
        // ":/images/down-arrow.png". It must load as an image.
        for (const QString &url : captures("url\\(([^)]*)\\)", sheet)) {
            if (QImage(url).isNull())
                problems.append(where + "no image " + url);
        }
        // Qt reads the shorthand font declaration as weight, size, then family.
        for (const QString &font : captures("[{;]\\s*font:\\s*([^;]*);", sheet)) {
            // Matches values such as "bold 32pt \"Arial\"" and "10pt \"Arial\"". Any other weight
            // word, unit or family fails.
            if (!QRegularExpression("^(bold )?\\d+pt \"Arial\"$").match(font).hasMatch())
                problems.append(where + "font " + font);
        }
    }
    // Requires at least three sheets, so the test cannot pass just because the sheets are gone.
    QVERIFY(sheets >= 3);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void tst_MainWindowForm::noDuplicateNames()
{
    // Maps each object name to how many times it occurs.
    QHash<QString, int> count;
    // Layouts are included as well as widgets, since they carry names too.
    const QList<QObject *> objects = mWindow->findChildren<QObject *>();
    for (QObject *object : objects) {
        // Qt names the inner parts of its own widgets alike in every instance.
        const QString name = object->objectName();
        // Unnamed objects are skipped, as are names starting with "qt_".
        if (!name.isEmpty() && !name.startsWith("qt_"))
            ++count[name];
    }
    QStringList duplicates;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        // Any name seen more than once is reported.
        if (it.value() > 1)
            duplicates.append(it.key());
    }
    QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(", ")));
    // More than 200 distinct names are required, so a form that lost most of its objects cannot
    // pass.
    QVERIFY(count.size() > 200);
}

void tst_MainWindowForm::retranslateRestoresTexts()
{
    // A window of its own, since its texts are changed and then retranslated.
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
    ui.checkBoxBypassYear_3->setText("x");
    ui.dateEditBypassEnd_5->setDisplayFormat("yyyy");
    ui.lineEditBypassName_2->setText("Carnival");
    ui.spinBoxLeqValueCalc_1->setSuffix(" s");

    // Without a translator installed, retranslateUi sets every text it manages back to the form's
    // English value.
    ui.retranslateUi(&window);

    // The changed labels go back to their form texts.
    QCOMPARE(ui.labelConnectText->text(), QString("KMV-7"));
    QCOMPARE(ui.labelFilterLeq1->text(), QString("dB"));
    QCOMPARE(ui.labelTimeUnitLeq2->text(), QString("min"));
    QCOMPARE(ui.labelReduction4->text(), QString("dB"));
    QCOMPARE(ui.labelLedSanction->text(), QString("Sanction"));
    // Both go back to empty, so retranslateUi sets their text even though it is empty.
    QCOMPARE(ui.labelReduction1->text(), QString());
    QCOMPARE(ui.ledAudio->text(), QString());
    // The curve switches' captions are the controller's and stay.
    QCOMPARE(ui.checkBoxGraph_dBA->text(), QString("dB(A) - dBSPL"));
    // Still the form's English, since no translator is installed in this test.
    QCOMPARE(ui.radioButtonBypass->text(), QString("Bypass calender"));
    // The caption set on the yearly check box is cleared, and the date format goes back to
    // dd-MM-yyyy.
    QCOMPARE(ui.checkBoxBypassYear_3->text(), QString());
    QCOMPARE(ui.dateEditBypassEnd_5->displayFormat(), QString("dd-MM-yyyy"));
    // The names are the device's, not the form's.
    QCOMPARE(ui.lineEditBypassName_2->text(), QString("Carnival"));
    // The suffix goes back to empty, matching the empty suffix in valueFields_data.
    QCOMPARE(ui.spinBoxLeqValueCalc_1->suffix(), QString());
    QCOMPARE(ui.groupBoxGraph->title(), QString("Sample history"));
    // The logo keeps its pixmap after retranslation.
    QVERIFY(!ui.labelLogo->pixmap(Qt::ReturnByValue).isNull());
}

void tst_MainWindowForm::objectNameOfWindow()
{
    // The shared window, built without a name, reports the default name.
    QCOMPARE(mWindow->objectName(), QString("MainWindow"));
    // A name given to the constructor must override the default.
    FormWindow named("KMV7Window");
    QCOMPARE(named.objectName(), QString("KMV7Window"));
}

void tst_MainWindowForm::dutchTexts_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");

    // Each row holds the object name, the property, the English text and the Dutch text. The date
    // format is the same in both languages.
    const QList<QStringList> table = {
            // Frame, menus, live and history pages.
            {"pushButtonConfiguration", "text", "Configuration", "Configuratie"},
            {"radioButtonBypass", "text", "Bypass calender", "Bypasskalender"},
            {"radioButtonSampleLogging", "text", "Sample Logging", "Meetwaarden"},
            {"labelLedReduction", "text", "Audio reduction", "Audioreductie"},
            {"groupBoxGraph", "title", "Sample history", "Meethistorie"},
            // Limiter page.
            {"groupBoxSanctionSettings", "title", "Sanction settings", "Sanctie-instellingen"},
            {"labelLimiterSanction", "text", "Time untill sanction", "Tijd tot sanctie"},
            {"checkBoxLimiterMaxA", "text", "Enabled", "Actief"},
            {"dateEditSanctionExpiry", "displayFormat", "dd-MM-yyyy", "dd-MM-yyyy"},
            // Time slots and clock.
            {"labelDay_7", "text", "Sunday", "Zondag"},
            {"labelTimeSlot_4", "text", "Copy from", "Kopieer van"},
            {"pushButtonSyncTime", "text", "Sync KMV-7 clock", "KMV-7-klok gelijkzetten"},
            // Bypass and display pages.
            {"labelBypassYear", "text", "Yearly", "Jaarlijks"},
            {"labelExtDispalyLeft", "text", "Display 2 (small left)", "Display 2 (klein, links)"},
            {"labelLeqValueCalc_2", "text", "Leq window", "Leq-venster"},
            // System page.
            {"pushButtonDefaultParameters", "text", "Restore factory default",
             "Fabrieksinstellingen herstellen"},
            {"pushButtonLoadHexFile", "toolTip", "Select a firmware (hex) file",
             "Kies een firmwarebestand (hex)"},
            {"labelMacAddress", "text", "Mac Address", "MAC-adres"},
            // Service, information and owner pages.
            {"pushButtonClearNvm", "text", "Delete all memory banks", "Alle geheugenbanken wissen"},
            {"groupBoxTovelInfo", "title", "Product support", "Productondersteuning"},
            {"label_8", "text", "ZIP-code", "Postcode"},
    };
    // The tag is the object name and property joined by a dot, for example "label_8.text".
    for (const QStringList &row : table)
        QTest::newRow(qPrintable(row[0] + "." + row[1])) << row[1] << row[2] << row[3];
}

void tst_MainWindowForm::dutchTexts()
{
    QFETCH(QString, property);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    // A fresh window for each row, starting in English.
    FormWindow window;
    // The object name is the part of the tag before the first dot.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section('.', 0, 0);
    QObject *object = window.findChild<QObject *>(name);
    QVERIFY(object);
    // Checks the English text before any translator is installed.
    QCOMPARE(object->property(qPrintable(property)).toString(), english);

    // Lives until the end of this function. Its destructor removes the translator, so the next row
    // starts in English again.
    InstalledTranslation translation(DutchTranslation);
    QVERIFY(translation.install());
    // Reapplies every text of the form, now looking each one up in the Dutch translation.
    window.ui.retranslateUi(&window);
    QCOMPARE(object->property(qPrintable(property)).toString(), dutch);
    // The support block is checked by one Dutch phrase it must contain.
    QVERIFY(window.ui.label_3->text().contains("contact opnemen met:"));
}

void tst_MainWindowForm::dutchCoversEveryText()
{
    // A window of its own, since it is retranslated into Dutch.
    FormWindow window;
    // The English snapshot is taken before any translator is installed.
    const QMap<QString, QString> english = formTexts(window);
    InstalledTranslation translation(DutchTranslation);
    QVERIFY(translation.install());
    window.ui.retranslateUi(&window);
    // Read from the same widgets after retranslation, so the keys match the English snapshot.
    const QMap<QString, QString> dutch = formTexts(window);

    QStringList untranslated;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        // The object name is the part of the key before the dot.
        const QString object = it.key().section('.', 0, 0);
        // The curve switches are handled apart from the others.
        if (qobject_cast<checkBoxST *>(window.findChild<QWidget *>(object))) {
            // The curve switches' captions are the same in every language.
            QCOMPARE(dutch.value(it.key()), it.value());
        } else if (translation.translator()
                           .translate("MainWindow", it.value().toUtf8().constData())
                           .isEmpty()) {
            // Each missing text is reported with its key and its English text.
            untranslated.append(it.key() + " \"" + it.value() + "\"");
        }
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
    // More than 200 texts are required, so the check cannot pass on a form that lost its texts.
    QVERIFY2(english.size() > 200, qPrintable(QString::number(english.size())));

    // The widgets' own texts.
    st_combobox copyFrom;
    // The Dutch translator is still installed here. The list must start with "Geen" followed by
    // six days, Woensdag left out, after setDay(3).
    copyFrom.setDay(3);
    QStringList items;
    for (int i = 0; i < copyFrom.count(); ++i)
        items.append(copyFrom.itemText(i));
    QCOMPARE(items,
             QStringList(
                     {"Geen", "Zondag", "Maandag", "Dinsdag", "Donderdag", "Vrijdag", "Zaterdag"}));
    // The file must hold an entry for "sec" in the cTimeUnitLabel context that translates to the
    // same text.
    QCOMPARE(translation.translator().translate("cTimeUnitLabel", "sec"), QString("sec"));
}

void tst_MainWindowForm::otherTranslationsAreEmpty_data()
{
    QTest::addColumn<QString>("path");
    // Ten languages. Each tag is the language part that is put into the file name.
    for (const char *language :
         {"english_EN", "german_DE", "french_FR", "italian_IT", "spanish_ES", "portuguese_PT",
          "polish_PL", "norwegian_NO", "swedish_SE", "danish_DK"})
        QTest::newRow(language) << QString(":/translations/KMV7_language_%1.qm").arg(language);
}

void tst_MainWindowForm::otherTranslationsAreEmpty()
{
    QFETCH(QString, path);
    QTranslator translator;
    // The file must exist in the resources and load.
    QVERIFY(translator.load(path));
    // It must load with no translations in it.
    QVERIFY(translator.isEmpty());
}

// Creates the QApplication that the widgets, the clipboard and the translators need, then runs
// every slot of tst_MainWindowForm.
QTEST_MAIN(tst_MainWindowForm)
#include "tst_mainwindowform.moc"
