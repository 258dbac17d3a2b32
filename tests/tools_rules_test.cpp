// The time-savers' rules: phrases and speaker labels, the other speaker, unclear marks, the
// replay loop, the slow speed and back, the mark of a new paragraph, and their settings.
#include "tools/phrases.h"
#include "tools/replay_loop.h"
#include "tools/tools_settings.h"
#include "tools/unclear_marks.h"

#include <QTest>

using Marks = QList<UnclearMark>;

class ToolsRulesTest : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(speakerLabelAtStart(paragraph).value_or(QString()), label);
    }

    void otherSpeaker_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("next");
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
        QTest::newRow("no labels among the phrases") << QStringList{} << QStringList(9) << "";
    }
    void otherSpeaker() {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, phrases);
        QFETCH(QString, next);
        QCOMPARE(nextSpeaker(labels, phrases), next);
    }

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

    void unclearMarksFound() {
        const QString text =
            QStringLiteral("甲[听不清 00:00:05]乙\n[听不清 01:02:03]丙[听不清 0:1:2][杂音 00:00:01]");
        const Marks marks{{1, 14, 5}, {17, 14, 3723}};
        QCOMPARE(unclearMarksIn(text, "听不清"), marks);
        QCOMPARE(countUnclearMarks(text, "听不清"), qsizetype(2));
        QCOMPARE(countUnclearMarks(text, "杂音"), qsizetype(1));
        QCOMPARE(countUnclearMarks(text, "没有"), qsizetype(0));
        // Forward from the caret, backward from the selection's start.
        QCOMPARE(nextUnclearMark(text, "听不清", 0), marks[0]);
        QCOMPARE(nextUnclearMark(text, "听不清", 1), marks[0]);
        QCOMPARE(nextUnclearMark(text, "听不清", 16), marks[1]);
        QCOMPARE(nextUnclearMark(text, "听不清", 19), std::nullopt);
        QCOMPARE(previousUnclearMark(text, "听不清", text.size()), marks[1]);
        QCOMPARE(previousUnclearMark(text, "听不清", 18), marks[0]);
        QCOMPARE(previousUnclearMark(text, "听不清", 14), std::nullopt);
        // A double-click anywhere on a mark, its brackets included.
        QCOMPARE(unclearMarkAt(text, "听不清", 1), marks[0]);
        QCOMPARE(unclearMarkAt(text, "听不清", 10), marks[0]);
        QCOMPARE(unclearMarkAt(text, "听不清", 16), std::nullopt);
        const QString touching = QStringLiteral("[听不清 00:00:01][听不清 00:00:02]");
        QCOMPARE(unclearMarkAt(touching, "听不清", 14), (UnclearMark{14, 14, 2}));
        QCOMPARE(unclearMarkAt(touching, "听不清", 28), (UnclearMark{14, 14, 2}));
        // A lone surrogate elsewhere in the text hides nothing.
        QString broken = text;
        broken.insert(0, QChar(0xD800));
        QCOMPARE(countUnclearMarks(broken, "听不清"), qsizetype(2));
        QCOMPARE(unclearCountNote(3), QStringLiteral("听不清：3 处"));
        QCOMPARE(unclearCountNote(0), QString());
    }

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
        QVERIFY(!loopHasEnded(loop, start));
        QVERIFY(loopHasEnded(loop, end));
    }

    // Playback inside the loop stopped or paused: the typist's doing, the loop ends. At or past
    // its end (also stopped there, the recording over): back to its start.
    void loopTurns_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("turn");
        QTest::newRow("playing inside") << true << 80.0 << int(LoopTurn::Wait);
        QTest::newRow("playing at the end") << true << 83.0 << int(LoopTurn::Restart);
        QTest::newRow("playing past the end") << true << 83.2 << int(LoopTurn::Restart);
        QTest::newRow("paused inside") << false << 80.0 << int(LoopTurn::End);
        QTest::newRow("paused at the start") << false << 78.0 << int(LoopTurn::End);
        QTest::newRow("stopped at the recording's start") << false << 0.0 << int(LoopTurn::End);
        QTest::newRow("stopped at the recording's end, the loop's end")
            << false << 83.0 << int(LoopTurn::Restart);
    }
    void loopTurns() {
        QFETCH(bool, playing);
        QFETCH(double, position);
        QFETCH(int, turn);
        QCOMPARE(int(loopTurn({78.0, 83.0}, playing, position)), turn);
    }

    void loopNote() { QCOMPARE(replayLoopNote({78.4, 83.9}), QStringLiteral("重听 00:01:18–00:01:23")); }

    void slowSpeedAndBack() {
        SlowSpeedToggle toggle;
        QCOMPARE(toggle.toggle(1.5, 0.6), 0.6);
        QCOMPARE(toggle.toggle(0.6, 0.6), 1.5);
        QCOMPARE(toggle.toggle(1.5, 0.6), 0.6);
        // The speed changed by Ctrl+Up meanwhile: F3 slows down again rather than going back.
        QCOMPARE(toggle.toggle(0.7, 0.6), 0.6);
        QCOMPARE(toggle.toggle(0.6, 0.6), 0.7);
    }

    void paragraphMarks() {
        QCOMPARE(paragraphMark(4.2, 2), QStringLiteral("-00:00:02-"));
        QCOMPARE(paragraphMark(1.0, 2), QStringLiteral("-00:00:00-"));
        QCOMPARE(paragraphMark(3725.0, 0), QStringLiteral("-01:02:05-"));
    }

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
    }
    void settings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, wrong);
        StoredToolValues values;
        values.phrases[2] = QStringLiteral("主持人：");
        (key == "word"    ? values.unclearWord
         : key == "loop"  ? values.loopSeconds
         : key == "slow"  ? values.slowSpeed
         : key == "marks" ? values.paragraphMarks
                          : values.markLead) = value;
        const ToolSettingsRead read = toolSettingsOf(values);
        QCOMPARE(read.problems.size(), wrong ? 1 : 0);
        QCOMPARE(read.settings.phrases.mid(0, 3), (QStringList{"问：", "答：", "主持人："}));
        ToolSettings expected;
        expected.phrases[2] = QStringLiteral("主持人：");
        if (!wrong) {
            if (key == "word")
                expected.unclearWord = value;
            else if (key == "loop")
                expected.loopSeconds = value.toInt();
            else if (key == "slow")
                expected.slowSpeed = value.toDouble();
            else if (key == "marks")
                expected.paragraphMarks = true;
            else
                expected.paragraphMarkLead = value.toInt();
        }
        QCOMPARE(read.settings, expected);
        // What is stored reads back the same.
        QCOMPARE(toolSettingsOf(storedValuesOf(read.settings)).settings, read.settings);
    }

    void missingSettingsAreTheDefaults() {
        const ToolSettingsRead read = toolSettingsOf({});
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.settings, ToolSettings());
        QCOMPARE(read.settings.phrases.size(), kPhraseCount);
    }
};

QTEST_GUILESS_MAIN(ToolsRulesTest)
#include "tools_rules_test.moc"
