// The format check's rules, each as a table of texts and what it finds there (or must not find),
// the fixes of the punctuation rule, a clean transcript in which nothing is found, the rules'
// settings and the names that speaker labels are delivered as.
#include "delivery/check_settings.h"
#include "delivery/format_check.h"
#include "delivery/script_conversion.h"
#include "delivery/speaker_names.h"

#include <QTest>

namespace {

// A finding as the tables write it: the text it selects (or "@" and its position when it selects
// nothing), then what it says.
QStringList described(const QString& text, const QList<CheckFinding>& findings) {
    QStringList lines;
    for (const CheckFinding& finding : findings) {
        const QString where = finding.length > 0 ? text.mid(finding.start, finding.length)
                                                 : QStringLiteral("@%1").arg(finding.start);
        lines << where + QStringLiteral(" | ") + finding.what;
    }
    return lines;
}

const QStringList kTags{"笑声"};

} // namespace

class CheckRulesTest : public QObject {
    Q_OBJECT

private slots:
    void speakerLabels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a label spelled with a suffix less")
            << "主持人：一\n主持人：二\n主持：三\n主持人：四"
            << QStringList{"主持 | 说话人标签“主持”只出现 1 次，其他段落用“主持人”"};
        QTest::newRow("one character changed, twice")
            << "张先生：一\n章先生：二\n张先生：三\n张先生：四\n章先生：五"
            << QStringList{"章先生 | 说话人标签“章先生”只出现 2 次，其他段落用“张先生”",
                           "章先生 | 说话人标签“章先生”只出现 2 次，其他段落用“张先生”"};
        QTest::newRow("one character left out")
            << "张先生：一\n张先生：二\n张先生：三\n张生：四"
            << QStringList{"张生 | 说话人标签“张生”只出现 1 次，其他段落用“张先生”"};
        QTest::newRow("Latin letters in another case")
            << "Tom：a\nTom：b\nTom：c\ntom：d"
            << QStringList{"tom | 说话人标签“tom”只出现 1 次，其他段落用“Tom”"};
        QTest::newRow("a label spelled with a suffix more")
            << "主持：一\n主持：二\n主持：三\n主持人：四"
            << QStringList{"主持人 | 说话人标签“主持人”只出现 1 次，其他段落用“主持”"};
        QTest::newRow("one character added")
            << "张生：一\n张生：二\n张生：三\n张先生：四"
            << QStringList{"张先生 | 说话人标签“张先生”只出现 1 次，其他段落用“张生”"};
        QTest::newRow("the first character left out")
            << "大张先生：一\n大张先生：二\n大张先生：三\n张先生：四"
            << QStringList{"张先生 | 说话人标签“张先生”只出现 1 次，其他段落用“大张先生”"};
        QTest::newRow("the first character changed")
            << "张先生：一\n张先生：二\n张先生：三\n李先生：四"
            << QStringList{"李先生 | 说话人标签“李先生”只出现 1 次，其他段落用“张先生”"};
        QTest::newRow("like two labels: the one used more")
            << "章先生：一\n章先生：二\n章先生：三\n张先生：四\n张先生：五\n张先生：六\n张先生：七\n李先生："
               "八"
            << QStringList{"李先生 | 说话人标签“李先生”只出现 1 次，其他段落用“张先生”"};
        QTest::newRow("like two labels used as often: the first in the text")
            << "章先生：一\n张先生：二\n张先生：三\n章先生：四\n张先生：五\n章先生：六\n李先生：七"
            << QStringList{"李先生 | 说话人标签“李先生”只出现 1 次，其他段落用“章先生”"};
        QTest::newRow("letters beyond Latin in another case")
            << "Иван：а\nИван：б\nИван：в\nиван：г"
            << QStringList{"иван | 说话人标签“иван”只出现 1 次，其他段落用“Иван”"};
        QTest::newRow("a character beyond the first plane changed")
            << "𠀀先生：一\n𠀀先生：二\n𠀀先生：三\n𠀁先生：四"
            << QStringList{"𠀁先生 | 说话人标签“𠀁先生”只出现 1 次，其他段落用“𠀀先生”"};
        QTest::newRow("a label used once like no other")
            << "主持人：一\n主持人：二\n主持人：三\n记者：四" << QStringList{};
        QTest::newRow("one-character labels are other speakers")
            << "问：一\n答：二\n问：三\n答：四\n问：五\n答：六\n甲：七\nA：八\nB：九\nB：十" << QStringList{};
        QTest::newRow("a label used three times is no misspelling")
            << "主持人：一\n主持人：二\n主持人：三\n主持：四\n主持：五\n主持：六" << QStringList{};
        QTest::newRow("a paragraph without a label where most have one")
            << "问：一\n答：二\n三\n问：四" << QStringList{"@8 | 段落没有说话人标签（全文 4 段中 3 段有）"};
        QTest::newRow("the label's place is after a time mark")
            << "-00:00:01-问：一\n-00:00:05-二\n答：三"
            << QStringList{"@24 | 段落没有说话人标签（全文 3 段中 2 段有）"};
        QTest::newRow("a label after a time mark and a blank")
            << "-00:00:01- 问：一\n答：二\n　问：三" << QStringList{};
        QTest::newRow("blank lines and lines of time marks are no paragraphs")
            << "问：一\n\n -00:01:00- \n答：二\n问：三" << QStringList{};
        QTest::newRow("a text without labels") << "今天天气很好。\n我们去公园。\n好的。" << QStringList{};
        QTest::newRow("half the paragraphs labelled is not most")
            << "问：一\n二\n答：三\n四" << QStringList{};
        QTest::newRow("two paragraphs are too few to tell") << "问：一\n二" << QStringList{};
    }
    void speakerLabels() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, speakerLabelFindings(CheckText(text))), found);
    }

    void marks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unclearWord");
        QTest::addColumn<QStringList>("found");
        const QString word = "听不清";
        QTest::newRow("marks in their form")
            << "好的[听不清 00:01:23]然后[笑声][笑声 00:01:02]，-00:01:30-" << word << QStringList{};
        QTest::newRow("a time of one digit")
            << "[听不清 1:23]" << word
            << QStringList{"[听不清 1:23] | 标记“[听不清 1:23]”的时间不是 hh:mm:ss"};
        QTest::newRow("sixty minutes")
            << "[听不清 00:60:00]" << word
            << QStringList{"[听不清 00:60:00] | 标记“[听不清 00:60:00]”的时间不是 hh:mm:ss"};
        QTest::newRow("two blanks")
            << "[听不清  00:01:23]" << word
            << QStringList{"[听不清  00:01:23] | 标记“[听不清  00:01:23]”的时间不是 hh:mm:ss"};
        QTest::newRow("no time") << "好[听不清]的" << word
                                 << QStringList{"[听不清] | 标记“[听不清]”缺少时间，应为 [听不清 hh:mm:ss]"};
        QTest::newRow("a bracket that does not close")
            << "好的[听不清 00:01:23" << word << QStringList{"[ | 左括号“[”没有闭合"};
        QTest::newRow("a closing bracket alone")
            << "好的]" << word << QStringList{"] | 右括号“]”前面没有对应的左括号"};
        QTest::newRow("brackets of two kinds")
            << "[听不清 00:01:23】" << word << QStringList{"[听不清 00:01:23】 | 括号“[”和“】”不配对"};
        QTest::newRow("a tag not allowed")
            << "大家[掌声]好" << word << QStringList{"[掌声] | 标记“[掌声]”不在允许的标记中（听不清、笑声）"};
        QTest::newRow("full-width brackets around a mark")
            << "【听不清 00:01:23】" << word
            << QStringList{"【听不清 00:01:23】 | 标记“【听不清 00:01:23】”应使用半角方括号 [ ]"};
        QTest::newRow("a heading in 【】 is left") << "【第一部分】" << word << QStringList{};
        QTest::newRow("the word chosen for unclear marks")
            << "[模糊 00:01:02][听不清 00:01:03]"
            << "模糊"
            << QStringList{"[听不清 00:01:03] | 标记“[听不清 00:01:03]”不在允许的标记中（模糊、笑声）"};
        QTest::newRow("a time mark of one digit")
            << "好-1:23-的" << word << QStringList{"-1:23- | 时间标记“-1:23-”的格式不对，应为 -hh:mm:ss-"};
        QTest::newRow("a time mark without its end")
            << "-00:01:23好的" << word
            << QStringList{"-00:01:23 | 时间标记“-00:01:23”的格式不对，应为 -hh:mm:ss-"};
        QTest::newRow("a time mark of 61 minutes")
            << "-00:61:00-好的" << word
            << QStringList{"-00:61:00- | 时间标记“-00:61:00-”的格式不对，应为 -hh:mm:ss-"};
        QTest::newRow("a time mark without its start")
            << "好的00:01:23-" << word
            << QStringList{"00:01:23- | 时间标记“00:01:23-”的格式不对，应为 -hh:mm:ss-"};
        QTest::newRow("a time without dashes")
            << "好的 00:01:23 然后" << word
            << QStringList{"00:01:23 | 时间“00:01:23”前后缺少“-”，时间标记应为 -hh:mm:ss-"};
        QTest::newRow("times of day, scores, ranges and numbers are no marks")
            << "下午3:30开会，比分3:2，9-10:30，电话010-12345678，-5度" << word << QStringList{};
        QTest::newRow("long recordings' hours") << "-100:00:01-好" << word << QStringList{};
    }
    void marks() {
        QFETCH(QString, text);
        QFETCH(QString, unclearWord);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, markFindings(CheckText(text), unclearWord, kTags)), found);
    }

    void tagsOfThePhrases() {
        QCOMPARE(tagsOfPhrases({"问：", "[笑声]", "[掌声 ]", "又[听不清 00:00:01]", "[没有闭合", "", "[]"}),
                 (QStringList{"笑声", "掌声", "听不清"}));
    }

    // 2,000 labels used three times, each with another spelling used once (说话人12号), among
    // 20,000 labels used once that are like none of them: each other spelling is found, named
    // after the first label in the text it is like ("说话人1" for 说话人12号, a suffix more).
    void manyLabels() {
        constexpr int kOften = 2'000;
        constexpr int kOnce = 20'000;
        QString text;
        for (int i = 0; i < kOften; ++i) {
            const QString line = QStringLiteral("说话人%1：好\n").arg(i);
            text += line + line + line + QStringLiteral("说话人%1号：好\n").arg(i);
        }
        for (int i = 0; i < kOnce; ++i)
            text += QStringLiteral("记者%1：好\n").arg(i);
        const QList<CheckFinding> findings = speakerLabelFindings(CheckText(text));
        QCOMPARE(findings.size(), kOften);
        for (int i = 0; i < kOften; ++i) {
            const QString seldom = QStringLiteral("说话人%1号").arg(i);
            const QString often = QStringLiteral("说话人%1").arg(QString::number(i).left(1));
            QCOMPARE(text.mid(findings[i].start, findings[i].length), seldom);
            QCOMPARE(findings[i].what,
                     QStringLiteral("说话人标签“%1”只出现 1 次，其他段落用“%2”").arg(seldom, often));
        }
    }

    void timeMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("in order, the same time twice")
            << "-00:00:01-一\n-00:00:05-二-00:00:05-三" << 0.0 << 5 << QStringList{};
        QTest::newRow("a time mark in order after a pasted block")
            << "-00:01:00-一-00:02:00-二\n-00:10:00-贴-00:10:30-贴\n-00:03:00-三-00:04:00-四-00:05:00-五"
            << 0.0 << 20
            << QStringList{"-00:10:00- | 时间标记 00:10:00 不在前后的 00:02:00 和 00:03:00 之间",
                           "-00:10:30- | 时间标记 00:10:30 不在前后的 00:02:00 和 00:03:00 之间"};
        QTest::newRow("one mark out of place")
            << "-00:01:00-一-00:05:00-二-00:02:00-三-00:03:00-四" << 0.0 << 20
            << QStringList{"-00:05:00- | 时间标记 00:05:00 不在前后的 00:01:00 和 00:02:00 之间"};
        QTest::newRow("the first mark too late")
            << "-00:09:00-一-00:01:00-二-00:02:00-三" << 0.0 << 20
            << QStringList{"-00:09:00- | 时间标记 00:09:00 晚于后面的 00:01:00"};
        QTest::newRow("the last mark too early")
            << "-00:01:00-一-00:02:00-二-00:00:30-三" << 0.0 << 20
            << QStringList{"-00:00:30- | 时间标记 00:00:30 早于前面的 00:02:00"};
        QTest::newRow("past the recording's end")
            << "-00:01:00-一-00:01:41-二[听不清 00:01:50]" << 100.0 << 5
            << QStringList{"-00:01:41- | 时间标记 00:01:41 超出录音长度 00:01:40",
                           "[听不清 00:01:50] | 听不清标记的时间 00:01:50 超出录音长度 00:01:40"};
        QTest::newRow("at the recording's end") << "-00:01:40-一" << 100.5 << 5 << QStringList{};
        QTest::newRow("a long stretch")
            << "-00:01:00-一-00:07:00-二" << 0.0 << 5
            << QStringList{"-00:07:00- | 00:01:00 到 00:07:00 之间超过 5 分钟没有时间标记"};
        QTest::newRow("exactly the minutes") << "-00:01:00-一-00:06:00-二" << 0.0 << 5 << QStringList{};
        QTest::newRow("from the recording's start")
            << "一-00:06:00-二" << 0.0 << 5
            << QStringList{"-00:06:00- | 00:00:00 到 00:06:00 之间超过 5 分钟没有时间标记"};
        QTest::newRow("to the recording's end")
            << "-00:01:00-一-00:04:00-二" << 900.0 << 5
            << QStringList{"-00:04:00- | 00:04:00 到录音结束（00:15:00）之间超过 5 分钟没有时间标记"};
        QTest::newRow("the periodic marks' minutes")
            << "-00:01:00-一-00:03:30-二" << 0.0 << 2
            << QStringList{"-00:03:30- | 00:01:00 到 00:03:30 之间超过 2 分钟没有时间标记"};
        QTest::newRow("no mark at all in a long recording")
            << "一二三" << 900.0 << 5 << QStringList{"@0 | 全文没有时间标记（录音长 00:15:00）"};
        QTest::newRow("no mark and no recording") << "一二三" << 0.0 << 5 << QStringList{};
        QTest::newRow("marks in descending order: all but the last")
            << "-00:00:03-一-00:00:02-二-00:00:01-三" << 0.0 << 20
            << QStringList{"-00:00:03- | 时间标记 00:00:03 晚于后面的 00:00:01",
                           "-00:00:02- | 时间标记 00:00:02 晚于后面的 00:00:01"};
        QTest::newRow("two marks too late before the marks in order")
            << "-00:01:00-一-00:02:00-二-00:00:30-三-00:00:40-四" << 0.0 << 20
            << QStringList{"-00:01:00- | 时间标记 00:01:00 晚于后面的 00:00:30",
                           "-00:02:00- | 时间标记 00:02:00 晚于后面的 00:00:30"};
        QTest::newRow("two marks too early after the marks in order")
            << "-00:01:00-一-00:02:00-二-00:03:00-三-00:00:10-四-00:00:20-五" << 0.0 << 20
            << QStringList{"-00:00:10- | 时间标记 00:00:10 早于前面的 00:03:00",
                           "-00:00:20- | 时间标记 00:00:20 早于前面的 00:03:00"};
        QTest::newRow("marks out of order between and after the marks in order")
            << "-00:01:00-一-00:09:00-二-00:08:00-三-00:02:00-四-00:03:00-五-00:00:05-六" << 0.0 << 20
            << QStringList{"-00:09:00- | 时间标记 00:09:00 不在前后的 00:01:00 和 00:02:00 之间",
                           "-00:08:00- | 时间标记 00:08:00 不在前后的 00:01:00 和 00:02:00 之间",
                           "-00:00:05- | 时间标记 00:00:05 早于前面的 00:03:00"};
        QTest::newRow("marks in another form are the other rule's")
            << "-00:01:00-一-00:61:00-二-1:00:00-" << 0.0 << 5 << QStringList{};
    }
    void timeMarks() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QFETCH(int, minutes);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, timeMarkFindings(CheckText(text), "听不清", seconds, minutes)), found);
    }

    // 30,000 marks, the times going down: each but the last is out of order, and each names it.
    void manyMarksInDescendingOrder() {
        constexpr int kMarks = 30'000;
        QString text;
        for (int seconds = kMarks; seconds >= 1; --seconds)
            text += QStringLiteral("-%1:%2:%3-好\n")
                        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        const QList<CheckFinding> findings = timeMarkFindings(CheckText(text), "听不清", 0, 60 * 24);
        QCOMPARE(findings.size(), kMarks - 1);
        const QStringList described = ::described(text, findings);
        QCOMPARE(described.first(), QStringLiteral("-08:20:00- | 时间标记 08:20:00 晚于后面的 00:00:01"));
        QCOMPARE(described.last(), QStringLiteral("-00:00:02- | 时间标记 00:00:02 晚于后面的 00:00:01"));
    }

    void stretchMinutes() {
        QCOMPARE(stretchMinutesFor(0), 5);
        QCOMPARE(stretchMinutesFor(3), 3);
        QCOMPARE(stretchMinutesFor(-1), 5);
    }

    void punctuation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a comma between Chinese characters")
            << "你好,世界"
            << "你好，世界" << QStringList{", | 半角标点“,”应为“，”"};
        QTest::newRow("blanks around it") << "你好 , 世界"
                                          << "你好，世界" << QStringList{" ,  | 半角标点“,”应为“，”"};
        QTest::newRow("marks in a row") << "是吗?!"
                                        << "是吗？！" << QStringList{"?! | 半角标点“?!”应为“？！”"};
        QTest::newRow("a full stop after Chinese") << "好的."
                                                   << "好的。" << QStringList{". | 半角标点“.”应为“。”"};
        QTest::newRow("a label's colon") << "A:好的"
                                         << "A：好的" << QStringList{": | 半角标点“:”应为“：”"};
        QTest::newRow("parentheses in pairs")
            << "(1)第一点，我(笑)好"
            << "（1）第一点，我（笑）好"
            << QStringList{"( | 半角标点“(”应为“（”", ") | 半角标点“)”应为“）”", "( | 半角标点“(”应为“（”",
                           ") | 半角标点“)”应为“）”"};
        QTest::newRow("two groups with blanks between")
            << "好, ,好"
            << "好，，好" << QStringList{",  | 半角标点“,”应为“，”", ", | 半角标点“,”应为“，”"};
        QTest::newRow("a comma between Latin words") << "他说Hello, world然后"
                                                     << "他说Hello, world然后" << QStringList{};
        QTest::newRow("an abbreviation's dot") << "Mr.王说"
                                               << "Mr.王说" << QStringList{};
        QTest::newRow("numbers and times") << "3.5万，12:30开会，1,000元"
                                           << "3.5万，12:30开会，1,000元" << QStringList{};
        QTest::newRow("marks") << "-00:01:23-好的[听不清 00:01:24]"
                               << "-00:01:23-好的[听不清 00:01:24]" << QStringList{};
        QTest::newRow("dots") << "好的...然后。。。"
                              << "好的……然后……"
                              << QStringList{"... | “...”应为省略号“……”", "。。。 | “。。。”应为省略号“……”"};
        QTest::newRow("dots at the start") << "...好"
                                           << "……好" << QStringList{"... | “...”应为省略号“……”"};
        QTest::newRow("dots in Latin words and two dots stay") << "wait... 好的.. 好。。"
                                                               << "wait... 好的.. 好。。" << QStringList{};
        QTest::newRow("blanks between Chinese characters")
            << "我们 开始，问：　好的"
            << "我们开始，问：好的" << QStringList{"  | 汉字之间多了空格", "　 | 汉字之间多了空格"};
        QTest::newRow("an indent and blanks beside Latin words stay") << "　　正文 world 好"
                                                                      << "　　正文 world 好" << QStringList{};
        QTest::newRow("two blank lines") << "一\n\n\n二"
                                         << "一\n\n二" << QStringList{"\n | 连续 2 个空行，只需一个"};
        QTest::newRow("blank lines of blanks")
            << "一\n \n\t\n\n二"
            << "一\n \n二" << QStringList{"\t\n\n | 连续 3 个空行，只需一个"};
        QTest::newRow("blank lines at the end") << "一\n\n\n"
                                                << "一\n"
                                                << QStringList{"\n\n | 连续 3 个空行，只需一个"};
        QTest::newRow("one blank line") << "一\n\n二\r\n\r\n三"
                                        << "一\n\n二\r\n\r\n三" << QStringList{};
    }
    void punctuation() {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        QFETCH(QStringList, found);
        const CheckText checked(text);
        QCOMPARE(described(text, punctuationFindings(checked)), found);
        const QList<TextFix> fixes = punctuationFixes(checked);
        QCOMPARE(fixes.size(), found.size());
        QCOMPARE(withFixes(text, fixes), fixed);
        // Fixed once, nothing is left to fix.
        QCOMPARE(punctuationFixes(CheckText(fixed)), QList<TextFix>{});
    }

    void doubles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("的的") << "我的的书" << QStringList{"的的 | 重复的字：“的的”"};
        QTest::newRow("我我") << "我我觉得" << QStringList{"我我 | 重复的字：“我我”"};
        QTest::newRow("three times") << "他他他说" << QStringList{"他他他 | 重复的字：“他他他”"};
        QTest::newRow("a word twice") << "然后然后我们" << QStringList{"然后然后 | 重复的词：“然后然后”"};
        QTest::newRow("punctuation twice")
            << "好，，然后、、再说。。"
            << QStringList{"，， | 重复的标点：“，，”", "、、 | 重复的标点：“、、”",
                           "。。 | 重复的标点：“。。”"};
        QTest::newRow("words that double by nature")
            << "谢谢，常常看看，研究研究，妈妈说慢慢来，哈哈哈" << QStringList{};
        QTest::newRow("a word's end and the next word's start")
            << "目的的确明确，为了了解情况，其他他们不管，现在在家" << QStringList{};
        QTest::newRow("expressions that double") << "的的确确，不了了之，和和气气" << QStringList{};
        QTest::newRow("an ellipsis is the punctuation rule's") << "好的。。。" << QStringList{};
    }
    void doubles() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, doubleFindings(CheckText(text))), found);
    }

    void traditional_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("one in a simplified text")
            << "这是简体字，我们开始吧。\n问：这里為什么这样说？" << QStringList{"為 | 繁体字：為→为"};
        QTest::newRow("several in a line")
            << "我们说的话，后来他们這樣說。" << QStringList{"這 | 繁体字：這→这、樣→样、說→说"};
        QTest::newRow("a traditional text is the client's choice")
            << "這是繁體字，我們開始吧。" << QStringList{};
        QTest::newRow("characters both scripts write")
            << "这位著名的学者说，我们这里进步显著。乾隆年间的事。" << QStringList{};
        QTest::newRow("no Chinese") << "Hello" << QStringList{};
    }
    void traditional() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, traditionalFindings(CheckText(text), convertScript)), found);
    }

    void unclearMarks() {
        const QString text = "一[听不清 00:00:01]二[听不清 00:00:02]";
        QCOMPARE(described(text, unclearMarkFindings(CheckText(text), "听不清")),
                 QStringList{"[听不清 00:00:01] | 文中还有 2 处“听不清”标记（提醒）"});
        QCOMPARE(unclearMarkFindings(CheckText("一二"), "听不清"), QList<CheckFinding>{});
    }

    void glossary_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("found");
        const QStringList terms{"张三丰", "李四", "速记助手", "Tavrilo", "5G"};
        QTest::newRow("a name with one character changed")
            << "我们请到了张山丰先生。" << terms
            << QStringList{"张山丰 | 术语写法不一：“张山丰”，术语表中为“张三丰”"};
        QTest::newRow("a two-character term")
            << "李思说，李四说。" << terms << QStringList{"李思 | 术语写法不一：“李思”，术语表中为“李四”"};
        QTest::newRow("the first and the last character")
            << "速记帮手和迅记助手" << terms
            << QStringList{"速记帮手 | 术语写法不一：“速记帮手”，术语表中为“速记助手”",
                           "迅记助手 | 术语写法不一：“迅记助手”，术语表中为“速记助手”"};
        QTest::newRow("written right") << "张三丰和李四用速记助手。" << terms << QStringList{};
        QTest::newRow("two characters different") << "张山峰来了" << terms << QStringList{};
        QTest::newRow("a mark or a blank in place of a character")
            << "李，说；李 说；张三，" << terms << QStringList{};
        QTest::newRow("beside a term written right") << "李四四个人，张三丰丰富" << terms << QStringList{};
        QTest::newRow("two terms one character apart: each is right")
            << "张三和张山都来了" << QStringList{"张三", "张山"} << QStringList{};
        QTest::newRow("a Latin term only as a whole word")
            << "Tavrila, Tavrilos, xTavrilo, 5g, 5GHz, 4G" << terms
            << QStringList{"Tavrila | 术语写法不一：“Tavrila”，术语表中为“Tavrilo”",
                           "5g | 术语写法不一：“5g”，术语表中为“5G”",
                           "4G | 术语写法不一：“4G”，术语表中为“5G”"};
        QTest::newRow("on every line, where it stands")
            << "问：李思好。\r\n答：李斯好。" << terms
            << QStringList{"李思 | 术语写法不一：“李思”，术语表中为“李四”",
                           "李斯 | 术语写法不一：“李斯”，术语表中为“李四”"};
        QTest::newRow("no glossary: nothing") << "张山丰、李思" << QStringList{} << QStringList{};
        QTest::newRow("one-character terms are never compared")
            << "王汪黄" << QStringList{"王"} << QStringList{};
    }
    void glossary() {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QFETCH(QStringList, found);
        QCOMPARE(described(text, glossaryFindings(CheckText(text), terms)), found);
        // Switched on with the others, from the context.
        CheckRules only{};
        only[size_t(CheckRule::Glossary)] = true;
        CheckContext context;
        context.glossary = terms;
        QCOMPARE(described(text, formatFindings(CheckText(text), context, only, convertScript)), found);
    }

    // A transcript as a client wants it: no rule finds anything in it.
    void aCleanTranscriptHasNoFindings() {
        const QString text =
            "-00:00:01-主持人：大家好，欢迎收听本期节目。今天我们请到了张先生。\n"
            "\n"
            "-00:00:08-张先生：谢谢主持人，大家好。\n"
            "-00:00:15-主持人：您常常提到“慢慢来”，这是什么意思？\n"
            "-00:00:24-张先生：就是说，做事要一步一步来。比如我用Python, Java写程序的时候……\n"
            "-00:01:02-主持人：好的，谢谢。我们下午3:30继续[笑声]。\n"
            "-00:01:10-张先生：好，再见。";
        CheckContext context;
        context.tags = kTags;
        context.recordingSeconds = 75;
        QCOMPARE(described(text, formatFindings(CheckText(text), context, kEveryCheckRule, convertScript)),
                 QStringList{});
    }

    void findingsAreInTheOrderOfTheText() {
        const QString text = "问：我我说,\n答：好[掌声]\n问：好";
        CheckRules rules = kEveryCheckRule;
        const QList<CheckFinding> all = formatFindings(CheckText(text), {}, rules, convertScript);
        QCOMPARE(described(text, all), (QStringList{"我我 | 重复的字：“我我”", ", | 半角标点“,”应为“，”",
                                                    "[掌声] | 标记“[掌声]”不在允许的标记中（听不清）"}));
        rules[size_t(CheckRule::Doubles)] = false;
        rules[size_t(CheckRule::Marks)] = false;
        QCOMPARE(described(text, formatFindings(CheckText(text), {}, rules, convertScript)),
                 QStringList{", | 半角标点“,”应为“，”"});
    }

    void linesAndWhereTheyBegin() {
        const CheckText text("第一行\r\n第二行是一行很长很长很长的文字\n\n");
        QCOMPARE(text.lineCount(), 4);
        QCOMPARE(text.line(0).toString(), QString("第一行"));
        QCOMPARE(text.lineAt(5), 1);
        QCOMPARE(text.lineAt(0), 0);
        QCOMPARE(text.lineAt(text.text().size()), 3);
        QCOMPARE(lineOpening(text.line(1)), QString("第二行是一行很长很长很长…"));
        QCOMPARE(lineOpening(text.line(0)), QString("第一行"));
        QCOMPARE(lineOpening(QStringLiteral("\U00020000\t好"), 2), QStringLiteral("\U00020000 …"));
        // A lone surrogate keeps every position.
        const CheckText lone(QStringLiteral("问：") + QChar(0xD800) + QStringLiteral("\n好"));
        QCOMPARE(lone.lineStart(1), 4);
        QCOMPARE(lone.line(0).toString(), QStringLiteral("问：\uFFFD"));
    }

    void settings_data() {
        QTest::addColumn<QList<std::optional<QString>>>("stored");
        QTest::addColumn<QList<bool>>("on");
        QTest::addColumn<QStringList>("problems");
        const QList<bool> all(kCheckRuleCount, true);
        QTest::newRow("nothing stored: every rule")
            << QList<std::optional<QString>>{} << all << QStringList{};
        QList<bool> someOff = all;
        someOff[1] = someOff[5] = false;
        QTest::newRow("switched off")
            << QList<std::optional<QString>>{"1", "0", std::nullopt, " 1", "1", "0 "} << someOff
            << QStringList{};
        QTest::newRow("a wrong value means on")
            << QList<std::optional<QString>>{"yes"} << all
            << QStringList{"格式检查设置“shuohuaren”的值“yes”无效：应为 1 或 0"};
    }
    void settings() {
        QFETCH(QList<std::optional<QString>>, stored);
        QFETCH(QList<bool>, on);
        QFETCH(QStringList, problems);
        const CheckSettingsRead read = checkSettingsOf(stored);
        QCOMPARE(QList<bool>(read.settings.rules.begin(), read.settings.rules.end()), on);
        QCOMPARE(read.problems, problems);
    }

    void speakerLabelsOfTheText() {
        QCOMPARE(speakerLabelsIn(
                     "问：一\n-00:00:01-答：二\n问：三\r\n主持人：四\n没有标签\n他说，我们：五\nA：六\n"
                     "-00:00:03- 乙：七\n　丙：八"),
                 (QStringList{"问", "答", "主持人", "A", "乙", "丙"}));
        QCOMPARE(speakerLabelsIn(""), QStringList{});
    }

    void speakerNamesAreKept() {
        const SpeakerNames names{{"问", "记者"}, {"答", "张先生"}, {"A", "×××"}};
        QCOMPARE(speakerNamesOf(speakerNamesBytes(names)), names);
        QVERIFY(speakerNamesBytes(names).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(speakerNamesOf("not json"), SpeakerNames{});
        QCOMPARE(speakerNamesOf("[1, 2]"), SpeakerNames{});
        QCOMPARE(speakerNamesOf(R"({"问": 3, "答": " 张先生\n", "": "x", "B": ""})"),
                 (SpeakerNames{{"答", "张先生"}}));
        // The labels chosen take their names or lose them; the others stay.
        QCOMPARE(mergedSpeakerNames(names, {{"问", ""}, {"答", "李女士"}, {"主持人", " 王 "}}),
                 (SpeakerNames{{"答", "李女士"}, {"A", "×××"}, {"主持人", "王"}}));
        QCOMPARE(cleanSpeakerName("\t张\n先生 "), QString("张 先生"));
    }

    void namesInTheDocument() {
        DeliveryChoices choices;
        choices.keepTimeMarks = false;
        const SpeakerNames names{{"问", "记者"}, {"答", "张先生"}, {"主持人", ""}};
        const DeliveryDocument document =
            deliveryDocument("-00:00:01- 问：你好\n答：好的，问：不是标签\n主持人：开始\n问题：没有名字", {},
                             0, choices, {}, {}, names);
        const QList<DeliveryParagraph> expected{{"记者：你好", {0, 3}},
                                                {"张先生：好的，问：不是标签", {0, 4}},
                                                {"主持人：开始", {0, 4}},
                                                {"问题：没有名字", {0, 3}}};
        QCOMPARE(document.paragraphs, expected);
        // Converted with the text, and looked up by the label as typed; bold only when labels are.
        choices.conversion = ScriptConversion::ToTraditional;
        choices.boldSpeakers = false;
        const DeliveryDocument converted = deliveryDocument("问：我们\n-00:00:02-答：好", {}, 0, choices, {},
                                                            convertScript, {{"问", "记者"}});
        QCOMPARE(converted.paragraphs, (QList<DeliveryParagraph>{{"記者：我們", {}}, {"答：好", {}}}));
        // A label after a time mark and a blank is named too, and is bold only where labels are.
        const DeliveryDocument marked =
            deliveryDocument("-00:00:01- 问：你好", {}, 0, DeliveryChoices{}, {}, {}, {{"问", "记者"}});
        QCOMPARE(marked.paragraphs, (QList<DeliveryParagraph>{{"-00:00:01- 记者：你好", {}}}));
    }
};

QTEST_MAIN(CheckRulesTest)
#include "check_rules_test.moc"
