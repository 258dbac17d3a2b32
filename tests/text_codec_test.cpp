// The text bytes of transcripts and settings: GB18030, CP936 where CP936 has the character.
#include "transcripts/gb18030_sequence.h"
#include "transcripts/text_codec.h"

#include <QRandomGenerator>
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

    void invalidAndCutOffSequences_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // A character cut off at the end is not dropped: it leaves U+FFFD.
        QTest::newRow("lead byte at the end") << QByteArray("\x41\x81") << "A\uFFFD";
        QTest::newRow("lone lead byte") << QByteArray("\x81") << "\uFFFD";
        QTest::newRow("four-byte start at the end") << QByteArray("\x41\xD6\x30\xD0") << "A\uFFFD0\uFFFD";
        QTest::newRow("lead and digit at the end") << QByteArray("\xD6\x30") << "\uFFFD0";
        QTest::newRow("cut off after a whole character") << QByteArray("\xD6\xD0\xD6") << "中\uFFFD";
        // A 0x80 after a sequence that only looks like the start of a four-byte one is lone.
        QTest::newRow("euro after a broken four-byte start") << QByteArray("\x81\x30\x41\x80") << "\uFFFD0A€";
        QTest::newRow("lead, digit, then a double-byte character with 0x80")
            << QByteArray("\x81\x30\x81\x80") << QString("\uFFFD0") + QChar(0x4E90);
        QTest::newRow("lead before a control byte") << QByteArray("\xA1\x0D") << "\uFFFD\r";
        QTest::newRow("four bytes beyond U+10FFFF") << QByteArray("\xFE\x39\xFE\x39") << "\uFFFD";
    }
    void invalidAndCutOffSequences() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromGb18030(bytes), text);
    }

    void theCharacterRuleSplitsAsTheDecoderDoes() {
        // Every byte string: as many UTF-16 code units as the character rule counts.
        QRandomGenerator random(20261213);
        const char alphabet[] = "\x80\x81\x84\x90\xA1\xD6\xE3\xFE\xFF\x30\x31\x32\x39\x40\x7F\x0D A";
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            for (int i = random.bounded(1, 12); i > 0; --i)
                bytes += alphabet[random.bounded(int(sizeof alphabet - 1))];
            qsizetype units = 0;
            for (qsizetype i = 0; i < bytes.size();) {
                const qsizetype length = gb18030CharLength(bytes, i);
                units += gb18030CodeUnits(bytes, i, length);
                i += length;
            }
            QVERIFY2(fromGb18030(bytes).size() == units, bytes.toHex(' ').constData());
        }
    }
};

QTEST_APPLESS_MAIN(TextCodecTest)
#include "text_codec_test.moc"
