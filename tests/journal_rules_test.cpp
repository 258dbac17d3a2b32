// The journal's rules: records and their replay, torn and damaged records, compaction, the
// retention of unsaved texts and their texts; and the writer over real files.
#include "journal/gap_text.h"
#include "journal/journal_format.h"
#include "journal/journal_store.h"
#include "journal/journal_writer.h"

#include "support/health_reports.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

// Builds journal bytes as the magic followed by the records in order. An empty list gives the
// magic alone, which still replays as a journal with empty text and lastChange 0.
QByteArray journalOf(const QList<QByteArray>& records) {
    QByteArray bytes = kJournalMagic.toByteArray();
    for (const QByteArray& record : records)
        bytes += record;
    return bytes;
}

// An Edit op replaces `removed` characters at `position` with `text`. The time defaults to 1000 so
// that most tests need not give one, and the remaining fields stay empty.
JournalOp edit(qsizetype position, qsizetype removed, const QString& text, qint64 time = 1000) {
    return {JournalOp::Edit, time, position, removed, text, {}, {}, {}};
}

// Builds an op of any kind at a fixed time of 5000 with no position. `text` carries whatever the
// kind needs, such as a recording path, a snapshot text or a path to remove. `print` is the
// fingerprint that a Stored op compares against.
JournalOp op(JournalOp::Kind kind, const QString& text = {}, const QByteArray& print = {}) {
    return {kind, 5000, 0, 0, text, print, {}, {}};
}

// Empty bytes give a Times op without a callback, which the rows below expect to take the times
// file away. Otherwise the lambda captures the bytes by value, so the op can be posted after this
// call has returned.
JournalOp times(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {JournalOp::Times, 0, 0, 0, {}, {}, {}, {}};
    return {JournalOp::Times, 0, 0, 0, {}, {}, {}, [bytes] { return bytes; }};
}

} // namespace

// Declares the metatype so that a QTest data column can hold a whole sequence of ops for the
// writer.
Q_DECLARE_METATYPE(std::vector<JournalOp>)

class JournalRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the journal bytes and what replay must yield: the text, whether the run
    // ended, and the time of the last change to the text.
    void replay_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<qint64>("lastChange");
        const QString ni = QStringLiteral("你好");
        QTest::newRow("empty journal") << journalOf({}) << "" << false << qint64(0);
        // Positions count the text already built, so the second edit inserts at 2, right after
        // "ab".
        QTest::newRow("typing") << journalOf({editRecord(10, 0, 0, "ab"), editRecord(20, 2, 0, ni)})
                                << "ab" + ni << false << qint64(20);
        // "abcdef" with 3 removed at position 2 and "XY" inserted gives "ab" + "XY" + "f", that is
        // "abXYf".
        QTest::newRow("replace in the middle")
            << journalOf({editRecord(10, 0, 0, "abcdef"), editRecord(30, 2, 3, "XY")}) << "abXYf" << false
            << qint64(30);
        // The snapshot replaces the text wholesale. The edit then removes the one character at 5,
        // the line break, and puts a space there.
        QTest::newRow("snapshot then edits")
            << journalOf({snapshotRecord(50, "line1\nline2"), editRecord(60, 5, 1, " ")}) << "line1 line2"
            << false << qint64(60);
        // An End record sets ended but leaves lastChange at the last edit, so the row expects 10,
        // not 99.
        QTest::newRow("ended cleanly")
            << journalOf({editRecord(10, 0, 0, "x"), endRecord(99)}) << "x" << true << qint64(10);
        // An edit after an End clears ended again, because the run went on after it.
        QTest::newRow("edit after an end")
            << journalOf({editRecord(10, 0, 0, "x"), endRecord(11), editRecord(12, 1, 0, "y")}) << "xy"
            << false << qint64(12);
        // Position 5 lies past the end of "ab" (length 2), so replay stops there. The later "z" is
        // never applied, and lastChange stays at 10.
        QTest::newRow("edit beyond the text ends the replay")
            << journalOf({editRecord(10, 0, 0, "ab"), editRecord(20, 5, 0, "c"), editRecord(30, 0, 0, "z")})
            << "ab" << false << qint64(10);
        // Type 9 is not a known record type. Replay stops at it rather than skipping it, so the
        // "z" after it is dropped as well.
        QTest::newRow("unknown record type ends the replay")
            << journalOf({editRecord(10, 0, 0, "ab"), journalRecord(JournalRecord(9), "??"),
                          editRecord(30, 0, 0, "z")})
            << "ab" << false << qint64(10);
        QTest::newRow("a four-byte character") << journalOf({editRecord(10, 0, 0, QStringLiteral("a😀b"))})
                                               << QStringLiteral("a😀b") << false << qint64(10);
    }
    // Every row begins with the magic, so each one must be taken for a journal before its text and
    // times are compared.
    void replay() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, ended);
        QFETCH(qint64, lastChange);
        const JournalState state = replayJournal(bytes);
        QVERIFY(state.isJournal);
        QCOMPARE(state.text, text);
        QCOMPARE(state.ended, ended);
        QCOMPARE(state.lastChange, lastChange);
    }

    // Where the typist stood goes with the text; a journal from before it was kept has none.
    void places_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("known");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("damaged");
        const QString a = QStringLiteral("/录音/访谈.mp3");
        const QString b = QStringLiteral("/录音/会议.mp3");
        const QByteArray typed = editRecord(10, 0, 0, QStringLiteral("甲：都记得。"));
        // `place` builds a well-formed record. `rawPlace` lays out the payload by hand, copying an
        // 8-byte millisecond position and then a 4-byte caret as the host stores them, followed by
        // any extra bytes. This reaches values that placeRecord would not write; for example,
        // 90500 ms reads back as a position of 90.5.
        const auto place = [](double position, int caret) { return placeRecord({position, caret}); };
        const auto rawPlace = [](qint64 positionMs, quint32 caret, QByteArray more = {}) {
            QByteArray payload(reinterpret_cast<const char*>(&positionMs), 8);
            payload += QByteArray(reinterpret_cast<const char*>(&caret), 4) + more;
            return journalRecord(JournalRecord::Place, payload);
        };
        // Without any Place record the place stays unknown, even though the journal ended cleanly.
        QTest::newRow("a journal without places")
            << journalOf({recordingRecord(a), typed, endRecord(20)}) << false << 0.0 << 0 << false;
        QTest::newRow("a place") << journalOf({recordingRecord(a), typed, place(1500.5, 4)}) << true << 1500.5
                                 << 4 << false;
        // The last Place record wins, and an edit after it does not drop it.
        QTest::newRow("the last place, through edits")
            << journalOf(
                   {recordingRecord(a), place(12, 1), typed, place(138.4, 5), editRecord(30, 6, 0, "x")})
            << true << 138.4 << 5 << false;
        // A Recording record naming another path forgets the place, since that place belonged to
        // the earlier recording.
        QTest::newRow("another recording forgets it")
            << journalOf({recordingRecord(a), typed, place(138.4, 5), recordingRecord(b)}) << false << 0.0
            << 0 << false;
        QTest::newRow("the place in the recording opened after")
            << journalOf({recordingRecord(a), place(138.4, 5), recordingRecord(b), typed, place(7.25, 2)})
            << true << 7.25 << 2 << false;
        // A Recording record naming the same path again leaves the place as it was.
        QTest::newRow("the same recording again keeps it")
            << journalOf({recordingRecord(a), typed, place(138.4, 5), recordingRecord(a)}) << true << 138.4
            << 5 << false;
        // A snapshot replaces the text but keeps the place.
        QTest::newRow("a snapshot keeps it")
            << journalOf({recordingRecord(a), place(60, 3), snapshotRecord(40, "whole")}) << true << 60.0 << 3
            << false;
        // Bytes after the caret are ignored rather than treated as damage, leaving room for more
        // fields later.
        QTest::newRow("bytes after the caret are left for more")
            << journalOf({typed, rawPlace(90500, 3, "more")}) << true << 90.5 << 3 << false;
        // The damaged record ends the replay, so the earlier place (1, 1) is the one that remains.
        QTest::newRow("a negative position is damage")
            << journalOf({typed, place(1, 1), rawPlace(-1000, 3)}) << true << 1.0 << 1 << true;
        QTest::newRow("a caret beyond any text is damage")
            << journalOf({typed, rawPlace(1000, 0x80000000u)}) << false << 0.0 << 0 << true;
        // 2e12 ms lies beyond any recording, so this row expects damage and no place.
        QTest::newRow("a position beyond any recording is damage")
            << journalOf({typed, rawPlace(qint64(2e12), 0)}) << false << 0.0 << 0 << true;
        // An 8-byte payload holds the position alone. Without the 4-byte caret the record is
        // damaged.
        QTest::newRow("a place without its caret is damage")
            << journalOf({typed, journalRecord(JournalRecord::Place, QByteArray(8, '\0'))}) << false << 0.0
            << 0 << true;
    }
    void places() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, known);
        QFETCH(double, position);
        QFETCH(int, caret);
        QFETCH(bool, damaged);
        // The same rows serve both a plain replay and a replay of the compacted state.
        const JournalState state = replayJournal(bytes);
        QCOMPARE(state.damaged, damaged);
        QCOMPARE(state.place.has_value(), known);
        if (known)
            QCOMPARE(*state.place, (JournalPlace{position, caret}));
        // A damaged place ends the replay, as damage does, after the text before it.
        QVERIFY(state.text.startsWith(QStringLiteral("甲：都记得。")) || state.text == "whole");
        // Compacted, the journal says the same.
        const JournalState compacted = replayJournal(compactJournal(state));
        // Compaction writes out only what replay kept. A damaged journal therefore compacts to its
        // good part, and the place and recording seen before the damage survive it.
        QCOMPARE(compacted.place, state.place);
        QCOMPARE(compacted.recordingPath, state.recordingPath);
        QCOMPARE(compacted.text, state.text);
    }

    // Three cases are not journals: an empty file, INI-like text, and a file holding only the
    // first five bytes of the magic. Each of them is rejected instead of being replayed as empty.
    void aForeignFileIsNoJournal() {
        QVERIFY(!replayJournal("").isJournal);
        QVERIFY(!replayJournal("[时间]\r\nshijian1=5\r\n").isJournal);
        QVERIFY(!replayJournal(kJournalMagic.first(5)).isJournal);
    }

    // The third record is torn by cutting 1 to size−1 of its bytes, so some part of it always
    // remains. Each cut must still give the first two records whole: text "abc" and the recording
    // path. `wholeBytes` must then equal the length up to the end of the second record.
    void aTornLastRecordGivesTheTextUpToTheLastWholeOne() {
        const QByteArray whole = journalOf(
            {editRecord(10, 0, 0, "abc"), recordingRecord("/r/talk.mp3"), editRecord(20, 3, 0, "def")});
        const QByteArray last = editRecord(20, 3, 0, "def");
        for (qsizetype cut = 1; cut < last.size(); ++cut) {
            const JournalState state = replayJournal(whole.first(whole.size() - cut));
            QCOMPARE(state.text, QString("abc"));
            QCOMPARE(state.recordingPath, QString("/r/talk.mp3"));
            QVERIFY(!state.intact);
            QCOMPARE(state.wholeBytes, whole.size() - last.size());
        }
        // The untouched bytes replay intact, which shows that the cuts alone caused the failures
        // above.
        QVERIFY(replayJournal(whole).intact);
        QCOMPARE(replayJournal(whole).text, QString("abcdef"));
    }

    // One bit is flipped in each byte of each record in turn. Replay must stop before the damaged
    // record, whether the flip hits its type, length, checksum or payload. `before[k]` is the text
    // after the first k records, and `start` is where record k begins.
    void aWrongChecksumEndsTheReplayThere() {
        const QList<QByteArray> records{editRecord(10, 0, 0, "one "), editRecord(20, 4, 0, "two "),
                                        editRecord(30, 8, 0, "three")};
        const QStringList before{"", "one ", "one two "};
        qsizetype start = kJournalMagic.size();
        for (int damaged = 0; damaged < records.size(); ++damaged) {
            // Every byte of the record: type, length, checksum, payload.
            for (qsizetype offset = 0; offset < records[damaged].size(); ++offset) {
                QByteArray bytes = journalOf(records);
                // XOR with 0x10 always changes the byte, whatever value it held, so every case is
                // real damage.
                bytes[start + offset] = char(bytes[start + offset] ^ 0x10);
                const JournalState state = replayJournal(bytes);
                QCOMPARE(state.text, before[damaged]);
                QVERIFY(!state.intact);
            }
            start += records[damaged].size();
        }
    }

    // holdsUnsavedText compares the current text with the fingerprint in the Stored record, not
    // with the record order. Appending "!" at 10, the length of "saved text", and then removing it
    // makes the text equal to the saved one again.
    void storedTextHoldsNothingToRecover() {
        const QByteArray print = textFingerprint("saved text");
        JournalState state = replayJournal(journalOf(
            {editRecord(1, 0, 0, "saved text"), storedRecord(print, "/r/talk/20261213093015.txt")}));
        QCOMPARE(state.transcriptPath, QString("/r/talk/20261213093015.txt"));
        QVERIFY(!state.holdsUnsavedText());
        // Typed on, and taken back again: equal to the saved text once more.
        state = replayJournal(journalOf({editRecord(1, 0, 0, "saved text"), storedRecord(print, "/t.txt"),
                                         editRecord(2, 10, 0, "!"), editRecord(3, 10, 1, "")}));
        QVERIFY(!state.holdsUnsavedText());
        state = replayJournal(journalOf(
            {editRecord(1, 0, 0, "saved text"), storedRecord(print, "/t.txt"), editRecord(2, 10, 0, "!")}));
        QVERIFY(state.holdsUnsavedText());
        // An empty text is nothing to recover, saved or not.
        QVERIFY(!replayJournal(journalOf({editRecord(1, 0, 0, "x"), editRecord(2, 0, 1, "")}))
                     .holdsUnsavedText());
    }

    // Position 3 of the first text is the line break, which the edit replaces with a comma. The
    // End at 50 sets ended but leaves lastChange at 40. Every field of the state must come back
    // from the shorter compacted journal, and the place must keep its exact value.
    void compactionKeepsTheState() {
        const QByteArray bytes =
            journalOf({recordingRecord(QStringLiteral("/录音/访谈.mp3")),
                       editRecord(10, 0, 0, QStringLiteral("第一段\n第二段")),
                       storedRecord(textFingerprint("x"), "/t.txt"),
                       editRecord(40, 3, 1, QStringLiteral("，")), placeRecord({138.4, 5}), endRecord(50)});
        const JournalState state = replayJournal(bytes);
        const QByteArray compacted = compactJournal(state);
        QVERIFY(compacted.size() < bytes.size());
        const JournalState again = replayJournal(compacted);
        QCOMPARE(again.text, state.text);
        QCOMPARE(again.recordingPath, state.recordingPath);
        QCOMPARE(again.transcriptPath, state.transcriptPath);
        QCOMPARE(again.storedPrint, state.storedPrint);
        QCOMPARE(again.lastChange, state.lastChange);
        QCOMPARE(again.ended, state.ended);
        QCOMPARE(again.place, (std::optional<JournalPlace>{{138.4, 5}}));
        QVERIFY(again.intact);
    }

    // The same random edits go to a plain QString and to the GapText, and the results must match.
    // The fixed seed makes every run repeat the same sequence.
    void gapTextFollowsAPlainString() {
        QRandomGenerator random(20261213);
        QString reference;
        GapText text;
        for (int round = 0; round < 20000; ++round) {
            // bounded(n) returns a value in [0, n), so the +1 lets the position fall at the very
            // end of the text.
            const qsizetype position = random.bounded(int(reference.size()) + 1);
            // At most 3 characters are removed, and never more than remain after the position, so
            // every edit stays in range.
            const qsizetype removed =
                random.bounded(int(std::min<qsizetype>(3, reference.size() - position)) + 1);
            QString inserted;
            for (int i = random.bounded(4); i > 0; --i)
                inserted += QChar(u'a' + random.bounded(26));
            // Every thousandth round inserts 5000 characters at once, to cover a large insert.
            if (round % 1000 == 999)
                inserted = QString(5000, QLatin1Char('p')); // a paste
            reference.replace(position, removed, inserted);
            QVERIFY(text.replace(position, removed, inserted));
        }
        QCOMPARE(text.toString(), reference);
        QCOMPARE(text.size(), reference.size());
        // A position one past the end, or a removal one longer than the text, must be refused with
        // false. The check after them shows that neither refusal changed the text.
        QVERIFY(!text.replace(reference.size() + 1, 0, u"x"));
        QVERIFY(!text.replace(0, reference.size() + 1, u""));
        QCOMPARE(text.toString(), reference);
    }

    // The rows expect these rules: past the first 50, a journal goes unless it changed within 30
    // days, and past the first 200 it goes regardless. For example, with 40 recent and 20 old, the
    // old ones at indices 40–49 stay and indices 50–59 go.
    void retention_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("recentCount"); // the newest ones changed within 30 days
        QTest::addColumn<QList<int>>("removed");
        QTest::newRow("few and old") << 10 << 0 << QList<int>{};
        QTest::newRow("52 old: the two oldest go") << 52 << 0 << QList<int>{50, 51};
        QTest::newRow("60 recent: all stay") << 60 << 60 << QList<int>{};
        QTest::newRow("55 recent and 3 old") << 58 << 55 << QList<int>{55, 56, 57};
        QTest::newRow("40 recent and 20 old")
            << 60 << 40 << QList<int>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
        QList<int> beyond200;
        for (int i = 200; i < 230; ++i)
            beyond200.append(i);
        QTest::newRow("230 recent: never more than 200") << 230 << 230 << beyond200;
    }
    // The changes are listed newest first. Recent ones lie i seconds before `now`, and old ones
    // lie 31 days and i seconds before it, so the returned indices refer to this order.
    void retention() {
        QFETCH(int, count);
        QFETCH(int, recentCount);
        QFETCH(QList<int>, removed);
        const qint64 now = 1'800'000'000'000;
        const qint64 day = 24 * 3600 * 1000;
        QList<qint64> changes;
        for (int i = 0; i < count; ++i)
            changes.append(i < recentCount ? now - i * 1000 : now - 31 * day - i * 1000);
        QCOMPARE(journalsPastKeeping(changes, now), removed);
    }

    // In each expected line, `%1` stands for the time and is filled in by the test. Line breaks
    // are not counted in the length and show as spaces in the preview, so "你好\n世界" counts 4
    // characters.
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("line");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("Chinese with a break")
            << QStringLiteral("你好\n世界") << QStringLiteral("/录音/访谈.mp3")
            << QStringLiteral("%1　访谈.mp3　4 字　你好 世界") << qsizetype(4);
        // QString::arg fills only the lowest placeholder, `%1`. The `%2` in the file name must
        // therefore come out unchanged in the line.
        QTest::newRow("a percent sign in the name")
            << QStringLiteral("abc") << QStringLiteral("/录音/第%2段.mp3")
            << QStringLiteral("%1　第%2段.mp3　3 字　abc") << qsizetype(3);
        QTest::newRow("no recording")
            << QStringLiteral("abc") << QString() << QStringLiteral("%1　无录音　3 字　abc") << qsizetype(3);
        // 2 + 38 + 2 = 42 characters. The preview is "…" followed by the last 30 of them: 28
        // copies of 字 and then 结尾.
        QTest::newRow("the last 30 characters")
            << QStringLiteral("开头") + QString(38, QChar(u'字')) + QStringLiteral("结尾")
            << QStringLiteral("/a.wav")
            << QStringLiteral("%1　a.wav　42 字　…") + QString(28, QChar(u'字')) + QStringLiteral("结尾")
            << qsizetype(42);
        // Length counts code points, so each emoji counts once. The `\r` and the `\n` each become
        // a space in the preview, which gives two spaces.
        QTest::newRow("a character outside the basic plane counts once")
            << QStringLiteral("😀\r\n😀") << QStringLiteral("/a.wav") << QStringLiteral("%1　a.wav　2 字　😀  😀")
            << qsizetype(2);
        // "x", 29 copies of 字 and an emoji make 31 code points. The preview keeps the last 30, so
        // the emoji's surrogate pair is kept whole instead of being cut.
        QTest::newRow("31 characters, a pair last")
            << QStringLiteral("x") + QString(29, QChar(u'字')) + QStringLiteral("😀")
            << QStringLiteral("/a.wav")
            << QStringLiteral("%1　a.wav　31 字　…") + QString(29, QChar(u'字')) + QStringLiteral("😀")
            << qsizetype(31);
    }
    // The StoredJournal drops the text from its state, yet the line still shows the length and the
    // preview. It must therefore keep those apart from the text. The recovery question names the
    // recording just as recordingNameAmong does for a list of this journal alone.
    void texts() {
        QFETCH(QString, text);
        QFETCH(QString, recording);
        QFETCH(QString, line);
        QFETCH(qsizetype, length);
        JournalState state;
        state.text = text;
        state.recordingPath = recording;
        state.lastChange = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15)).toMSecsSinceEpoch();
        QCOMPARE(unsavedTextLength(text), length);
        const StoredJournal journal = storedJournal("/j/run.journal", state);
        QCOMPARE(journal.state.text, QString()); // the list keeps no texts
        QCOMPARE(unsavedTextLine(journal), line.arg("2026-12-13 09:30:15"));
        StoredJournal damaged = journal;
        // A damaged journal adds a note right after the count and before the preview.
        damaged.state.damaged = true;
        QVERIFY(unsavedTextLine(damaged).contains(QStringLiteral("字（已损坏，只含能读出的部分）　")));
        QCOMPARE(recoveryQuestion(journal, {journal}),
                 QStringLiteral("发现上次未正常关闭时未保存的文稿（%1，共 %2 字，最后修改于 2026-12-13 "
                                "09:30:15）。是否恢复到文本区？")
                     .arg(recording.isEmpty()
                              ? QStringLiteral("无录音")
                              : QStringLiteral("录音“%1”").arg(QFileInfo(recording).fileName()),
                          QString::number(length)));
    }

    // A recording is named by its file name, unless another entry has the same file name in a
    // different folder. In that case the full native path is used. A repeated identical path does
    // not count as a clash, and neither does a name that differs only in case.
    void recordingNames_data() {
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("named");
        const QString talk = QStringLiteral("/录音/甲组/访谈.mp3");
        QTest::newRow("none") << QString() << QStringList{talk} << QStringLiteral("无录音");
        QTest::newRow("alone") << talk << QStringList{talk} << QStringLiteral("录音“访谈.mp3”");
        QTest::newRow("among other names")
            << talk << QStringList{talk, QStringLiteral("/录音/甲组/会议.mp3"), QString()}
            << QStringLiteral("录音“访谈.mp3”");
        QTest::newRow("the same recording's texts")
            << talk << QStringList{talk, talk} << QStringLiteral("录音“访谈.mp3”");
        QTest::newRow("the same name in another folder")
            << talk << QStringList{QStringLiteral("/录音/乙组/访谈.mp3"), talk}
            << QStringLiteral("录音“%1”").arg(QDir::toNativeSeparators(talk));
        QTest::newRow("a name that differs in case only")
            << talk << QStringList{QStringLiteral("/录音/乙组/访谈.MP3")} << QStringLiteral("录音“访谈.mp3”");
    }
    void recordingNames() {
        QFETCH(QString, recording);
        QFETCH(QStringList, others);
        QFETCH(QString, named);
        QCOMPARE(recordingNameAmong(recording, others), named);
    }

    // ---- The writer, on real files

    void theWriterKeepsTheTextAndEndsCleanly() {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal/run.journal");
        {
            // The second argument is the health callback and the third makes paths for texts set
            // aside; both are empty here. Leaving the scope destroys the writer, and the file is
            // read only after that. The writer also creates the missing "journal" folder.
            JournalWriter writer(path, {}, {});
            writer.post({op(JournalOp::Recording, "/r/talk.mp3"), edit(0, 0, "hello"), edit(5, 0, " world")});
        }
        // No End op was posted, so the journal reads as a run that stopped without ending, yet it
        // is still intact.
        JournalState state = readJournalFile(path);
        QCOMPARE(state.text, QString("hello world"));
        QCOMPARE(state.recordingPath, QString("/r/talk.mp3"));
        QVERIFY(!state.ended);
        QVERIFY(state.intact);

        // A clean end keeps an unsaved text, marked as ended ...
        {
            JournalWriter writer(path, {}, {});
            writer.post({op(JournalOp::Snapshot, "unsaved"), op(JournalOp::End)});
        }
        state = readJournalFile(path);
        QCOMPARE(state.text, QString("unsaved"));
        QVERIFY(state.ended);
        // ... and removes a journal whose text was saved.
        {
            // The Stored fingerprint matches the snapshot text, so the End finds nothing unsaved
            // and removes the journal file.
            JournalWriter writer(path, {}, {});
            writer.post({op(JournalOp::Snapshot, "saved"),
                         op(JournalOp::Stored, "/t.txt", textFingerprint("saved")), op(JournalOp::End)});
        }
        QVERIFY(!QFile::exists(path));
    }

    void theWriterCompactsALongJournal() {
        QTemporaryDir dir;
        const QString path = dir.filePath("run.journal");
        QString reference;
        {
            // 3000 rounds of ten one-character edits, each round trimming 100 characters once the
            // text exceeds 200. The text stays short while the edits pile up, and the file must
            // stay under 300 KiB.
            JournalWriter writer(path, {}, {});
            JournalOp place = op(JournalOp::Place);
            place.place = {1500.5, 7};
            writer.post({op(JournalOp::Recording, "/r/talk.mp3"), place});
            // A short text typed over and over: the records would be far larger than the text.
            for (int round = 0; round < 3000; ++round) {
                std::vector<JournalOp> ops;
                for (int i = 0; i < 10; ++i) {
                    // Each edit appends at the current end, which mirrors `reference += ...` just
                    // below.
                    ops.push_back(edit(reference.size(), 0, QStringLiteral("字")));
                    reference += QStringLiteral("字");
                }
                if (reference.size() > 200) {
                    ops.push_back(edit(0, 100, {}));
                    reference.remove(0, 100);
                }
                writer.post(std::move(ops));
            }
        }
        QCOMPARE(readJournalFile(path).text, reference);
        // The place went through the compactions.
        QCOMPARE(readJournalFile(path).place, (std::optional<JournalPlace>{{1500.5, 7}}));
        QVERIFY2(QFileInfo(path).size() < 300 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
    }

    // The first Keep comes while the text matches its Stored fingerprint, so nothing is set aside.
    // The second Keep follows the edit and sets aside "saved and more". The path maker is
    // therefore called exactly once, which makes serial 1 and gives the name aside0.
    void textsSetAsideAndJournalsRemoved() {
        QTemporaryDir dir;
        const QString path = dir.filePath("run.journal");
        const QString earlier = dir.filePath("earlier.journal");
        writeFile(earlier, journalOf({editRecord(1, 0, 0, "earlier"), endRecord(2)}));
        std::atomic<int> serial = 0;
        {
            JournalWriter writer(
                path, {}, [&] { return dir.filePath(QStringLiteral("aside%1.journal").arg(serial++)); });
            // Saved text is not set aside; unsaved text is, as it was at that moment.
            writer.post({op(JournalOp::Snapshot, "saved"),
                         op(JournalOp::Stored, "/t.txt", textFingerprint("saved")), op(JournalOp::Keep),
                         edit(5, 0, " and more"), op(JournalOp::Keep), op(JournalOp::Snapshot, "earlier"),
                         op(JournalOp::Remove, earlier)});
        }
        QCOMPARE(serial.load(), 1);
        const JournalState aside = readJournalFile(dir.filePath("aside0.journal"));
        QCOMPARE(aside.text, QString("saved and more"));
        QVERIFY(aside.ended);
        // The Remove op deleted the other journal, while the run's own journal went on to the
        // "earlier" snapshot.
        QVERIFY(!QFile::exists(earlier));
        QCOMPARE(readJournalFile(path).text, QString("earlier"));
    }

    // The times of the text beside the journal: written whole, gone with a text that has none or
    // with a clean end that keeps nothing, and taken along with a text set aside.
    void timesBesideTheJournal_data() {
        // Each row posts its ops to a writer and then checks the times file beside the run's
        // journal and the one beside the text set aside.
        QTest::addColumn<std::vector<JournalOp>>("ops");
        QTest::addColumn<QByteArray>("kept");  // beside the run's journal; empty: none
        QTest::addColumn<QByteArray>("aside"); // beside the text set aside; empty: none
        const JournalOp unsaved = op(JournalOp::Snapshot, "unsaved");
        QTest::newRow("written") << std::vector{unsaved, times("T1")} << QByteArray("T1") << QByteArray();
        // The shorter T2 must replace the longer text completely, with no leftover tail from "T1
        // longer".
        QTest::newRow("rewritten whole")
            << std::vector{unsaved, times("T1 longer"), times("T2")} << QByteArray("T2") << QByteArray();
        QTest::newRow("a text without times")
            << std::vector{unsaved, times("T1"), times({})} << QByteArray() << QByteArray();
        // A clean end with everything saved removes the journal, and its times go with it.
        QTest::newRow("clean end, all saved")
            << std::vector{op(JournalOp::Snapshot, "saved"), times("T1"),
                           op(JournalOp::Stored, "/t.txt", textFingerprint("saved")), op(JournalOp::End)}
            << QByteArray() << QByteArray();
        QTest::newRow("clean end, unsaved")
            << std::vector{unsaved, times("T1"), op(JournalOp::End)} << QByteArray("T1") << QByteArray();
        // Keep sets the unsaved text aside, and its times are copied beside the text set aside
        // while also staying beside the journal.
        QTest::newRow("set aside") << std::vector{unsaved, times("T1"), op(JournalOp::Keep)}
                                   << QByteArray("T1") << QByteArray("T1");
    }
    void timesBesideTheJournal() {
        QFETCH(std::vector<JournalOp>, ops);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, aside);
        QTemporaryDir dir;
        const QString path = dir.filePath("run.journal");
        const QString asidePath = dir.filePath("aside.journal");
        {
            JournalWriter writer(path, {}, [&] { return asidePath; });
            writer.post(std::move(ops));
        }
        QCOMPARE(readJournalTimes(path), kept);
        QCOMPARE(QFile::exists(journalTimesPath(path)), !kept.isEmpty());
        QCOMPARE(readJournalTimes(asidePath), aside);
        // After the writer closes, no ".new" file is left next to the times file.
        QVERIFY(!QFile::exists(journalTimesPath(path) + ".new"));
    }

    // Files beside a journal are never taken for journals, even holding a journal's bytes, and go
    // with it.
    void filesBesideAJournal_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("times") << journalTimesPath("run.journal");
        QTest::newRow("leftover of the times' write") << journalTimesPath("run.journal") + ".new";
        QTest::newRow("leftover of the journal's write") << "run.journal.new";
    }
    // Both files hold the same journal bytes, yet only run.journal is listed. Removing it must
    // take the file beside it as well.
    void filesBesideAJournal() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QByteArray bytes = journalOf({editRecord(100, 0, 0, "unsaved")});
        writeFile(dir.filePath("run.journal"), bytes);
        writeFile(dir.filePath(name), bytes);
        const QList<StoredJournal> journals = readIdleJournals(dir.path());
        QCOMPARE(journals.size(), 1);
        QCOMPARE(journals[0].path, dir.filePath("run.journal"));
        removeJournal(journals[0].path);
        QVERIFY(!QFile::exists(dir.filePath(name)));
        QVERIFY(!QFile::exists(dir.filePath("run.journal")));
    }

    // Making the folder path a plain file makes every write fail. The rows expect one false report
    // while the failure lasts and one true report once a write succeeds. The edits posted during
    // the failure must all arrive, and their positions follow from the lengths: 26, then 26 + 14 =
    // 40.
    void aFailingDiskIsReportedOnceAndCaughtUp() {
        QTemporaryDir dir;
        // A plain file where the journal folder should be.
        const QString folder = dir.filePath("journal");
        writeFile(folder, "not a folder");
        const QString path = folder + "/run.journal";
        HealthReports reports;
        {
            JournalWriter writer(path, reports.callback(), {}, 50);
            writer.post({edit(0, 0, "typed while the disk fails")});
            writer.post({edit(26, 0, ", still typing")});
            // The failure is reported once. The 200 ms wait that follows checks that further
            // failed attempts add no second false.
            QTRY_COMPARE(reports.seen(), QList<bool>{false});
            QTest::qWait(200); // retries meanwhile, without reporting again
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().mkpath(folder));
            QTRY_COMPARE(reports.seen(), (QList<bool>{false, true}));
            QCOMPARE(readJournalFile(path).text, QString("typed while the disk fails, still typing"));
            writer.post({edit(40, 0, ".")});
        }
        QCOMPARE(readJournalFile(path).text, QString("typed while the disk fails, still typing."));
    }

    // Only well-formed names ending in .journal that are not locked are read. notes.txt, the
    // directory e.journal and the locked live.journal are left out, while d.journal, which has the
    // magic followed by garbage, is read as damaged with empty text.
    void idleJournalsAreReadAndForeignFilesSkipped() {
        QTemporaryDir dir;
        writeFile(
            dir.filePath("a.journal"),
            journalOf({recordingRecord("/r/a.wav"), editRecord(100, 0, 0, "older"), placeRecord({75, 2})}));
        writeFile(dir.filePath("b.journal"), journalOf({editRecord(200, 0, 0, "newer"), endRecord(201)}));
        writeFile(dir.filePath("c.journal"), "not a journal at all");
        writeFile(dir.filePath("notes.txt"), journalOf({editRecord(300, 0, 0, "other name")}));
        writeFile(dir.filePath("d.journal"), kJournalMagic.toByteArray() + QByteArray(100, '\xff'));
        QDir().mkpath(dir.filePath("e.journal"));
        // A journal whose run is going on is not idle.
        writeFile(dir.filePath("live.journal"), journalOf({editRecord(400, 0, 0, "live")}));
        // The lock stays held until the test ends, so live.journal counts as belonging to a
        // running process while the journals are read.
        QLockFile lock(journalLockPath(dir.filePath("live.journal")));
        QVERIFY(lock.tryLock(0));
        const QList<StoredJournal> journals = readIdleJournals(dir.path());
        QStringList texts;
        for (const StoredJournal& journal : journals)
            texts << readJournalFile(journal.path).text;
        // Journals come newest change first: b at 200, a at 100, then d, which has no change at
        // all.
        QCOMPARE(texts, (QStringList{"newer", "older", ""}));
        QVERIFY(!journals[2].state.intact);

        // Set aside: never offered again, the text kept.
        QVERIFY(setJournalAside(journals[1]));
        // Setting aside rewrites a.journal in place as ended. It keeps the text, the time of the
        // last change and the place, so the journal is not offered again.
        const JournalState aside = readJournalFile(dir.filePath("a.journal"));
        QVERIFY(aside.ended);
        QCOMPARE(aside.text, QString("older"));
        QCOMPARE(aside.lastChange, qint64(100));
        QCOMPARE(aside.place, (std::optional<JournalPlace>{{75, 2}}));
    }
};

// Runs the private slots in order with a non-GUI application.
QTEST_GUILESS_MAIN(JournalRulesTest)
#include "journal_rules_test.moc"
