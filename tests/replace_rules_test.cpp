// Find and replace's rules: matches with and without the widths told apart, the marks a replace
// keeps whole, the matches it leaves alone, line breaks in the replacement and what is said.
#include "editor/text_replace.h"
#include "tools/unclear_marks.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using Starts = std::vector<qsizetype>;
using Spans = std::vector<TextSpan>;

// Registering the vector types lets addColumn and QFETCH carry whole lists of match starts and
// mark spans as single test values.
Q_DECLARE_METATYPE(Starts)
Q_DECLARE_METATYPE(Spans)

namespace {

// Builds a one-character string from a code point; for one above 0xFFFF, such as 0x20000, the
// result is two UTF-16 units, so every start and span in these tests counts UTF-16 units, not
// characters.
QString pair(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

class ReplaceRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the expected match starts twice: with widths folded together and with widths
    // told apart. For example, "ＡＢ１ AB1" searched for "AB1" gives 0 and 4 when folded, because
    // each full-width form is one unit like its half-width twin, but only 4 when told apart.
    void matches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<Starts>("either");    // the widths not told apart
        QTest::addColumn<Starts>("sensitive"); // told apart
        QTest::newRow("a speaker label, twice") << "问：甲\n问：乙"
                                                << "问：" << Starts{0, 4} << Starts{0, 4};
        QTest::newRow("full-width letters and digits") << "ＡＢ１ AB1"
                                                       << "AB1" << Starts{0, 4} << Starts{4};
        QTest::newRow("a full-width needle finds half-width text") << "AB1 ＡＢ１"
                                                                   << "ＡＢ１" << Starts{0, 4} << Starts{4};
        QTest::newRow("mixed widths in one word") << "Ａb１"
                                                  << "Ab1" << Starts{0} << Starts{};
        // The full-width comma at 1 and the ASCII comma at 3 are one character when widths are
        // folded.
        QTest::newRow("the comma of either width") << "好，好,好"
                                                   << "," << Starts{1, 3} << Starts{3};
        // The ideographic full stop at 1 is never found, while the full-width full stop at 3 and
        // the ASCII dot at 5 fold together.
        QTest::newRow("the ideographic full stop is no form of the dot") << "好。好．好."
                                                                         << "." << Starts{3, 5} << Starts{5};
        QTest::newRow("the ideographic space and the blank") << "甲　乙 丙"
                                                             << " " << Starts{1, 3} << Starts{3};
        QTest::newRow("half-width katakana") << "ｶカ"
                                             << "カ" << Starts{0, 1} << Starts{1};
        // The full-width yen sign at 0 folds to the ordinary yen sign, so both start a match in
        // the folded search.
        QTest::newRow("the yen sign") << "￥5 ¥5"
                                      << "¥5" << Starts{0, 3} << Starts{3};
        // Neither mode folds case, so "abc" finds nothing in "Abc" or in "ＡＢＣ".
        QTest::newRow("letters keep their case") << "Abc ＡＢＣ"
                                                 << "abc" << Starts{} << Starts{};
        // After a match at 0 the search goes on from 2, so 1 and 3 are never reported, and the
        // lone "a" at 4 is too short to match.
        QTest::newRow("no two overlap") << "aaaaa"
                                        << "aa" << Starts{0, 2} << Starts{0, 2};
        QTest::newRow("nothing for an empty needle") << "abc"
                                                     << "" << Starts{} << Starts{};
        // 甲 is at 0, the pair takes units 1 and 2, and 乙 is at 3, so the only start is 1.
        QTest::newRow("a character beyond the first plane")
            << "甲" + pair(0x20000) + "乙" << pair(0x20000) << Starts{1} << Starts{1};
        // A lone half of a pair is no character of the text where it is half of one.
        QTest::newRow("half of a pair") << pair(0x20000) << QString(pair(0x20000)[1]) << Starts{} << Starts{};
    }
    // The third argument of matchesOf is true when widths are told apart, so each row is checked
    // in both modes against the same text.
    void matches() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(Starts, either);
        QFETCH(Starts, sensitive);
        QCOMPARE(matchesOf(text, needle, false), either);
        QCOMPARE(matchesOf(text, needle, true), sensitive);
    }

    // Whole-string comparison under the same folding rules as matchesOf: width folding only, never
    // case folding, and different lengths are never equal.
    void sameText_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("either");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("the same") << "问："
                                  << "问：" << true << true;
        QTest::newRow("widths differ") << "ＡＢ，"
                                       << "AB," << true << false;
        QTest::newRow("lengths differ") << "AB"
                                        << "ABC" << false << false;
        QTest::newRow("cases differ") << "ab"
                                      << "AB" << false << false;
    }
    void sameText() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, either);
        QFETCH(bool, sensitive);
        // The call is qualified because this slot's own name hides the free function of the same
        // name inside the class.
        QCOMPARE(::sameText(a, b, false), either);
        QCOMPARE(::sameText(a, b, true), sensitive);
    }

    // Spans are start and end, with the end excluded. A time mark is a dash, two digits of hours,
    // minutes and seconds each from 00 to 59, and a closing dash. An unclear mark is a bracket,
    // the given word, a blank and a time in which the hours may have more digits; "好[听不清
    // 00:01:23]" gives 1 + 3 + 1 + 8 + 1 = 14 units, so the span is {1, 15}.
    void marks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<Spans>("marks");
        QTest::newRow("a time mark") << "说-00:01:23-好"
                                     << "听不清" << Spans{{1, 11}};
        QTest::newRow("hours of one digit are none") << "-1:02:03-"
                                                     << "听不清" << Spans{};
        QTest::newRow("hours of three digits are none") << "-100:02:03-"
                                                        << "听不清" << Spans{};
        QTest::newRow("minutes past 59 are none") << "-00:61:00-"
                                                  << "听不清" << Spans{};
        QTest::newRow("full-width digits are none") << "-００:01:23-"
                                                    << "听不清" << Spans{};
        // The dash at 9 closes the first mark, so it cannot also open a second; only {0, 10} is
        // found.
        QTest::newRow("two marks sharing a dash: the first") << "-00:00:01-00:00:02-"
                                                             << "听不清" << Spans{{0, 10}};
        QTest::newRow("an unclear mark") << "好[听不清 00:01:23]"
                                         << "听不清" << Spans{{1, 15}};
        QTest::newRow("an unclear mark of a hundred hours") << "[听不清 100:01:23]"
                                                            << "听不清" << Spans{{0, 15}};
        QTest::newRow("another word's mark is none") << "[听不清 00:01:23]"
                                                     << "模糊" << Spans{};
        // With an empty word no unclear mark is looked for; time marks would still be found.
        QTest::newRow("no word, no unclear marks") << "[听不清 00:01:23]"
                                                   << "" << Spans{};
        // The marks follow each other without gaps, a closing bracket at 13 being followed by a
        // dash at 14, and they come back sorted by start.
        QTest::newRow("both kinds, in order") << "[听不清 00:00:01]-00:00:02-[听不清 00:00:03]"
                                              << "听不清" << Spans{{0, 14}, {14, 24}, {24, 38}};
        // The bracket never closes, so there is no unclear mark. "[听不清 " takes 5 units and
        // "00:00:01" takes 5 to 12, so the time mark runs from the dash at 13 to the dash at 22,
        // giving {13, 23}.
        QTest::newRow("an unfinished mark") << "[听不清 00:00:01-00:00:02-"
                                            << "听不清" << Spans{{13, 23}};
    }
    void marks() {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(Spans, marks);
        QCOMPARE(marksIn(text, word), marks);
    }

    // The unclear marks are the ones that the time-savers find, and the time marks the ones that
    // subtitles are made of: texts put together from the marks' pieces.
    void marksAreTheOnesTheToolsFind() {
        // The pieces are fragments of both kinds of mark plus near misses: one-digit and
        // three-digit numbers, a "6" that can make minutes above 59, a full-width zero, another
        // word and a line break. Random joins of them probe the edge cases.
        const QStringList pieces{"[", "听不清", " ", "00", "0",  "123",  ":",  "5",  "9",
                                 "6", "]",      "-", "好", "\n", "模糊", "０", "12", ":59"};
        // A fixed seed makes every run build the same 20000 texts, so a failure repeats.
        QRandomGenerator random(7);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // bounded(1, 14) excludes its upper end, so each text has from 1 to 13 pieces.
            const int count = random.bounded(1, 14);
            for (int i = 0; i < count; ++i)
                text += pieces[random.bounded(int(pieces.size()))];
            Spans expected;
            // The unclear marks come from the tools' own finder, which gives a start and a length;
            // they are turned into end-excluded spans to match marksIn.
            for (const UnclearMark& mark : unclearMarksIn(text, QStringLiteral("听不清")))
                expected.push_back({mark.start, mark.start + mark.length});
            // The minutes and seconds must start with 0 to 5. globalMatch does not overlap its
            // matches, which agrees with the row about two marks sharing a dash.
            static const QRegularExpression timeMark(QStringLiteral("-(\\d\\d):([0-5]\\d):([0-5]\\d)-"));
            for (auto found = timeMark.globalMatch(text); found.hasNext();) {
                const QRegularExpressionMatch match = found.next();
                expected.push_back({match.capturedStart(), match.capturedEnd()});
            }
            // The two lists are gathered one after the other, so they are sorted by start to
            // compare with marksIn's text order.
            std::sort(expected.begin(), expected.end(),
                      [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
            // The failing text is put in the message so that the case can be reproduced by hand.
            if (marksIn(text, QStringLiteral("听不清")) != expected)
                QFAIL(qPrintable(QStringLiteral("marks differ in \"%1\"").arg(text)));
        }
    }

    // A match that overlaps a mark without covering it whole is skipped and counted; one that
    // covers a whole mark, alone or with more text, is replaced with the mark. In "across a mark's
    // edge", both "-好" matches begin on a mark's closing dash, so both are skipped and the text
    // stays as it was.
    void replaceAll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<qsizetype>("skipped");
        QTest::newRow("a speaker renamed") << "问：好\n答：好\n问：再见"
                                           << "问："
                                           << "记者："
                                           << "记者：好\n答：好\n记者：再见" << qsizetype(0);
        QTest::newRow("inside a time mark") << "12 -00:00:12-"
                                            << "12"
                                            << "十二"
                                            << "十二 -00:00:12-" << qsizetype(1);
        QTest::newRow("across a mark's edge") << "-00:00:12-好 -00:00:13-好"
                                              << "-好"
                                              << "好"
                                              << "-00:00:12-好 -00:00:13-好" << qsizetype(2);
        QTest::newRow("a whole mark") << "甲-00:00:12-乙"
                                      << "-00:00:12-"
                                      << ""
                                      << "甲乙" << qsizetype(0);
        QTest::newRow("a whole mark and more") << "甲-00:00:12-乙"
                                               << "甲-00:00:12-"
                                               << "丙"
                                               << "丙乙" << qsizetype(0);
        QTest::newRow("the word of an unclear mark") << "[听不清 00:00:05] 听不清"
                                                     << "听不清"
                                                     << "听不清楚"
                                                     << "[听不清 00:00:05] 听不清楚" << qsizetype(1);
        QTest::newRow("between two marks that touch") << "-00:00:01-[听不清 00:00:02]"
                                                      << "-["
                                                      << ""
                                                      << "-00:00:01-[听不清 00:00:02]" << qsizetype(1);
        // Marks are looked for only with the word 听不清, so a bracket around 模糊 is plain text and
        // its word is replaced.
        QTest::newRow("a bracket like a mark's, of another word") << "[模糊 00:00:05]"
                                                                  << "模糊"
                                                                  << "听不清"
                                                                  << "[听不清 00:00:05]" << qsizetype(0);
        QTest::newRow("full-width forms replaced too") << "好，好,好"
                                                       << ","
                                                       << "，"
                                                       << "好，好，好" << qsizetype(0);
    }
    // Runs the full chain: folded matches, then the filter against the marks, which gives the
    // starts to keep and the skipped count, then the substitution. needle.size() serves as each
    // match's length, which holds here because every folding in these rows maps one unit to one
    // unit.
    void replaceAll() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QString, replacement);
        QFETCH(QString, replaced);
        QFETCH(qsizetype, skipped);
        const ReplaceableMatches replaceable =
            replaceableMatches(matchesOf(text, needle, false), needle.size(), marksIn(text, u"听不清"));
        QCOMPARE(replaceable.skipped, skipped);
        QCOMPARE(replacedText(text, replaceable.starts, needle.size(), replacement), replaced);
    }

    // The next match is the first one starting at or after from. When none does, the search wraps
    // round to the first match; with no matches at all there is none.
    void nextMatch_data() {
        QTest::addColumn<Starts>("matches");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("next"); // -1: none
        // From 3 the next start is 8. From 8 it is 8 itself, because a match starting exactly
        // there counts. From 21 nothing follows, so the search wraps to 2.
        QTest::newRow("the next") << Starts{2, 8, 20} << qsizetype(3) << qsizetype(8);
        QTest::newRow("one that starts there") << Starts{2, 8, 20} << qsizetype(8) << qsizetype(8);
        QTest::newRow("round to the first") << Starts{2, 8, 20} << qsizetype(21) << qsizetype(2);
        QTest::newRow("none") << Starts{} << qsizetype(0) << qsizetype(-1);
    }
    void nextMatch() {
        QFETCH(Starts, matches);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, next);
        // value_or(-1) turns an empty optional into -1, so the row for none compares like the
        // others.
        QCOMPARE(::nextMatch(matches, from).value_or(-1), next);
    }

    // Each kind of line break typed in the replacement becomes one "\n". CR LF counts as one
    // break, not two, while two LFs stay as two.
    void replacementLineBreaks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "记者："
                              << "记者：";
        QTest::newRow("CR LF") << "甲\r\n乙"
                               << "甲\n乙";
        QTest::newRow("CR") << "甲\r乙"
                            << "甲\n乙";
        QTest::newRow("LF") << "甲\n\n乙"
                            << "甲\n\n乙";
        QTest::newRow("the paragraph separator") << QString("甲") + QChar::ParagraphSeparator + "乙"
                                                 << "甲\n乙";
        QTest::newRow("the line separator") << QString("甲") + QChar::LineSeparator + "乙"
                                            << "甲\n乙";
    }
    void replacementLineBreaks() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QCOMPARE(replacementText(typed), text);
    }

    // matchCountText takes the found and skipped counts: zero found gives the "not found" text,
    // and a nonzero skipped count adds the note that the matches inside time marks are skipped
    // when replacing. replacedNote(10, 2) is the replaced text followed by exactly what
    // skippedNote(2) gives.
    void texts() {
        QCOMPARE(matchCountText(0, 0), QStringLiteral("没有找到"));
        QCOMPARE(matchCountText(12, 0), QStringLiteral("共 12 处"));
        QCOMPARE(matchCountText(12, 2), QStringLiteral("共 12 处（2 处位于时间标记内，替换时跳过）"));
        QCOMPARE(replacedNote(12, 0), QStringLiteral("已替换 12 处。"));
        QCOMPARE(replacedNote(10, 2), QStringLiteral("已替换 10 处。跳过 2 处（位于时间标记内）"));
        QCOMPARE(skippedNote(1), QStringLiteral("跳过 1 处（位于时间标记内）"));
    }
};

// Only free functions are tested here, so no widget application is started.
QTEST_GUILESS_MAIN(ReplaceRulesTest)
#include "replace_rules_test.moc"
