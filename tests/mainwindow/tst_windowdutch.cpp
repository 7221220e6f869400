// A Dutch user sees no English text: the window started with Dutch in its ini file, every text
// it shows (the form's, those its own code sets, the combo boxes it fills, the connection label,
// the graph's, its message boxes and the model's) is checked against the English source texts
// that the Dutch translation translates; Qt's own dialogs and the calendars of the date fields
// speak Dutch too.
#include "windowfixture.h"

#include "pageactions.h"
#include "qsoundpressuregraph.h"
#include "windowprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The Dutch translation file: the English source texts it translates into something else, and
// every Dutch text it holds (its translations, and the sources it keeps as they are).
struct Translation
{
    QSet<QString> translatedEnglish;
    QSet<QString> dutch;
};

Translation readDutchTranslation()
{
    Translation translation;
    QFile file(QStringLiteral(KMV7_SOURCE_DIR "/resources/translations/KMV7_language_dutch_NL.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return translation;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString dutch = xml.readElementText();
            translation.dutch.insert(dutch);
            if (!dutch.isEmpty() && dutch != source)
                translation.translatedEnglish.insert(source);
        }
    }
    return translation;
}

const QStringList FixedChoices = {QStringLiteral("comboBoxTimezone"),
                                  QStringLiteral("comboBoxLanguage"),
                                  QStringLiteral("comboBoxLimiterMicGain")};

// Every text the window's widgets show, with where it is shown.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts;
    texts << QStringLiteral("title: ") + window.windowTitle();
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        const QString where = widget->objectName() + QStringLiteral(": ");
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << where + label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << where + button->text();
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts << where + group->title();
        // The time zones are named as the zone table names them, in no language of ours; the
        // hidden language and gain choosers hold fixed texts.
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget);
                 combo && !FixedChoices.contains(combo->objectName())) {
            for (int i = 0; i < combo->count(); ++i)
                texts << where + combo->itemText(i);
        } else if (const auto *table = qobject_cast<const QTableWidget *>(widget)) {
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem *header = table->horizontalHeaderItem(column))
                    texts << where + header->text();
        }
    }
    return texts;
}

// The shown texts that are English where Dutch exists: whole texts, and the parts of texts
// joined by the code (" - ", " [", "]").
QStringList englishShown(const QStringList &shown, const QSet<QString> &english)
{
    QStringList found;
    for (const QString &entry : shown) {
        const QString text = entry.mid(entry.indexOf(QLatin1String(": ")) + 2);
        QStringList parts = text.split(QRegularExpression(QStringLiteral(" - |: | \\[|\\]")),
                                       Qt::SkipEmptyParts);
        parts << text;
        for (const QString &part : qAsConst(parts)) {
            if (english.contains(part)) {
                found << entry;
                break;
            }
        }
    }
    return found;
}

// The shown texts that the translation does not hold: a text of the program that was never
// translated. The product's name, texts without letters and the few texts that stay as written in
// every language are left aside.
QStringList unknownShown(const QStringList &shown, const QSet<QString> &dutch)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression joiners(QStringLiteral(" - |: | \\[|\\]|KMV-7[ .?:]?"));
    static const QRegularExpression value(QStringLiteral("^[-+]?[0-9]+"));
    static const QStringList asWritten = {QStringLiteral("Caution")};
    QStringList found;
    for (const QString &entry : shown) {
        const QString text = entry.mid(entry.indexOf(QLatin1String(": ")) + 2);
        if (dutch.contains(text) || asWritten.contains(text))
            continue;
        const QStringList parts = text.split(joiners, Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const QString trimmed = part.trimmed();
            // A value with its unit ("-13dB") shows the unit's text.
            const QString unit = QString(trimmed).remove(value);
            if (trimmed.contains(letter) && !dutch.contains(trimmed) && !dutch.contains(unit)) {
                found << entry;
                break;
            }
        }
    }
    return found;
}

// The labels and buttons of the next dialog that opens, which is then closed.
QStringList readNextDialog(const std::function<void()> &open)
{
    QStringList texts;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            texts << button->text();
        dialog->reject();
    });
    timer.start(20);
    open();
    return texts;
}

} // namespace

