// The program's own GB18030 tables, against ICU's converter wherever Qt has one (Linux).
#include "transcripts/gb18030_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {

QByteArray fourBytes(int index) {
    char b[4];
    b[3] = char(0x30 + index % 10);
    index /= 10;
    b[2] = char(0x81 + index % 126);
    index /= 126;
    b[1] = char(0x30 + index % 10);
    b[0] = char(0x81 + index / 10);
    return QByteArray(b, 4);
}

bool icuHasGb18030() {
    return QStringDecoder("GB18030").isValid();
}

} // namespace

class Gb18030CodecTest : public QObject {
    Q_OBJECT

private slots:
    void knownCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("a\r\n") << "a\r\n";
        QTest::newRow("GB2312") << QByteArray("\xCA\xB1\xBC\xE4") << "时间";
        QTest::newRow("euro in two bytes") << QByteArray("\xA2\xE3") << "€";
        QTest::newRow("GBK extension") << QByteArray("\x81\x40") << "丂";
        QTest::newRow("four bytes, first") << QByteArray("\x81\x30\x81\x30") << "\u0080";
        QTest::newRow("four bytes, U+FFFD itself") << QByteArray("\x84\x31\xA4\x37") << "\uFFFD";
        QTest::newRow("four bytes, last of the BMP") << QByteArray("\x84\x31\xA4\x39") << "\uFFFF";
        QTest::newRow("beyond the BMP") << QByteArray("\x94\x39\xFC\x36") << "😀";
        QTest::newRow("ḿ of 2005") << QByteArray("\xA8\xBC") << "\u1E3F";
    }
    void knownCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeGb18030ByTable(bytes), text);
        QCOMPARE(encodeGb18030ByTable(text), bytes);
    }

    void noCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone 0x80") << QByteArray("\x80") << "\uFFFD";
        QTest::newRow("lead and 0xFF") << QByteArray("\x81\xFF") << "\uFFFD";
        QTest::newRow("lead and control") << QByteArray("\xA1\x0D") << "\uFFFD\r";
        QTest::newRow("cut off four bytes") << QByteArray("\x41\xD6\x30\xD0") << "A\uFFFD0\uFFFD";
        QTest::newRow("between the BMP and U+10000") << QByteArray("\x85\x30\x81\x30") << "\uFFFD";
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xFE\x39\xFE\x39") << "\uFFFD";
    }
    void noCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeGb18030ByTable(bytes), text);
    }

    void loneSurrogateIsWrittenAsSubstitute() {
        QCOMPARE(encodeGb18030ByTable(QString(QChar(0xD800)) + "a"), QByteArray("\x1A"
                                                                                "a"));
    }

    void everyTwoByteSequenceAsIcu() {
        if (!icuHasGb18030())
            QSKIP("Qt has no GB18030 of its own here");
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFF; ++trail) {
                const char pair[] = {char(lead), char(trail)};
                const QByteArray bytes(pair, 2);
                QStringDecoder icu("GB18030");
                QCOMPARE(decodeGb18030ByTable(bytes), QString(icu.decode(bytes)));
            }
    }

    void everyFourByteSequenceOfTheBmpAsIcu() {
        if (!icuHasGb18030())
            QSKIP("Qt has no GB18030 of its own here");
        for (int index = 0; index < 39420 + 200; ++index) {
            const QByteArray bytes = fourBytes(index);
            QStringDecoder icu("GB18030");
            QCOMPARE(decodeGb18030ByTable(bytes), QString(icu.decode(bytes)));
        }
    }

    void everyCharacterWrittenAsIcu() {
        if (!icuHasGb18030())
            QSKIP("Qt has no GB18030 of its own here");
        for (char32_t point = 0; point <= 0x10FFFF; point += point < 0x10000 ? 1 : 97) {
            if (point >= 0xD800 && point <= 0xDFFF)
                continue;
            const QString text = QString::fromUcs4(&point, 1);
            QStringEncoder icu("GB18030");
            const QByteArray expected = icu.encode(text);
            QCOMPARE(encodeGb18030ByTable(text), expected);
        }
    }
};

QTEST_APPLESS_MAIN(Gb18030CodecTest)
#include "gb18030_codec_test.moc"
