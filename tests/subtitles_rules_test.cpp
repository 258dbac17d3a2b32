// The subtitle rules: time marks in a text -> the exact bytes of SubRip and WebVTT files.
#include "subtitles/subtitle_cues.h"

#include <QtTest>

namespace {

// SubRip's expected bytes with "|" for the word joiner (U+2060) written around typed < and >.
QByteArray joined(QByteArray srt) {
    return srt.replace('|', "\xE2\x81\xA0");
}

QString withChar(const char16_t* before, char16_t c, const char16_t* after) {
    return QString::fromUtf16(before) + QChar(c) + QString::fromUtf16(after);
}

} // namespace

class SubtitlesRulesTest : public QObject {
    Q_OBJECT

private slots:
    void fileBytes_data();
    void fileBytes();
    void marksFound_data();
    void marksFound();
    void formatOfChosenName_data();
    void formatOfChosenName();
};

void SubtitlesRulesTest::fileBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("recordingMs");
    QTest::addColumn<QByteArray>("srt");
    QTest::addColumn<QByteArray>("vtt");
    QTest::addColumn<int>("pastTheEnd");

    QTest::newRow("two cues, the last to the recording's end")
        << QStringLiteral("-00:00:01-你好\n-00:01:02-再见") << qint64(125'500)
        << QByteArray("1\r\n00:00:01,000 --> 00:01:02,000\r\n你好\r\n\r\n"
                      "2\r\n00:01:02,000 --> 00:02:05,500\r\n再见\r\n\r\n")
        << QByteArray("WEBVTT\n\n"
                      "00:00:01.000 --> 00:01:02.000\n你好\n\n"
                      "00:01:02.000 --> 00:02:05.500\n再见\n\n")
        << 0;
    QTest::newRow("length unknown: the last lasts 5 s; text before the first mark left out")
        << QStringLiteral("标题\n-01:59:58-最后一句") << qint64(0)
        << QByteArray("1\r\n01:59:58,000 --> 02:00:03,000\r\n最后一句\r\n\r\n")
        << QByteArray("WEBVTT\n\n01:59:58.000 --> 02:00:03.000\n最后一句\n\n") << 0;
    QTest::newRow("marks at or past the end are left out and counted; a cue ends at the end")
        << QStringLiteral("-00:00:08-甲-00:00:12-乙-00:00:10-丙-00:00:11-丁-00:00:30-") << qint64(11'000)
        << QByteArray("1\r\n00:00:08,000 --> 00:00:10,000\r\n甲\r\n\r\n"
                      "2\r\n00:00:10,000 --> 00:00:11,000\r\n丙\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:08.000 --> 00:00:10.000\n甲\n\n00:00:10.000 --> 00:00:11.000\n丙\n\n")
        << 2;
    QTest::newRow("an unclear mark is text of its cue, and starts none")
        << QStringLiteral("-00:00:01-他说[听不清 00:00:02]就走了") << qint64(5'000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:05,000\r\n他说[听不清 00:00:02]就走了\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:05.000\n他说[听不清 00:00:02]就走了\n\n") << 0;
    QTest::newRow("every mark past the end: no cue") << QStringLiteral("-00:00:10-迟到") << qint64(10'000)
                                                     << QByteArray() << QByteArray("WEBVTT\n\n") << 1;
    QTest::newRow("trimmed, line breaks kept, blank lines and indents")
        << QStringLiteral("-00:00:01-  \n  甲：第一行  \n\n    乙：第二行\r\n \n") << qint64(4000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:04,000\r\n甲：第一行\r\n    乙：第二行\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\n甲：第一行\n    乙：第二行\n\n") << 0;
    QTest::newRow("an empty cue ends the one before it and is skipped; numbering runs on")
        << QStringLiteral("-00:00:01-一-00:00:03-  \n-00:00:05-二-00:00:06-") << qint64(60'000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n一\r\n\r\n"
                      "2\r\n00:00:05,000 --> 00:00:06,000\r\n二\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n一\n\n00:00:05.000 --> 00:00:06.000\n二\n\n")
        << 0;
    QTest::newRow("marks out of order are sorted by time")
        << QStringLiteral("-00:00:20-三-00:00:00-一-00:00:10-二") << qint64(30'000)
        << QByteArray("1\r\n00:00:00,000 --> 00:00:10,000\r\n一\r\n\r\n"
                      "2\r\n00:00:10,000 --> 00:00:20,000\r\n二\r\n\r\n"
                      "3\r\n00:00:20,000 --> 00:00:30,000\r\n三\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:00.000 --> 00:00:10.000\n一\n\n00:00:10.000 --> 00:00:20.000\n二\n\n"
                      "00:00:20.000 --> 00:00:30.000\n三\n\n")
        << 0;
    QTest::newRow("two marks of one time both last to the next later one")
        << QStringLiteral("-00:00:02-甲-00:00:02-乙-00:00:04-丙") << qint64(5000)
        << QByteArray("1\r\n00:00:02,000 --> 00:00:04,000\r\n甲\r\n\r\n"
                      "2\r\n00:00:02,000 --> 00:00:04,000\r\n乙\r\n\r\n"
                      "3\r\n00:00:04,000 --> 00:00:05,000\r\n丙\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:02.000 --> 00:00:04.000\n甲\n\n00:00:02.000 --> 00:00:04.000\n乙\n\n"
                      "00:00:04.000 --> 00:00:05.000\n丙\n\n")
        << 0;
    QTest::newRow("no valid mark: what looks like one is text")
        << QStringLiteral("-00:61:00- -1:02:03- -00:00:0- 00:00:01") << qint64(10'000) << QByteArray()
        << QByteArray("WEBVTT\n\n") << 0;
    QTest::newRow("not-quite marks inside a cue stay text; WebVTT escapes & < > and -->")
        << QStringLiteral("-00:00:01-A&B <i>x</i> --> -00:99:00-") << qint64(2000)
        << joined("1\r\n00:00:01,000 --> 00:00:02,000\r\nA&B <|i|>x<|/i|> --|> -00:99:00-\r\n\r\n")
        << QByteArray(
               "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA&amp;B &lt;i&gt;x&lt;/i&gt; --&gt; -00:99:00-\n\n")
        << 0;
    QTest::newRow("hours above 23, adjacent marks")
        << QStringLiteral("-25:00:00--25:00:01-话") << qint64(0)
        << QByteArray("1\r\n25:00:01,000 --> 25:00:06,000\r\n话\r\n\r\n")
        << QByteArray("WEBVTT\n\n25:00:01.000 --> 25:00:06.000\n话\n\n") << 0;
    QTest::newRow("typed tags show as typed in SubRip")
        << QStringLiteral("-00:00:01-<b>粗体</b> <font color=red>红</font> a>b") << qint64(2000)
        << joined("1\r\n00:00:01,000 --> 00:00:02,000\r\n<|b|>粗体<|/b|> <|font color=red|>红<|/font|> "
                  "a|>b\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n"
                      "&lt;b&gt;粗体&lt;/b&gt; &lt;font color=red&gt;红&lt;/font&gt; a&gt;b\n\n")
        << 0;
    QTest::newRow("a pasted cue with its number line stays text")
        << QStringLiteral("-00:00:01-第一句\n2\n00:00:02,500 --> 00:00:03,000\n粘贴的字幕") << qint64(4000)
        << joined("1\r\n00:00:01,000 --> 00:00:04,000\r\n第一句\r\n2\r\n00:00:02,500 --|> 00:00:03,000\r\n"
                  "粘贴的字幕\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\n第一句\n2\n00:00:02,500 --&gt; 00:00:03,000\n"
                      "粘贴的字幕\n\n")
        << 0;
    QTest::newRow("a timing line without a number line, and indented, stays text")
        << QStringLiteral("-00:00:01-第一句\n00:00:02,500 --> 00:00:03,000\n  00:00:02.700-->00:00:03.000")
        << qint64(4000)
        << joined("1\r\n00:00:01,000 --> 00:00:04,000\r\n第一句\r\n00:00:02,500 --|> 00:00:03,000\r\n"
                  "  00:00:02.700--|>00:00:03.000\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\n第一句\n00:00:02,500 --&gt; 00:00:03,000\n"
                      "  00:00:02.700--&gt;00:00:03.000\n\n")
        << 0;
    QTest::newRow("NUL and other controls dropped, tabs kept; a line of controls is blank")
        << withChar(u"-00:00:01-甲", 0, u"乙\x01\x1b[31m丙\t丁\x7f\x85\x9f戊\v\f\n\x08\n己-00:00:02-二")
        << qint64(3000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n甲乙[31m丙\t丁戊\r\n己\r\n\r\n"
                      "2\r\n00:00:02,000 --> 00:00:03,000\r\n二\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n甲乙[31m丙\t丁戊\n己\n\n"
                      "00:00:02.000 --> 00:00:03.000\n二\n\n")
        << 0;
    QTest::newRow("lone surrogates anywhere read and written as U+FFFD; pairs kept")
        << withChar(u"前", 0xdc00, u"-00:00:01-甲") + withChar(u"", 0xd800, u"乙\U0001F600-00:00:02-") +
               withChar(u"丙", 0xd83d, u"")
        << qint64(3000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n甲\xEF\xBF\xBD乙\xF0\x9F\x98\x80\r\n\r\n"
                      "2\r\n00:00:02,000 --> 00:00:03,000\r\n丙\xEF\xBF\xBD\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n甲\xEF\xBF\xBD乙\xF0\x9F\x98\x80\n\n"
                      "00:00:02.000 --> 00:00:03.000\n丙\xEF\xBF\xBD\n\n")
        << 0;
    QTest::newRow("a length of 700 hours: the end clamped to 99:59:59.999")
        << QStringLiteral("-99:59:58-最后") << qint64(700) * 3'600'000
        << QByteArray("1\r\n99:59:58,000 --> 99:59:59,999\r\n最后\r\n\r\n")
        << QByteArray("WEBVTT\n\n99:59:58.000 --> 99:59:59.999\n最后\n\n") << 0;
    QTest::newRow("length unknown near the latest time: the 5 s clamped")
        << QStringLiteral("-99:59:56-最后") << qint64(0)
        << QByteArray("1\r\n99:59:56,000 --> 99:59:59,999\r\n最后\r\n\r\n")
        << QByteArray("WEBVTT\n\n99:59:56.000 --> 99:59:59.999\n最后\n\n") << 0;
}

void SubtitlesRulesTest::fileBytes() {
    QFETCH(QString, text);
    QFETCH(qint64, recordingMs);
    QFETCH(QByteArray, srt);
    QFETCH(QByteArray, vtt);
    QFETCH(int, pastTheEnd);
    const SubtitleCueList cues = subtitleCues(text, recordingMs);
    QCOMPARE(subtitleFileBytes(cues.cues, SubtitleFormat::Srt), srt);
    QCOMPARE(subtitleFileBytes(cues.cues, SubtitleFormat::WebVtt), vtt);
    QCOMPARE(cues.pastTheEnd, pastTheEnd);
}

void SubtitlesRulesTest::marksFound_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a mark alone, nothing after it") << QStringLiteral("-00:01:23-") << true;
    QTest::newRow("a clock without dashes") << QStringLiteral("在 00:01:23 说") << false;
    QTest::newRow("one dash missing") << QStringLiteral("-00:01:23 说") << false;
    QTest::newRow("minutes out of range") << QStringLiteral("-00:60:00-") << false;
    QTest::newRow("mm:ss only") << QStringLiteral("-01:23-") << false;
    QTest::newRow("a lone surrogate elsewhere in the text")
        << withChar(u"甲", 0xd800, u"乙 -00:01:23- ") + QChar(0xdfff) << true;
}

void SubtitlesRulesTest::marksFound() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    QCOMPARE(hasTimeMark(text), found);
}

void SubtitlesRulesTest::formatOfChosenName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<SubtitleFormat>("filter");
    QTest::addColumn<SubtitleFormat>("format");
    QTest::newRow(".vtt under the SRT filter") << "/a/b.VTT" << SubtitleFormat::Srt << SubtitleFormat::WebVtt;
    QTest::newRow(".srt under the VTT filter") << "/a/b.srt" << SubtitleFormat::WebVtt << SubtitleFormat::Srt;
    QTest::newRow("another suffix: the filter")
        << "/a/b.txt" << SubtitleFormat::WebVtt << SubtitleFormat::WebVtt;
    QTest::newRow("no suffix: the filter") << "/a/srt" << SubtitleFormat::Srt << SubtitleFormat::Srt;
}

void SubtitlesRulesTest::formatOfChosenName() {
    QFETCH(QString, path);
    QFETCH(SubtitleFormat, filter);
    QFETCH(SubtitleFormat, format);
    QCOMPARE(subtitleFormatFor(path, filter), format);
}

QTEST_APPLESS_MAIN(SubtitlesRulesTest)
#include "subtitles_rules_test.moc"
