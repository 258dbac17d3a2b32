// The subtitle rules: time marks in a text -> the exact bytes of SubRip and WebVTT files.
#include "subtitles/subtitle_cues.h"

#include <QtTest>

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

    QTest::newRow("two cues, the last to the recording's end")
        << QStringLiteral("-00:00:01-你好\n-00:01:02-再见") << qint64(125'500)
        << QByteArray("1\r\n00:00:01,000 --> 00:01:02,000\r\n你好\r\n\r\n"
                      "2\r\n00:01:02,000 --> 00:02:05,500\r\n再见\r\n\r\n")
        << QByteArray("WEBVTT\n\n"
                      "00:00:01.000 --> 00:01:02.000\n你好\n\n"
                      "00:01:02.000 --> 00:02:05.500\n再见\n\n");
    QTest::newRow("length unknown: the last lasts 5 s; text before the first mark left out")
        << QStringLiteral("标题\n-01:59:58-最后一句") << qint64(0)
        << QByteArray("1\r\n01:59:58,000 --> 02:00:03,000\r\n最后一句\r\n\r\n")
        << QByteArray("WEBVTT\n\n01:59:58.000 --> 02:00:03.000\n最后一句\n\n");
    QTest::newRow("a last mark at or past the recording's end lasts 5 s")
        << QStringLiteral("-00:00:10-迟到") << qint64(10'000)
        << QByteArray("1\r\n00:00:10,000 --> 00:00:15,000\r\n迟到\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:10.000 --> 00:00:15.000\n迟到\n\n");
    QTest::newRow("trimmed, line breaks kept, blank lines and indents")
        << QStringLiteral("-00:00:01-  \n  甲：第一行  \n\n    乙：第二行\r\n \n") << qint64(4000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:04,000\r\n甲：第一行\r\n    乙：第二行\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:04.000\n甲：第一行\n    乙：第二行\n\n");
    QTest::newRow("an empty cue ends the one before it and is skipped; numbering runs on")
        << QStringLiteral("-00:00:01-一-00:00:03-  \n-00:00:05-二-00:00:06-") << qint64(60'000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n一\r\n\r\n"
                      "2\r\n00:00:05,000 --> 00:00:06,000\r\n二\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n一\n\n00:00:05.000 --> 00:00:06.000\n二\n\n");
    QTest::newRow("marks out of order are sorted by time")
        << QStringLiteral("-00:00:20-三-00:00:00-一-00:00:10-二") << qint64(30'000)
        << QByteArray("1\r\n00:00:00,000 --> 00:00:10,000\r\n一\r\n\r\n"
                      "2\r\n00:00:10,000 --> 00:00:20,000\r\n二\r\n\r\n"
                      "3\r\n00:00:20,000 --> 00:00:30,000\r\n三\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:00.000 --> 00:00:10.000\n一\n\n00:00:10.000 --> 00:00:20.000\n二\n\n"
                      "00:00:20.000 --> 00:00:30.000\n三\n\n");
    QTest::newRow("two marks of one time both last to the next later one")
        << QStringLiteral("-00:00:02-甲-00:00:02-乙-00:00:04-丙") << qint64(5000)
        << QByteArray("1\r\n00:00:02,000 --> 00:00:04,000\r\n甲\r\n\r\n"
                      "2\r\n00:00:02,000 --> 00:00:04,000\r\n乙\r\n\r\n"
                      "3\r\n00:00:04,000 --> 00:00:05,000\r\n丙\r\n\r\n")
        << QByteArray("WEBVTT\n\n00:00:02.000 --> 00:00:04.000\n甲\n\n00:00:02.000 --> 00:00:04.000\n乙\n\n"
                      "00:00:04.000 --> 00:00:05.000\n丙\n\n");
    QTest::newRow("no valid mark: what looks like one is text")
        << QStringLiteral("-00:61:00- -1:02:03- -00:00:0- 00:00:01") << qint64(10'000) << QByteArray()
        << QByteArray("WEBVTT\n\n");
    QTest::newRow("not-quite marks inside a cue stay text; WebVTT escapes & < > and -->")
        << QStringLiteral("-00:00:01-A&B <i>x</i> --> -00:99:00-") << qint64(2000)
        << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nA&B <i>x</i> --> -00:99:00-\r\n\r\n")
        << QByteArray(
               "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA&amp;B &lt;i&gt;x&lt;/i&gt; --&gt; -00:99:00-\n\n");
    QTest::newRow("hours above 23, adjacent marks")
        << QStringLiteral("-25:00:00--25:00:01-话") << qint64(0)
        << QByteArray("1\r\n25:00:01,000 --> 25:00:06,000\r\n话\r\n\r\n")
        << QByteArray("WEBVTT\n\n25:00:01.000 --> 25:00:06.000\n话\n\n");
}

void SubtitlesRulesTest::fileBytes() {
    QFETCH(QString, text);
    QFETCH(qint64, recordingMs);
    QFETCH(QByteArray, srt);
    QFETCH(QByteArray, vtt);
    const std::vector<SubtitleCue> cues = subtitleCues(text, recordingMs);
    QCOMPARE(subtitleFileBytes(cues, SubtitleFormat::Srt), srt);
    QCOMPARE(subtitleFileBytes(cues, SubtitleFormat::WebVtt), vtt);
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
