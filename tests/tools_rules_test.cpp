// The time-savers' rules: phrases and speaker labels, the other speaker, unclear marks, the
// replay loop, the slow speed and back, the mark of a new paragraph, type-to-pause on a clock of
// the test's own, the mark every few minutes, the note of how far the marks have come, and their
// settings.
#include "tools/phrases.h"
#include "tools/replay_loop.h"
#include "tools/time_mark_rules.h"
#include "tools/tools_settings.h"
#include "tools/typing_pause.h"
#include "tools/unclear_marks.h"

#include <QTest>

#include <limits>

using Marks = QList<UnclearMark>;

// Checks the tools' rule functions directly, with no player, window or timer: each case gives
// plain inputs and compares the returned value. Each table-driven check pairs a _data method that
// adds rows with a method that reads them by column name, so a QFETCH name must match its
// addColumn name exactly or the row fails when it runs.
class ToolsRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The rows set the line-break rule. A phrase ending in a full-width colon is a label, and it
    // starts a new line whenever text stands before the caret: 答： after 你好 becomes a line break
    // and then 答：. At an empty line start it goes in as it is. A phrase with no such colon, such
    // as （笑）, or one with an ASCII colon, such as Q:, stays in the line. The last row shows that a
    // line holding only a time mark still counts as text before the caret.
    void phrases_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("lineBeforeCaret");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("label at a line's start") << "问："
                                                 << ""
                                                 << "问：";
        QTest::newRow("label in the middle of a line") << "答："
                                                       << "你好"
                                                       << "\n答：";
        QTest::newRow("a phrase that is no label stays in the line") << "（笑）"
                                                                     << "你好"
                                                                     << "（笑）";
        QTest::newRow("an ASCII colon makes no label") << "Q:"
                                                       << "abc"
                                                       << "Q:";
        QTest::newRow("a longer label") << "主持人："
                                        << "-00:00:02-"
                                        << "\n主持人：";
    }
    void phrases() {
        QFETCH(QString, phrase);
        QFETCH(QString, lineBeforeCaret);
        QFETCH(QString, inserted);
        QCOMPARE(phraseToInsert(phrase, lineBeforeCaret), inserted);
    }

    // A label is read after an optional leading time mark such as -00:01:02-. The rows that expect
    // none give the limits: text with a comma before the colon, eleven characters before it, a
    // blank before it, or an empty paragraph.
    void labelsAtTheStart_data() {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << "问：abc"
                               << "问：";
        QTest::newRow("after a time mark") << "-00:01:02-答：好的"
                                           << "答：";
        QTest::newRow("a name") << "主持人：大家好"
                                << "主持人：";
        QTest::newRow("no label") << "hello"
                                  << "";
        QTest::newRow("a sentence with a colon") << "他说，你好："
                                                 << "";
        QTest::newRow("longer than ten characters") << "一二三四五六七八九十一："
                                                    << "";
        QTest::newRow("a blank before the colon") << "A B："
                                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void labelsAtTheStart() {
        QFETCH(QString, paragraph);
        QFETCH(QString, label);
        // value_or folds a missing label into an empty string, so an empty expected label in the
        // table stands for no label.
        QCOMPARE(speakerLabelAtStart(paragraph).value_or(QString()), label);
    }

    // labels lists the speaker labels met so far, oldest first. The result is the latest label
    // that differs from the last one: for 答：, 问：, 问：, the last is 问：, so the answer is 答：. With
    // one label known, the answer is the next label phrase, wrapping round to the first. With none
    // known, or with a label not among the phrases such as 主持人：, it is the first label phrase.
    void otherSpeaker_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("next");
        // The expected 问： and 答： in these rows hold only while the default phrase list has 问： as
        // its first label phrase and 答： as its last.
        const QStringList defaults = ToolSettings().phrases;
        QTest::newRow("none yet: the first label") << QStringList{} << defaults << "问：";
        QTest::newRow("one: the next phrase label") << QStringList{"问："} << defaults << "答：";
        QTest::newRow("one, the last phrase label: the first again")
            << QStringList{"答："} << defaults << "问：";
        QTest::newRow("two alternate") << QStringList{"问：", "答："} << defaults << "问：";
        QTest::newRow("the same one twice") << QStringList{"答：", "问：", "问："} << defaults << "答：";
        QTest::newRow("three speakers: the latest other one")
            << QStringList{"甲：", "乙：", "丙：", "乙："} << defaults << "丙：";
        QTest::newRow("a label that is no phrase") << QStringList{"主持人："} << defaults << "问：";
        // QStringList(9) holds nine empty strings, so no phrase is a label and no next speaker can
        // be named.
        QTest::newRow("no labels among the phrases") << QStringList{} << QStringList(9) << "";
    }
    void otherSpeaker() {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, phrases);
        QFETCH(QString, next);
        QCOMPARE(nextSpeaker(labels, phrases), next);
    }

    // The rows show a two-second lead before the position, clamped at zero and cut to whole
    // seconds. 85.9 less 2 is 83.9, which becomes 83 and reads 00:01:23. 1.5 would fall below
    // zero, so it reads 00:00:00. 3725 less 2 is 3723, which reads 01:02:03.
    void unclearMarkTexts_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("mark");
        QTest::newRow("at the start") << 0.0 << "[听不清 00:00:00]";
        QTest::newRow("within the lead") << 1.5 << "[听不清 00:00:00]";
        QTest::newRow("two seconds before") << 85.9 << "[听不清 00:01:23]";
        QTest::newRow("past an hour") << 3725.0 << "[听不清 01:02:03]";
    }
    void unclearMarkTexts() {
        QFETCH(double, position);
        QFETCH(QString, mark);
        QCOMPARE(unclearMark("听不清", position), mark);
    }

    // The fields read as start, length, seconds. The first mark begins at index 1, right after 甲,
    // and spans 14 characters: the bracket, three characters of the word, a blank, eight
    // characters of time and the closing bracket. The second begins at 17, after 乙 and the line
    // break. [听不清 0:1:2] is not found, and [杂音 …] counts only under its own word.
    void unclearMarksFound() {
        const QString text =
            QStringLiteral("甲[听不清 00:00:05]乙\n[听不清 01:02:03]丙[听不清 0:1:2][杂音 00:00:01]");
        const Marks marks{{1, 14, 5}, {17, 14, 3723}};
        QCOMPARE(unclearMarksIn(text, "听不清"), marks);
        QCOMPARE(countUnclearMarks(text, "听不清"), qsizetype(2));
        QCOMPARE(countUnclearMarks(text, "杂音"), qsizetype(1));
        // A mark typed with a huge hour stands at the latest time there is, not wrapped round before 0.
        const QList<UnclearMark> huge = unclearMarksIn(QStringLiteral("[听不清 1500150:00:05]"), "听不清");
        QCOMPARE(huge.size(), 1);
        QCOMPARE(huge.first().seconds, std::numeric_limits<int>::max());
        QCOMPARE(countUnclearMarks(text, "没有"), qsizetype(0));
        // Forward from the caret, backward from the selection's start.
        QCOMPARE(nextUnclearMark(text, "听不清", 0), marks[0]);
        QCOMPARE(nextUnclearMark(text, "听不清", 1), marks[0]);
        QCOMPARE(nextUnclearMark(text, "听不清", 16), marks[1]);
        QCOMPARE(nextUnclearMark(text, "听不清", 19), std::nullopt);
        // Backward search returns the latest mark that ends at or before the given position. From
        // 18 that is the first mark, which ends at 15, because the second runs on to 31. From 14
        // there is none, since the first mark only ends at 15.
        QCOMPARE(previousUnclearMark(text, "听不清", text.size()), marks[1]);
        QCOMPARE(previousUnclearMark(text, "听不清", 18), marks[0]);
        QCOMPARE(previousUnclearMark(text, "听不清", 14), std::nullopt);
        // A double-click anywhere on a mark, its brackets included.
        QCOMPARE(unclearMarkAt(text, "听不清", 1), marks[0]);
        QCOMPARE(unclearMarkAt(text, "听不清", 10), marks[0]);
        QCOMPARE(unclearMarkAt(text, "听不清", 16), std::nullopt);
        const QString touching = QStringLiteral("[听不清 00:00:01][听不清 00:00:02]");
        // In touching, the first mark ends at 14 and the second starts there. At 14 the one that
        // starts there wins, and at 28, the second's end, it is still found.
        QCOMPARE(unclearMarkAt(touching, "听不清", 14), (UnclearMark{14, 14, 2}));
        QCOMPARE(unclearMarkAt(touching, "听不清", 28), (UnclearMark{14, 14, 2}));
        // A lone surrogate elsewhere in the text hides nothing.
        QString broken = text;
        // A high surrogate with no partner, put at the front, shifts every index by one, yet both
        // marks are still counted.
        broken.insert(0, QChar(0xD800));
        QCOMPARE(countUnclearMarks(broken, "听不清"), qsizetype(2));
        // The note appears only for a count above zero, and a count of 0 gives an empty string.
        QCOMPARE(unclearCountNote(3), QStringLiteral("听不清：3 处"));
        QCOMPARE(unclearCountNote(0), QString());
    }

    // The loop runs from position less seconds, clamped at 0, up to position. 83 with 5 gives
    // 78–83, and 3 with 5 gives 0–3. At 0 the end is put at 0.5 so the loop is never empty.
    void loopBounds_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("in the middle") << 83.0 << 5 << 78.0 << 83.0;
        QTest::newRow("near the start") << 3.0 << 5 << 0.0 << 3.0;
        QTest::newRow("at the start: still a moment") << 0.0 << 5 << 0.0 << 0.5;
    }
    void loopBounds() {
        QFETCH(double, position);
        QFETCH(int, seconds);
        QFETCH(double, start);
        QFETCH(double, end);
        const LoopBounds loop = replayLoopBounds(position, seconds);
        QCOMPARE(loop, (LoopBounds{start, end}));
        // Between them these two checks show the loop has not ended at its start and has ended
        // once its end is reached, the end counting as reached.
        QVERIFY(!loopHasEnded(loop, start));
        QVERIFY(loopHasEnded(loop, end));
    }

    // Playback inside the loop stopped or paused: the typist's doing, the loop ends. At or past
    // its end (also stopped there, the recording over): back to its start.
    void loopTurns_data() {
        // Every row runs against the loop 78–83. The turn column holds the LoopTurn as an int and
        // is compared as an int.
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("turn");
        QTest::newRow("playing inside") << true << 80.0 << int(LoopTurn::Wait);
        QTest::newRow("playing at the end") << true << 83.0 << int(LoopTurn::Restart);
        QTest::newRow("playing past the end") << true << 83.2 << int(LoopTurn::Restart);
        QTest::newRow("paused inside") << false << 80.0 << int(LoopTurn::End);
        QTest::newRow("paused at the start") << false << 78.0 << int(LoopTurn::End);
        QTest::newRow("stopped at the recording's start") << false << 0.0 << int(LoopTurn::End);
        // When playback is not running, the position alone decides: at the loop's end the loop
        // starts over, as though playback had run out there, and anywhere else the loop ends.
        QTest::newRow("stopped at the recording's end, the loop's end")
            << false << 83.0 << int(LoopTurn::Restart);
    }
    void loopTurns() {
        QFETCH(bool, playing);
        QFETCH(double, position);
        QFETCH(int, turn);
        QCOMPARE(int(loopTurn({78.0, 83.0}, playing, position)), turn);
    }

    // Both times are cut to whole seconds, not rounded: 78.4 reads 00:01:18 and 83.9 reads
    // 00:01:23. They are joined by an en dash.
    void loopNote() { QCOMPARE(replayLoopNote({78.4, 83.9}), QStringLiteral("重听 00:01:18–00:01:23")); }

    // The toggle keeps the speed it left, so the order of the calls is the point of the check.
    // From 1.5 it goes to the slow 0.6 and remembers 1.5, and from 0.6 it returns to 1.5. Called
    // at 0.7, which is not the slow speed, it remembers 0.7 and slows down, so the next call
    // returns 0.7.
    void slowSpeedAndBack() {
        SlowSpeedToggle toggle;
        QCOMPARE(toggle.toggle(1.5, 0.6), 0.6);
        QCOMPARE(toggle.toggle(0.6, 0.6), 1.5);
        QCOMPARE(toggle.toggle(1.5, 0.6), 0.6);
        // The speed changed by Ctrl+Up meanwhile: F3 slows down again rather than going back.
        QCOMPARE(toggle.toggle(0.7, 0.6), 0.6);
        QCOMPARE(toggle.toggle(0.6, 0.6), 0.7);
    }

    // The mark takes the position less the lead, clamped at 0 and cut to whole seconds, between
    // hyphens. 4.2 less 2 gives 00:00:02, 1.0 less 2 clamps to 00:00:00, and 3725 with no lead
    // gives 01:02:05.
    void paragraphMarks() {
        QCOMPARE(paragraphMark(4.2, 2), QStringLiteral("-00:00:02-"));
        QCOMPARE(paragraphMark(1.0, 2), QStringLiteral("-00:00:00-"));
        QCOMPARE(paragraphMark(3725.0, 0), QStringLiteral("-01:02:05-"));
    }

    // Type-to-pause over a script on the test's clock (milliseconds) and a player it keeps: "type"
    // the typist types, "look" the wait's timer wakes; "play", "pause" and "stop" the typist's own
    // commands (their steering tells the rule "forget"); "off" the setting switched off. The rule's
    // turns act on the player: a pause pauses it, a resume plays it.
    void typingPauses_data() {
        QTest::addColumn<QString>("player"); // at the start: playing, paused or stopped
        QTest::addColumn<bool>("looping");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("turns");
        // The resume comes exactly at the key's time plus the delay: a look at 999 does nothing,
        // and one at 1000 plays on.
        QTest::newRow("a key while playing pauses at once; the rest over, it plays on")
            << "playing" << false << 1000 << QStringList{"0 type", "999 look", "1000 look"}
            << QStringList{"0 pause", "1000 resume"};
        // The last key, at 1200, moves the resume to 2200, so the look at 1999 finds the rest not
        // over yet.
        QTest::newRow("each key starts the rest again")
            << "playing" << false << 1000
            << QStringList{"0 type", "600 type", "1200 type", "1999 look", "2200 look"}
            << QStringList{"0 pause", "2200 resume"};
        QTest::newRow("the shortest delay")
            << "playing" << false << 200 << QStringList{"0 type", "199 look", "200 look"}
            << QStringList{"0 pause", "200 resume"};
        // The key at 4000 moves the resume to 4000 plus 5000, which is 9000.
        QTest::newRow("the longest delay")
            << "playing" << false << 5000 << QStringList{"0 type", "4000 type", "8999 look", "9000 look"}
            << QStringList{"0 pause", "9000 resume"};
        QTest::newRow("paused by the typist: typing leaves it paused")
            << "paused" << false << 1000 << QStringList{"0 type", "500 type", "3000 look"} << QStringList{};
        QTest::newRow("stopped: typing leaves it stopped")
            << "stopped" << false << 1000 << QStringList{"0 type", "3000 look"} << QStringList{};
        // The looping flag stands for the replay loop running; while it runs, a key does not pause
        // playback.
        QTest::newRow("inside the replay loop typing does not pause")
            << "playing" << true << 1000 << QStringList{"0 type", "1000 look"} << QStringList{};
        // The play at 300 makes the script call forget, so the look at 1000 has no pause left to
        // end and plays nothing on a second time.
        QTest::newRow("the typist plays during the pause: never played on twice")
            << "playing" << false << 1000 << QStringList{"0 type", "300 play", "1000 look"}
            << QStringList{"0 pause"};
        QTest::newRow("typing on after the typist played: paused again")
            << "playing" << false << 1000 << QStringList{"0 type", "300 play", "1100 type", "2100 look"}
            << QStringList{"0 pause", "1100 pause", "2100 resume"};
        // The typist's pause at 300 drops the rule's own pause. Typing at 1500 then meets a paused
        // player, which a key does not touch.
        QTest::newRow("the typist paused during the pause (the pedal let go): it stays")
            << "playing" << false << 1000 << QStringList{"0 type", "300 pause", "1000 look", "1500 type"}
            << QStringList{"0 pause"};
        QTest::newRow("stopped during the pause: it stays")
            << "playing" << false << 1000 << QStringList{"0 type", "300 stop", "1000 look"}
            << QStringList{"0 pause"};
        // After off, typed receives the setting switched off. Even so, the key at 600 moves the
        // rule's own held pause on to 1600, and that pause still plays on. The key at 1700 then
        // meets a playing player with the setting off, and nothing happens.
        QTest::newRow("switched off during its own pause: that one still plays on")
            << "playing" << false << 1000
            << QStringList{"0 type", "500 off", "600 type", "1600 look", "1700 type"}
            << QStringList{"0 pause", "1600 resume"};
    }
    void typingPauses() {
        QFETCH(QString, player);
        QFETCH(bool, looping);
        QFETCH(int, delayMs);
        QFETCH(QStringList, script);
        QFETCH(QStringList, turns);
        TypingPause pause;
        bool on = true;
        QStringList made;
        for (const QString& step : script) {
            // Each step reads as milliseconds, a blank, then the verb: section takes the first
            // field for the time and the rest for the verb.
            const qint64 now = step.section(' ', 0, 0).toLongLong();
            const QString what = step.section(' ', 1);
            TypingPause::Turn turn = TypingPause::Turn::Nothing;
            if (what == "type") {
                // The options passed are whether the setting is on, the delay, whether the player
                // plays, whether it is paused, and whether the loop runs. All of them come from
                // the script's current state.
                turn = pause.typed(now, {on, delayMs, player == "playing", player == "paused", looping});
            } else if (what == "look") {
                // After the rule's own pause the test's player reads paused, so this look can
                // report that the rest is over.
                turn = pause.look(now, player == "paused");
            } else if (what == "off") {
                on = false;
            } else {
                // Any other verb is the typist's own play, pause or stop. It sets the player and
                // calls forget, the way the typist's steering would.
                player = what == "play" ? "playing" : what == "pause" ? "paused" : "stopped";
                pause.forget();
            }
            // Whenever the rule pauses, it must hold that pause and report a resume due at now
            // plus the delay.
            if (turn == TypingPause::Turn::Pause) {
                QVERIFY(pause.holdsPause());
                QCOMPARE(pause.resumeAt(), std::optional<qint64>(now + delayMs));
                player = "paused";
                made << QString::number(now) + " pause";
            } else if (turn == TypingPause::Turn::Resume) {
                player = "playing";
                made << QString::number(now) + " resume";
            }
        }
        // Every row has to end with its pause played on or forgotten, since no held pause and no
        // resume time may be left over.
        QCOMPARE(made, turns);
        QVERIFY(!pause.holdsPause());
        QCOMPARE(pause.resumeAt(), std::nullopt);
    }

    // Committed text ends a sentence when it is a line break, or when its last character is 。, ！,
    // ？ or …, even with a closing quotation mark or bracket after it. A mark in the middle does
    // not count, nor an ASCII full stop, a closing mark alone, an empty string for a deletion, or
    // a backspace.
    void sentenceEnds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ends");
        QTest::newRow("。") << "。" << true;
        QTest::newRow("！") << "！" << true;
        QTest::newRow("？") << "？" << true;
        QTest::newRow("……") << "……" << true;
        QTest::newRow("Enter") << "\r" << true;
        QTest::newRow("a line break") << "\n" << true;
        QTest::newRow("F1's line break") << "\r\n" << true;
        QTest::newRow("a committed word ending in 。") << "好的。" << true;
        QTest::newRow("a closing quotation mark after it") << "好。”" << true;
        QTest::newRow("a closing bracket after it") << "（笑）。）" << true;
        QTest::newRow("a comma") << "，" << false;
        QTest::newRow("a word") << "你好" << false;
        QTest::newRow("。 inside the word") << "好。的" << false;
        QTest::newRow("an ASCII full stop") << "." << false;
        QTest::newRow("a closing quotation mark alone") << "”" << false;
        QTest::newRow("a deletion") << "" << false;
        QTest::newRow("Backspace") << "\b" << false;
    }
    void sentenceEnds() {
        QFETCH(QString, typed);
        QFETCH(bool, ends);
        QCOMPARE(endsSentence(typed), ends);
    }

    // Once the position has passed the minutes since the last mark before the caret (or since
    // 00:00:00), the sentence end gets a mark.
    void periodicMarksDue_data() {
        // A mark is due once the position less the last mark, or less 0 when there is none,
        // reaches minutes times 60. 400 less 100 is exactly 300 and is due, while 399.5 falls half
        // a second short. A last mark after the position never makes one due, and 0 minutes turns
        // the marks off.
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("lastMark"); // -1: none before the caret
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("due");
        QTest::newRow("off") << 4000.0 << -1 << 0 << false;
        QTest::newRow("no mark yet, not a minute in") << 59.9 << -1 << 1 << false;
        QTest::newRow("no mark yet, a minute in") << 60.0 << -1 << 1 << true;
        QTest::newRow("five minutes after the last mark") << 400.0 << 100 << 5 << true;
        QTest::newRow("just short of five minutes") << 399.5 << 100 << 5 << false;
        QTest::newRow("a mark later than the position (listening again)") << 100.0 << 900 << 1 << false;
        QTest::newRow("thirty minutes") << 1800.0 << 0 << 30 << true;
    }
    void periodicMarksDue() {
        QFETCH(double, position);
        QFETCH(int, lastMark);
        QFETCH(int, minutes);
        QFETCH(bool, due);
        // -1 in the table stands for no mark and becomes nullopt here.
        const std::optional<int> last = lastMark < 0 ? std::nullopt : std::optional<int>(lastMark);
        QCOMPARE(periodicMarkDue(position, last, minutes), due);
    }

    // Both times are shown cut to whole seconds, so a length of 3600.7 still reads 01:00:00. 750
    // of 3600 is 20.8% and shows 21%, yet 3599 of 3600 shows 99%. 100% appears only once the mark
    // reaches the length, and a mark past it still shows 100%. With no mark, no length, or a
    // length under one second, there is no note.
    void progressNotes_data() {
        QTest::addColumn<int>("latestMark"); // -1: no mark
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("note");
        QTest::newRow("a quarter hour into an hour")
            << 750 << 3600.0 << "已听打至 00:12:30 / 01:00:00（21%）";
        QTest::newRow("the length's fraction dropped")
            << 750 << 3600.7 << "已听打至 00:12:30 / 01:00:00（21%）";
        QTest::newRow("at the start") << 0 << 600.0 << "已听打至 00:00:00 / 00:10:00（0%）";
        QTest::newRow("nearly done: not yet 100%") << 3599 << 3600.0 << "已听打至 00:59:59 / 01:00:00（99%）";
        QTest::newRow("at the end") << 3600 << 3600.0 << "已听打至 01:00:00 / 01:00:00（100%）";
        QTest::newRow("a mark past the end") << 4000 << 3600.0 << "已听打至 01:06:40 / 01:00:00（100%）";
        QTest::newRow("no mark") << -1 << 3600.0 << "";
        QTest::newRow("no length known") << 750 << 0.0 << "";
        QTest::newRow("shorter than a second") << 0 << 0.5 << "";
    }
    void progressNotes() {
        QFETCH(int, latestMark);
        QFETCH(double, length);
        QFETCH(QString, note);
        const std::optional<int> latest = latestMark < 0 ? std::nullopt : std::optional<int>(latestMark);
        QCOMPARE(progressNote(latest, length), note);
    }

    // Each row writes one stored text under one key. A wrong value must bring exactly one problem.
    // The rows mark the edges: delay takes 200 and 5000 but not 199 or 5001, lag takes 0 to 10 in
    // whole numbers only, follow takes 0 and 2 but not 3, and period takes 0 and 30 but not 31. On
    // and off settings take 1 but not yes, and the word must not be empty or hold a blank or a
    // bracket.
    void settings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("word") << "word"
                              << "杂音" << false;
        QTest::newRow("word with a blank") << "word"
                                           << "听 不清" << true;
        QTest::newRow("word with a bracket") << "word"
                                             << "听]" << true;
        QTest::newRow("empty word") << "word"
                                    << "" << true;
        QTest::newRow("loop") << "loop"
                              << "30" << false;
        QTest::newRow("loop too short") << "loop"
                                        << "1" << true;
        QTest::newRow("loop not a number") << "loop"
                                           << "五" << true;
        QTest::newRow("slow") << "slow"
                              << "0.3" << false;
        QTest::newRow("slow too slow") << "slow"
                                       << "0.05" << true;
        QTest::newRow("slow too fast") << "slow"
                                       << "2.5" << true;
        QTest::newRow("marks on") << "marks"
                                  << "1" << false;
        QTest::newRow("marks yes") << "marks"
                                   << "yes" << true;
        QTest::newRow("lead") << "lead"
                              << "10" << false;
        QTest::newRow("lead too long") << "lead"
                                       << "11" << true;
        QTest::newRow("type-to-pause on") << "pause"
                                          << "1" << false;
        QTest::newRow("type-to-pause yes") << "pause"
                                           << "yes" << true;
        QTest::newRow("the shortest delay") << "delay"
                                            << "200" << false;
        QTest::newRow("the longest delay") << "delay"
                                           << "5000" << false;
        QTest::newRow("a delay too short") << "delay"
                                           << "199" << true;
        QTest::newRow("a delay too long") << "delay"
                                          << "5001" << true;
        QTest::newRow("a mark every 30 minutes") << "period"
                                                 << "30" << false;
        QTest::newRow("every 31 minutes") << "period"
                                          << "31" << true;
        QTest::newRow("no marks: 0") << "period"
                                     << "0" << false;
        QTest::newRow("no lag") << "lag"
                                << "0" << false;
        QTest::newRow("the longest lag") << "lag"
                                         << "10" << false;
        QTest::newRow("a lag too long") << "lag"
                                        << "11" << true;
        QTest::newRow("a lag in tenths") << "lag"
                                         << "1.5" << true;
        QTest::newRow("follow nothing") << "follow"
                                        << "0" << false;
        QTest::newRow("follow every character") << "follow"
                                                << "2" << false;
        QTest::newRow("follow in a way unknown") << "follow"
                                                 << "3" << true;
    }
    void settings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, wrong);
        // The conditional chain below writes value into the one stored field named by key, and any
        // key it does not list, here lead, goes to markLead.
        StoredToolValues values;
        // Every row also changes the third phrase, so each read must keep a changed phrase beside
        // the key it checks.
        values.phrases[2] = QStringLiteral("主持人：");
        (key == "word"     ? values.unclearWord
         : key == "loop"   ? values.loopSeconds
         : key == "slow"   ? values.slowSpeed
         : key == "marks"  ? values.paragraphMarks
         : key == "pause"  ? values.typingPause
         : key == "delay"  ? values.resumeDelay
         : key == "period" ? values.periodicMarks
         : key == "lag"    ? values.typingLag
         : key == "follow" ? values.followMode
                           : values.markLead) = value;
        const ToolSettingsRead read = toolSettingsOf(values);
        QCOMPARE(read.problems.size(), wrong ? 1 : 0);
        QCOMPARE(read.settings.phrases.mid(0, 3), (QStringList{"问：", "答：", "主持人："}));
        ToolSettings expected;
        expected.phrases[2] = QStringLiteral("主持人：");
        // A wrong value leaves its setting at the default, so expected stays the default apart
        // from the changed phrase. The on and off keys read 1 as true.
        if (!wrong) {
            if (key == "word")
                expected.unclearWord = value;
            else if (key == "loop")
                expected.loopSeconds = value.toInt();
            else if (key == "slow")
                expected.slowSpeed = value.toDouble();
            else if (key == "marks")
                expected.paragraphMarks = true;
            else if (key == "pause")
                expected.typingPause = true;
            else if (key == "delay")
                expected.resumeDelayMs = value.toInt();
            else if (key == "period")
                expected.periodicMarkMinutes = value.toInt();
            else if (key == "lag")
                expected.typingLagSeconds = value.toInt();
            else if (key == "follow")
                expected.followMode = value.toInt();
            else
                expected.paragraphMarkLead = value.toInt();
        }
        QCOMPARE(read.settings, expected);
        // What is stored reads back the same.
        QCOMPARE(toolSettingsOf(storedValuesOf(read.settings)).settings, read.settings);
    }

    // Empty stored values read as the defaults with no problems and with kPhraseCount phrases.
    void missingSettingsAreTheDefaults() {
        const ToolSettingsRead read = toolSettingsOf({});
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.settings, ToolSettings());
        QCOMPARE(read.settings.phrases.size(), kPhraseCount);
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, so no window is needed.
QTEST_GUILESS_MAIN(ToolsRulesTest)
#include "tools_rules_test.moc"
