// Device and network text made fit for the log: control characters become \xNN, so that a
// message stays one line of UTF-8 text; the rest is kept.
#include "logtext.h"

#include <QtTest>

class tst_LogText : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is set to C before any row runs, so the expected text does not depend on
    // the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void fromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");
        // The backslash and brackets stay as they are: only control bytes and bytes of 0x80 and
        // above take the \xNN form, written as two lowercase hex digits.
        QTest::newRow("printable")
                << QByteArray("USR-TCP232-T2 [a=b] \\") << "USR-TCP232-T2 [a=b] \\";
        QTest::newRow("line ends and escape")
                << QByteArray("a\r\nb\x1b[2J") << "a\\x0d\\x0ab\\x1b[2J";
        QTest::newRow("zero, DEL and high bytes")
                << QByteArray("\x00\x7f\x80\xff", 4) << "\\x00\\x7f\\x80\\xff";
        QTest::newRow("a discovery answer's head")
                << QByteArray::fromHex("ff2401") << "\\xff$\\x01";
    }
    void fromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        QCOMPARE(LogText::fromBytes(bytes), logged);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("printable") << "KMV7-000123 ok"
                                   << "KMV7-000123 ok";
        // fromText keeps decoded letters beyond ASCII, where fromBytes escapes every byte of 0x80
        // and above.
        QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac")
                                              << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac");
        QTest::newRow("C0 and DEL") << QString::fromLatin1("a\tb\nc\x7f") << "a\\x09b\\x0ac\\x7f";
        // The C1 code points 0x80 to 0x9f are escaped like C0. The next row shows that 0xa0, just
        // past that range, is kept.
        QTest::newRow("C1") << QString(QChar(0x85)) + QChar(0x9b) << "\\x85\\x9b";
        QTest::newRow("no-break space stays") << QString(QChar(0xa0)) << QString(QChar(0xa0));
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(LogText::fromText(text), logged);
    }
};

QTEST_MAIN(tst_LogText)
#include "tst_logtext.moc"