class tst_WindowDutch : public QObject
{
    Q_OBJECT

private:
    WindowFixture mFixture;
    QSet<QString> mEnglish;
    QSet<QString> mDutch;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        const Translation translation = readDutchTranslation();
        mEnglish = translation.translatedEnglish;
        mDutch = translation.dutch;
        QVERIFY(mEnglish.size() > 200);
        QSettings(mFixture.iniFileName(), QSettings::IniFormat)
                .setValue(QStringLiteral("language"), 1);
        QVERIFY(mFixture.startModule());
        mFixture.build();
        // The form's texts change when the language-change event has been delivered.
        QTRY_COMPARE(mFixture.widget<QAbstractButton>("pushButtonHistory")->text(),
                     QStringLiteral("Historie"));
        QCOMPARE(mFixture.widget<QLabel>("labelConnectText")->text(),
                 QStringLiteral("KMV-7 niet verbonden"));
    }

    void disconnected()
    {
        QCOMPARE(englishShown(shownTexts(mFixture.window()), mEnglish), QStringList());
        QCOMPARE(unknownShown(shownTexts(mFixture.window()), mDutch), QStringList());
        QCOMPARE(mFixture.window().windowTitle(),
                 QStringLiteral("KMV-7 configurator - 1.27 @ 15-07-2025"));
        QCOMPARE(mFixture.widget<QComboBox>("comboBoxLimiterMode")->itemText(1),
                 QStringLiteral("Lijnbegrenzer"));
    }

    void connected()
    {
        QVERIFY(mFixture.waitForReadOut());
        QCOMPARE(mFixture.widget<QLabel>("labelConnectText")->text(),
                 QStringLiteral("KMV-7: verbonden [TCP - Applicatie]"));
        // The live lamps once the poll has answered: the reduction and the kind of sanction.
        QTRY_VERIFY_WITH_TIMEOUT(
                mFixture.widget<QLabel>("labelReduction4")->text() != QLatin1String("dB"), 10000);
        QCOMPARE(mFixture.widget<QLabel>("labelLedSanction")->text(), QStringLiteral("Sanctie"));
        QCOMPARE(englishShown(shownTexts(mFixture.window()), mEnglish), QStringList());
        QCOMPARE(unknownShown(shownTexts(mFixture.window()), mDutch), QStringList());
    }

    void messageBoxes()
    {
        // The window's own warning, and the model's question before new network settings.
        mFixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        mFixture.answer = [](const PromptRequest &) { return false; };
        mFixture.widget<QAbstractButton>("checkBoxDHCP")->click();
        mFixture.widget<QAbstractButton>("pushButtonSendTcpSettings")->click();
        QTRY_COMPARE(mFixture.prompts.size(), 2);
        QStringList texts;
        for (const PromptRequest &prompt : qAsConst(mFixture.prompts))
            texts << QStringLiteral("prompt: ") + prompt.title
                  << QStringLiteral("prompt: ") + prompt.text
                  << QStringLiteral("prompt: ") + prompt.informativeText;
        QCOMPARE(englishShown(texts, mEnglish), QStringList());
        QCOMPARE(unknownShown(texts, mDutch), QStringList());
        QVERIFY(mFixture.prompts.first().text.startsWith(
                QLatin1String("WAARSCHUWING! - Geen firmwarebestand geladen")));
        QCOMPARE(mFixture.prompts.last().title, QStringLiteral("TCP-instellingen zijn gewijzigd"));
    }

    // The event page: the device's events of the day, named in Dutch.
    void events()
    {
        PageActions::press(mFixture.widget<QAbstractButton>("pushButtonHistory"));
        PageActions::press(mFixture.widget<QAbstractButton>("radioButtonEventLogging"));
        const QTableWidget *table = mFixture.widget<QTableWidget>("tableWidgetEventsLogging");
        QTRY_VERIFY_WITH_TIMEOUT(table->rowCount() > 0, 10000);
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << QStringLiteral("event: ") + table->item(row, 1)->text();
        QCOMPARE(englishShown(texts, mEnglish), QStringList());
        QCOMPARE(unknownShown(texts, mDutch), QStringList());
    }

    // The event page's date, and the graph: its axes, its curves and its title with the day.
    void historyTexts()
    {
        const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
        auto *eventDate = mFixture.widget<QDateEdit>("dateEditEventDate");
        QCOMPARE(eventDate->text(), dutch.toString(eventDate->date(), eventDate->displayFormat()));
        QVERIFY(eventDate->text().startsWith(dutch.dayName(eventDate->date().dayOfWeek())));

        PageActions::press(mFixture.widget<QAbstractButton>("radioButtonSampleLogging"));
        auto *plot = mFixture.widget<QSoundPressureGraph>("customPlot");
        const QDate chosen = QDate::currentDate().addDays(-1);
        mFixture.widget<QDateEdit>("dateEditSampleDate")->setDate(chosen);
        QStringList texts {QStringLiteral("x: ") + plot->xAxis->label(),
                           QStringLiteral("y: ") + plot->yAxis->label(),
                           QStringLiteral("y2: ") + plot->yAxis2->label()};
        for (int curve = 0; curve < QSoundPressureGraph::CurveCount; ++curve)
            texts << QStringLiteral("curve: ") + plot->graph(curve)->name();
        // The axis names join two texts with a blank.
        QCOMPARE(englishShown(texts, mEnglish), QStringList());
        QCOMPARE(plot->xAxis->label(), QStringLiteral("Tijd"));
        QCOMPARE(plot->yAxis->label(), QStringLiteral("Geluidsdruk (dBSPL)"));
        QCOMPARE(plot->yAxis2->label(), QStringLiteral("Lijn (dB)"));
        QCOMPARE(plot->graph(QSoundPressureGraph::CurvePeak)->name(), QStringLiteral("Piek"));
        const auto title = [plot] {
            return plot->plotLayout()->element(0, 0)->property("text").toString();
        };
        QCOMPARE(title(), dutch.toString(chosen, QStringLiteral("dddd d MMMM yyyy")));
        plot->ClearGraph();
        QCOMPARE(title(), QStringLiteral("Geen gegevens gevonden"));
    }

    // The texts that Qt's own message boxes and file dialog bring along.
    void qtOwnTexts()
    {
        const WindowPrompts dialogs = WindowPrompts::dialogs();
        PromptRequest question;
        question.kind = PromptRequest::Question;
        question.buttons = PromptRequest::OkCancel;
        question.text = QStringLiteral("Wilt u de standaardinstellingen laden?");
        const QStringList box = readNextDialog([&] { dialogs.message(question); });
        QVERIFY2(box.contains(QStringLiteral("Annuleren")), qPrintable(box.join(", ")));

        FileDialogRequest request;
        request.directory = mFixture.folder();
        request.filter = QStringLiteral("KMV-7 (*.w57)");
        const QStringList files =
                readNextDialog([&] { dialogs.fileDialog(&mFixture.window(), request); });
        for (const QString &dutch :
             {QStringLiteral("Zoeken in:"), QStringLiteral("Bestanden van type:"),
              QStringLiteral("Annuleren")})
            QVERIFY2(files.contains(dutch), qPrintable(files.join(", ")));
        for (const QString &english :
             {QStringLiteral("Look in:"), QStringLiteral("File &name:"),
              QStringLiteral("Files of type:"), QStringLiteral("Cancel"), QStringLiteral("&Open")})
            QVERIFY2(!files.contains(english), qPrintable(files.join(", ")));
    }

    // The calendars of the date fields name months and days in Dutch.
    void calendars()
    {
        for (const char *name : {"dateEditBypassStart_1", "dateEditSanctionExpiry"}) {
            auto *date = mFixture.widget<QDateEdit>(name);
            QVERIFY2(date && date->calendarPopup(), name);
            QCalendarWidget *calendar = date->calendarWidget();
            QCOMPARE(calendar->locale().language(), QLocale::Dutch);
            const auto *month =
                    calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
            QVERIFY(month);
            QCOMPARE(month->text(),
                     QLocale(QLocale::Dutch).standaloneMonthName(calendar->monthShown()));
        }
    }

    // Why a firmware file is refused, down to the reader's own reason.
    void firmwareFileRefused()
    {
        const QString path = QDir(mFixture.folder()).filePath(QStringLiteral("damaged.hex"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(":010000000000\n:00000001FF\n") > 0);
        file.close();
        mFixture.prompts.clear();
        mFixture.fileAnswers.enqueue(path);
        mFixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        mFixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        QCOMPARE(mFixture.prompts.size(), 1);
        QCOMPARE(mFixture.prompts.first().informativeText,
                 QStringLiteral("Het bestand is geen geldig Intel HEX-bestand: regel 1: de "
                                "controlesom klopt niet."));
    }
};

QTEST_MAIN(tst_WindowDutch)
#include "tst_windowdutch.moc"
