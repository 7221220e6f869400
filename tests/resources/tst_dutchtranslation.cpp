// Every text the program's sources pass through a translation has a finished Dutch one: lupdate
// reads the sources into a copy of the Dutch translation file, as a translator would, and the
// copy may hold no text that is new, unfinished or translated as nothing. A text added to the
// program later without its Dutch translation fails here.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString DutchFile =
        QStringLiteral(KMV7_SOURCE_DIR "/resources/translations/KMV7_language_dutch_NL.ts");

struct Messages
{
    int count = 0;
    QStringList untranslated; // "context: source"
};

Messages readMessages(const QString &path)
{
    Messages messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Texts the sources no longer hold are kept by lupdate; they are shown nowhere.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            ++messages.count;
            if (type == QLatin1String("unfinished") || text.isEmpty())
                messages.untranslated << context + QStringLiteral(": ") + source;
        }
    }
    if (xml.hasError())
        messages.untranslated
                << QStringLiteral("%1 does not read: %2").arg(path, xml.errorString());
    return messages;
}

} // namespace

class tst_DutchTranslation : public QObject
{
    Q_OBJECT

private slots:
    void everyTextTranslated()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("dutch.ts"));
        QVERIFY(QFile::copy(DutchFile, copy));

        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(KMV7_SOURCE_DIR));
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList folders = QStringLiteral(KMV7_TRANSLATED_FOLDERS).split(QLatin1Char(','));
        lupdate.start(QStringLiteral(KMV7_LUPDATE),
                      QStringList {QStringLiteral("-locations"), QStringLiteral("none")} + folders
                              + QStringList {QStringLiteral("-ts"), copy});
        QVERIFY(lupdate.waitForFinished(60000));
        const QByteArray output = lupdate.readAll();
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 output.constData());

        const Messages messages = readMessages(copy);
        // The sources were read: the program has a few hundred texts.
        QVERIFY2(messages.count > 300, output.constData());
        QCOMPARE(messages.untranslated.join(QLatin1Char('\n')), QString());
    }
};

QTEST_GUILESS_MAIN(tst_DutchTranslation)
#include "tst_dutchtranslation.moc"
