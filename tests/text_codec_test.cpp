// The text bytes of transcripts and settings: GB18030, CP936 where CP936 has the character.
#include "transcripts/text_codec.h"

#include <QTest>

class TextCodecTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "abc 123\r\n" << QByteArray("abc 123\r\n");
        QTest::newRow("CP936 characters") << "时间" << QByteArray("\xCA\xB1\xBC\xE4");
        QTest::newRow("full-width comma") << "，" << QByteArray("\xA3\xAC");
        QTest::newRow("outside CP936 keeps four bytes") << "€😀" << QByteArray("\xA2\xE3\x94\x39\xFC\x36", 6);
        QTest::newRow("empty") << "" << QByteArray();
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toGb18030(text), bytes);
        QCOMPARE(fromGb18030(bytes), text);
    }

    void cp936Euro_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone 0x80") << QByteArray("5\x80") << "5€";
        QTest::newRow("0x80 as a trail byte stays part of its character")
            << QByteArray("\x81\x80\x80") << QString::fromUtf8("\xe4\xba\x90\xe2\x82\xac");
    }
    void cp936Euro() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromGb18030(bytes), text);
    }
};

QTEST_APPLESS_MAIN(TextCodecTest)
#include "text_codec_test.moc"
