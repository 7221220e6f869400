// The main window as it is built and taken down: the wiring without a single unresolved
// connection, the hidden widgets, the switches "-cal" and "-debug", the language from the ini
// file, the title, the disconnected look, the close and the ini file written at exit; the window
// on screens smaller than the form, with the connection state in view and no Tab stop of its own,
// its normal size within the screen, and its own dialogs opening centred over it.
#include "dialogcalibrate.h"
#include "logcapture.h"
#include "pageactions.h"
#include "ui_mainwindow.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QWindow>
#include <QtTest>

class tst_WindowConstruction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void everyConnectionResolves()
    {
        WindowFixture fixture;
        LogCapture log;
        fixture.build();
        QStringList bad = log.matching(QStringLiteral("QObject::connect"))
                + log.matching(QStringLiteral("connectSlotsByName"));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    void disconnectedLookAndTitle()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        QCOMPARE(window.windowTitle(), QStringLiteral("KMV-7 configurator - 1.27 @ 15-07-2025"));
        QCOMPARE(window.connectionState(), StateDisconnected);
        QCOMPARE(fixture.widget<QLabel>("labelConnectText")->text(),
                 QStringLiteral("KMV-7 disconnected"));
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());
        for (const char *name : {"pushButtonCmdDebug", "groupBox", "groupBoxLanguage",
                                 "labelLimiterMicGain", "comboBoxLimiterMicGain"})
            QVERIFY2(fixture.widget<QWidget>(name)->isHidden(), name);
        // The hidden chooser holds the eleven languages under their own names.
        auto *languages = fixture.widget<QComboBox>("comboBoxLanguage");
        QCOMPARE(languages->count(), 11);
        QCOMPARE(languages->itemText(3), QStringLiteral("Français"));
        QCOMPARE(languages->itemData(10).toString(),
                 QStringLiteral(":/translations/KMV7_language_danish_DK.qm"));
    }

    void switches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("service");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("-cal") << QStringList {"-cal"} << true;
        QTest::newRow("-debug only") << QStringList {"-debug"} << false;
        QTest::newRow("-debug and -cal") << QStringList {"-debug", "-cal"} << true;
        QTest::newRow("-CAL is not -cal") << QStringList {"-CAL"} << false;
        QTest::newRow("--cal is not -cal") << QStringList {"--cal"} << false;
    }

    void switches()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, service);
        WindowFixture fixture;
        fixture.build(arguments);
        for (const char *name :
             {"groupBoxSerialNumber", "groupBoxMicSensitivity", "groupBoxClearNvm"})
            QCOMPARE(fixture.widget<QGroupBox>(name)->isHidden(), !service);
        // Its own flag: the limiter group around it is disabled until a device is connected.
        QCOMPARE(!fixture.widget<QDoubleSpinBox>("doubleSpinBoxLimiterMicSensitivity")
                          ->testAttribute(Qt::WA_ForceDisabled),
                 service);
    }

    void languageFromIniFile_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no ini file
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("historyText");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("no ini file") << QString() << 0 << "History" << QLocale::English;
        QTest::newRow("English") << "0" << 0 << "History" << QLocale::English;
        QTest::newRow("Dutch") << "1" << 1 << "Historie" << QLocale::Dutch;
        // Languages without translated texts keep the texts as written, in their own locale.
        QTest::newRow("Danish") << "10" << 10 << "History" << QLocale::Danish;
        QTest::newRow("past the list") << "11" << 0 << "History" << QLocale::English;
        QTest::newRow("negative") << "-1" << 0 << "History" << QLocale::English;
        QTest::newRow("not a number") << "nl" << 0 << "History" << QLocale::English;
    }

    void languageFromIniFile()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, historyText);
        QFETCH(QLocale::Language, language);

        WindowFixture fixture;
        if (!stored.isEmpty()) {
            QSettings ini(fixture.iniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("language"), stored);
        }
        fixture.build();
        QCOMPARE(fixture.widget<QComboBox>("comboBoxLanguage")->currentIndex(), index);
        QCOMPARE(QLocale().language(), language);
        // The form's texts change when the language-change event has been delivered.
        QTRY_COMPARE(fixture.widget<QPushButton>("pushButtonHistory")->text(), historyText);
        QCOMPARE(fixture.widget<QWidget>("dateEditSampleDate")->locale().language(),
                 index == 1 ? QLocale::Dutch : QLocale::C);
        // The retranslated form keeps the disconnected label of the state machine.
        QCOMPARE(fixture.widget<QLabel>("labelConnectText")->text().left(6),
                 QStringLiteral("KMV-7 "));

        fixture.destroy();
        QSettings ini(fixture.iniFileName(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("language")).toString(), QString::number(index));
    }

    // Without Qt's own translations the window starts in its language all the same, with Qt's
    // texts as Qt writes them, and the log says what is missing.
    void qtTranslationMissing()
    {
        WindowFixture fixture;
        QSettings(fixture.iniFileName(), QSettings::IniFormat)
                .setValue(QStringLiteral("language"), 1);
        const QString missing = fixture.folder() + QStringLiteral("/none");
        fixture.adjustSetup = [&](MainWindowSetup &setup) { setup.qtTranslationsFolder = missing; };
        LogCapture log;
        fixture.build();
        QTRY_COMPARE(fixture.widget<QPushButton>("pushButtonHistory")->text(),
                     QStringLiteral("Historie"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(log.matching(QStringLiteral("no translation of Qt's own texts for nl_NL in ")
                              + missing)
                         .size(),
                 1);
    }

    void screenSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("fitsWidth");
        QTest::newRow("1024 x 600") << QSize(1024, 600) << true << false;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << true << true;
        QTest::newRow("1600 x 1100") << QSize(1600, 1100) << false << true;
    }

    // A window manager can fit the window to the screen: below the form's own size the form
    // scrolls inside it, and the live page's last row can be brought into view; above it the form
    // fills the window as before. From 1366 px up it fits the width. The connection lamp and text
    // lie below the scrolled part, in view at every scroll position.
    void screenSizes()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        QFETCH(bool, fitsWidth);
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        QVERIFY2(window.minimumSizeHint().width() <= 1024
                         && window.minimumSizeHint().height() <= 600,
                 qPrintable(QStringLiteral("%1 x %2")
                                    .arg(window.minimumSizeHint().width())
                                    .arg(window.minimumSizeHint().height())));
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), size);
        auto *area = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(area);
        // The form's own main window, built in the scroll area.
        auto *form = qobject_cast<QMainWindow *>(area->widget());
        QVERIFY(form);
        QCOMPARE(form->centralWidget(), fixture.widget<QWidget>("centralwidget"));
        QCOMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentWidget(),
                 fixture.widget<QWidget>("pageLiveDisplay"));

        QScrollBar *bar = area->verticalScrollBar();
        if (!scrolls) {
            QTRY_COMPARE(area->widget()->size(), area->viewport()->size());
            QVERIFY(!bar->isVisible());
        } else {
            QTRY_VERIFY(bar->maximum() > 0);
            QWidget *lastRow = fixture.widget<QWidget>("mainFrameMicrophone_3");
            area->ensureWidgetVisible(lastRow, 0, 0);
            const QRect place(lastRow->mapTo(area->viewport(), QPoint(0, 0)), lastRow->size());
            QVERIFY(area->viewport()->rect().contains(place));
        }
        if (fitsWidth) {
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            QVERIFY(!area->horizontalScrollBar()->isVisible());
        }
        for (int position : {bar->minimum(), bar->maximum()}) {
            bar->setValue(position);
            for (const char *name : {"labelConnectState", "labelConnectText"}) {
                QWidget *shown = fixture.widget<QWidget>(name);
                QVERIFY2(!area->isAncestorOf(shown), name);
                QVERIFY2(shown->isVisible(), name);
                const QRect place(shown->mapTo(&window, QPoint(0, 0)), shown->size());
                QVERIFY2(window.rect().contains(place), name);
            }
        }
    }

    // Un-maximised, the window fits the screen it opens on, with room for its frame, and lies
    // centred there; the form it holds is larger than the test platform's screen.
    void normalSizeFitsTheScreen()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        const QRect area = window.screen()->availableGeometry();
        QVERIFY(fixture.widget<QMainWindow>("formMainWindow")->width() > area.width());
        const QString seen = QStringLiteral("%1, %2 %3 x %4 on %5 x %6")
                                     .arg(window.x())
                                     .arg(window.y())
                                     .arg(window.width())
                                     .arg(window.height())
                                     .arg(area.width())
                                     .arg(area.height());
        QVERIFY2(window.width() < area.width() && window.height() < area.height(),
                 qPrintable(seen));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(area.contains(window.frameGeometry()), qPrintable(seen));
        // Centred as well as a frame not known before the window is shown allows.
        const QPoint offset = window.frameGeometry().center() - area.center();
        QVERIFY2(qAbs(offset.x()) <= 10 && qAbs(offset.y()) <= 20, qPrintable(seen));
    }

    void ownDialogsOpenOverTheWindow_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("calibration") << true;
        QTest::newRow("discovery") << false;
    }

    // The calibration box and the discovery dialog show themselves: each time they open centred
    // over the window, wherever it lies, and in front of it.
    void ownDialogsOpenOverTheWindow()
    {
        QFETCH(bool, calibration);
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        const QRect area = window.screen()->availableGeometry();
        for (const QPoint &place :
             {area.topLeft() + QPoint(20, 30), area.topLeft() + QPoint(150, 90)}) {
            window.setGeometry(QRect(place, area.size() * 0.7));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QDialog *dialog = fixture.discoveryDialog();
            if (calibration) {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (auto *box = qobject_cast<DialogCalibrate *>(top))
                        dialog = box;
                }
                // As the calibrator opens it.
                QVERIFY(QMetaObject::invokeMethod(dialog, "ShowWindow",
                                                  Q_ARG(QString, QStringLiteral("Please wait"))));
            } else {
                // As a search that found modules opens it.
                dialog->show();
            }
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QPoint offset =
                    dialog->frameGeometry().center() - window.frameGeometry().center();
            QVERIFY2(offset.manhattanLength() <= 4,
                     qPrintable(QStringLiteral("%1, %2 off the centre")
                                        .arg(offset.x())
                                        .arg(offset.y())));
            QCOMPARE(dialog->windowHandle()->transientParent(), window.windowHandle());
            dialog->hide();
        }
    }

    // The scroll area shows no focus of its own: Tab passes it by, through every control.
    void scrollAreaIsNoTabStop()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *start = fixture.widget<QWidget>("pushButtonLive");
        start->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(start->hasFocus());
        int steps = 0;
        do {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != window.centralWidget());
        } while (QApplication::focusWidget() != start && ++steps < 1000);
        QVERIFY(steps > 1);
        QVERIFY(steps < 1000);
    }

    // As the program starts, maximised, on a screen smaller than the form: the form keeps its own
    // size inside the window, and the service page's texts keep every line.
    void shownMaximisedOnASmallScreen()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build({QStringLiteral("-cal")});
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize screen = window.screen()->availableGeometry().size();
        QVERIFY2(fixture.widget<QWidget>("centralwidget")->minimumSizeHint().height()
                         > screen.height(),
                 "the test platform's screen is expected to be smaller than the form");
        QTRY_VERIFY(window.height() <= screen.height());

        for (const char *name : {"pushButtonConfiguration", "radioButtonService"})
            PageActions::press(fixture.widget<QAbstractButton>(name));
        QCOMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentWidget(),
                 fixture.widget<QWidget>("pageService"));
        for (const char *name : {"labelMicCal", "labelMicCal_2"}) {
            const QLabel *text = fixture.widget<QLabel>(name);
            QTRY_VERIFY2(text->height() >= text->heightForWidth(text->width()),
                         qPrintable(QStringLiteral("%1 %2 x %3 needs %4")
                                            .arg(name)
                                            .arg(text->width())
                                            .arg(text->height())
                                            .arg(text->heightForWidth(text->width()))));
        }
    }

    void closeIsLoggedAndAccepted()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        window.show();
        LogCapture log;
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(log.matching(QStringLiteral("closeEvent")),
                 QStringList("closeEvent - accept: QCloseEvent"));
        // Only a running firmware update asks first.
        QVERIFY(fixture.prompts.isEmpty());
    }
};

QTEST_MAIN(tst_WindowConstruction)
#include "tst_windowconstruction.moc"
