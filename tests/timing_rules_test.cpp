// The times of the text: a time per character kept through edits, from the recogniser and from
// typing, the characters that follow the voice, the times file and subtitles from a draft's times.
#include "recognition/recognition_draft.h"
#include "timing/checked_place.h"
#include "timing/line_matching.h"
#include "timing/recognised_times.h"
#include "timing/text_times.h"
#include "timing/timed_cues.h"
#include "timing/times_file.h"
#include "timing/typed_times.h"
#include "transcripts/new_file.h"
#include "transcripts/temporary_name.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_listing.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A time per character: "d12" (the draft's, 0.12 s), "t30" (typed), "-" (none), each followed by
// "*n" for n of them, separated by blanks.
std::vector<CharTime> timesOf(const QString& notation) {
    // Each blank-separated word is one time with an optional "*n" count; "d12*3" splits into "d12"
    // and "3" and adds three draft times of 12 centiseconds.
    std::vector<CharTime> times;
    for (const QString& word : notation.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('*'));
        CharTime time;
        // A "-" word keeps the default CharTime, which the round trip through notationOf treats as
        // none; any first letter but 'd' means typed, and mid(1) keeps a sign, so "t-40" gives
        // -40.
        if (parts[0] != QLatin1String("-"))
            time = {Centis(parts[0].mid(1).toInt()),
                    parts[0].startsWith(QLatin1Char('d')) ? TimeOrigin::Draft : TimeOrigin::Typed};
        // Without "*n" one time is added; "*0" adds none.
        times.insert(times.end(), parts.size() > 1 ? size_t(parts[1].toInt()) : 1, time);
    }
    return times;
}

// The notation of times, equal neighbours written once with their count.
QString notationOf(const std::vector<CharTime>& times) {
    QStringList words;
    // Neighbours merge only when CharTime compares equal, so a draft and a typed time with the
    // same centiseconds stay separate; "d1 d1 d1 -" becomes "d1*3 -".
    for (size_t at = 0; at < times.size();) {
        size_t next = at + 1;
        while (next < times.size() && times[next] == times[at])
            ++next;
        const CharTime& t = times[at];
        QString word = !t.has()
                           ? QStringLiteral("-")
                           : (t.origin == TimeOrigin::Draft ? QStringLiteral("d") : QStringLiteral("t")) +
                                 QString::number(t.centis);
        // A run of one is written without a count, as timesOf reads it.
        if (next - at > 1)
            word += QStringLiteral("*%1").arg(next - at);
        words << word;
        at = next;
    }
    return words.join(QLatin1Char(' '));
}

// Expected strings may spell runs out or use counts; parsing and rewriting makes "d100 d100" and
// "d100*2" compare equal.
QString canonical(const QString& notation) {
    return notationOf(timesOf(notation));
}

QString notationOf(const TextTimes& times) {
    return notationOf(times.slice(0, times.size()));
}

// Half-open ranges written "start-end", so one character at 4 reads "4-5".
QString rangesText(const std::vector<PositionRange>& ranges) {
    QStringList words;
    for (const PositionRange& r : ranges)
        words << QStringLiteral("%1-%2").arg(r.start).arg(r.end);
    return words.join(QLatin1Char(' '));
}

QString timedText(const std::optional<TimedPosition>& found) {
    if (!found)
        return QStringLiteral("none");
    // A found time reads as position and notation, such as "2:d100", and nothing found reads
    // "none", so optional results compare as text.
    return QStringLiteral("%1:%2").arg(found->position).arg(notationOf({found->time}));
}

// "你@0.2|好@0.5": tokens and their starts.
std::vector<RecognisedToken> tokensOf(const QString& notation) {
    std::vector<RecognisedToken> tokens;
    for (const QString& token : notation.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // The last '@' separates text from start, so "hel@@@0.1" gives the token "hel@@" at 0.1 s.
        const qsizetype at = token.lastIndexOf(QLatin1Char('@'));
        tokens.push_back({token.left(at), token.mid(at + 1).toDouble()});
    }
    return tokens;
}

QString cuesText(const SubtitleCueList& list) {
    QStringList cues;
    for (const SubtitleCue& cue : list.cues)
        cues << QStringLiteral("%1-%2 %3").arg(cue.startMs).arg(cue.endMs).arg(cue.text);
    return cues.join(QStringLiteral(" | ")) + QStringLiteral(" (past %1)").arg(list.pastTheEnd);
}

// FNV-1a 64, as the times file hashes its lines and itself.
quint64 fnv(QByteArrayView bytes) {
    quint64 hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes)
        hash = (hash ^ quint8(byte)) * 0x100000001b3ull;
    return hash;
}

// A times file's body with its own end line, as the program would end it.
QByteArray withEnd(const QByteArray& body) {
    // The hash is written as 16 lower-case hex digits, padded with zeros; problemFiles counts
    // capitals as damage, so the case matters.
    return body + "end " + QByteArray::number(fnv(body), 16).rightJustified(16, '0') + "\n";
}

// Stands for seconds and positions that are not numbers.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// These enums are data columns, which QTest can carry only as registered meta types.
Q_DECLARE_METATYPE(TimesFileProblem)
Q_DECLARE_METATYPE(FollowMode)
Q_DECLARE_METATYPE(Listening)

class TimingRulesTest : public QObject {
    Q_OBJECT

private slots:
    void secondsKept_data();
    void secondsKept();
    void exactChanges_data();
    void exactChanges();
    void edits_data();
    void edits();
    void editsAgreeWithAPlainList_data();
    void editsAgreeWithAPlainList();
    void untimedTextCostsOnlyItsLength();
    void timeAtOrBefore_data();
    void timeAtOrBefore();
    void following_data();
    void following();
    void typingTimes_data();
    void typingTimes();
    void typedCharacters_data();
    void typedCharacters();
    void recognised_data();
    void recognised();
    void draftParagraphs_data();
    void draftParagraphs();
    void draftInsertions_data();
    void draftInsertions();
    void timesFileNames_data();
    void timesFileNames();
    void timesFileBesideTranscripts();
    void timesFileLayout();
    void timesFileRoundTrip_data();
    void timesFileRoundTrip();
    void changedOutside_data();
    void changedOutside();
    void lineMatching_data();
    void lineMatching();
    void problemFiles_data();
    void problemFiles();
    void subtitleCues_data();
    void subtitleCues();
    void checkedPlace_data();
    void checkedPlace();
    void checkedNotes_data();
    void checkedNotes();
};

void TimingRulesTest::secondsKept_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("centis"); // -1: none

    // Seconds become whole hundredths by cutting, never rounding up, held between 0 and
    // kLatestCentis; 1.23 has no exact binary form yet must still give 123, not 122.
    QTest::newRow("the start") << 0.0 << 0;
    QTest::newRow("a hundredth that binary cannot hold") << 1.23 << 123;
    QTest::newRow("rounded down, never later") << 1.999 << 199;
    QTest::newRow("before the start") << -3.0 << 0;
    QTest::newRow("beyond 99:59:59.99") << 400000.0 << int(kLatestCentis);
    QTest::newRow("not a number") << kNaN << -1;
}

void TimingRulesTest::secondsKept() {
    QFETCH(double, seconds);
    QFETCH(int, centis);
    // value_or(-1) turns the missing result for NaN into the -1 the rows use.
    QCOMPARE(centisOf(seconds).value_or(-1), centis);
}

void TimingRulesTest::exactChanges_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("change"); // "position removed added", or "none"

    // A change is kept as reported when the counts agree with the lengths: 10 - 0 + 1 = 11.
    QTest::newRow("a key") << 5 << 0 << 1 << 10 << 11 << "5 0 1";
    QTest::newRow("Backspace") << 4 << 1 << 0 << 10 << 9 << "4 1 0";
    QTest::newRow("a selection typed over") << 2 << 3 << 1 << 10 << 8 << "2 3 1";
    // Setting the whole text reports 11 removed and 6 added, one more of each than lengths 10 and
    // 5 allow, because the closing paragraph mark is counted; one is taken off both.
    QTest::newRow("the whole text set: the closing paragraph mark counted")
        << 0 << 11 << 6 << 10 << 5 << "0 10 5";
    // The same for an empty text: 1 removed from a length of 0 becomes 0, and 4 added becomes 3.
    QTest::newRow("into an empty text, its mark counted") << 0 << 1 << 4 << 0 << 3 << "0 0 3";
    // Position 12 lies past a 10-character text, so no change is given.
    QTest::newRow("beyond the text") << 12 << 0 << 1 << 10 << 11 << "none";
    // 10 - 0 + 1 = 11, not 5, so no change is given.
    QTest::newRow("lengths that cannot be") << 3 << 0 << 1 << 10 << 5 << "none";
}

void TimingRulesTest::exactChanges() {
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(int, added);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, change);
    const std::optional<TextChange> exact = exactChange(position, removed, added, before, after);
    QCOMPARE(exact ? QStringLiteral("%1 %2 %3").arg(exact->position).arg(exact->removed).arg(exact->added)
                   : QStringLiteral("none"),
             change);
}

void TimingRulesTest::edits_data() {
    QTest::addColumn<QString>("start");
    // "position,removed,count,time" each, separated by ";"; a count of "=d5 d6" adds those times.
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("expected");

    // Six characters: two sharing d100, then d130, an untimed one, d200 and d250.
    const QString draft = QStringLiteral("d100 d100 d130 - d200 d250");
    // One d100 goes in at 2; the characters after it move right and keep their own times.
    QTest::newRow("typed inside a word: every other character keeps its time")
        << draft << "2,0,1,d100"
        << "d100 d100 d100 d130 - d200 d250";
    // Removes positions 1 and 2, d100 and d130, leaving four.
    QTest::newRow("deleted") << draft << "1,2,0,-"
                             << "d100 - d200 d250";
    // Positions 4 and 5 give way to three d200.
    QTest::newRow("replaced") << draft << "4,2,3,d200"
                              << "d100 d100 d130 - d200 d200 d200";
    QTest::newRow("pasted: no time") << draft << "3,0,4,-"
                                     << "d100 d100 d130 - - - - - d200 d250";
    // Undo and redo arrive as plain replace calls; the redo gets t900 again only because the edit
    // carries that time.
    QTest::newRow("typed, undone, redone: the same changes") << draft << "6,0,1,t900;6,1,0,-;6,0,1,t900"
                                                             << "d100 d100 d130 - d200 d250 t900";
    // Undoing the deletion restores two characters, but the edit's time is "-", so they come back
    // untimed.
    QTest::newRow("a deletion undone brings the characters back without a time") << draft << "0,2,0,-;0,0,2,-"
                                                                                 << "- - d130 - d200 d250";
    // The second insertion at 7 is at the end, since the first made the text 7 long.
    QTest::newRow("at both ends") << draft << "0,0,1,t5;7,0,1,t6"
                                  << "t5 d100 d100 d130 - d200 d250 t6";
    QTest::newRow("everything replaced by an untimed text") << draft << "0,6,3,-"
                                                            << "- - -";
    // The "=" form inserts a list of times as given, here at 1 in a typed text.
    QTest::newRow("a draft put into a typed text") << "t10 t20 t30"
                                                   << "1,0,=d500 d500 -"
                                                   << "t10 d500 d500 - t20 t30";
    QTest::newRow("times into an untimed text") << "-*3"
                                                << "3,0,2,t40"
                                                << "- - - t40 t40";
    // Traced: the last of 3000 becomes t2, removing the first leaves d1*2998 t2, and t3 at 1500
    // leaves 1500 before it and 1498 after.
    QTest::newRow("the times of a long text, edited far apart") << "d1*3000"
                                                                << "2999,1,1,t2;0,1,0,-;1500,0,1,t3"
                                                                << "d1*1500 t3 d1*1498 t2";
    // Position 7 is past a six-character text and 5,2 reaches past its end, so both calls are
    // refused and nothing changes.
    QTest::newRow("outside the text: nothing changes") << draft << "7,0,1,t5;5,2,0,-" << draft;
    // Removing 299980 at 10 leaves 20 characters, and t1 at 5 splits them 5 and 15.
    QTest::newRow("much cut away, then typed") << "d7*300000"
                                               << "10,299980,0,-;5,0,1,t1"
                                               << "d7*5 t1 d7*15";
}

void TimingRulesTest::edits() {
    QFETCH(QString, start);
    QFETCH(QString, edits);
    QFETCH(QString, expected);
    TextTimes times(timesOf(start));
    // Edits apply in order, each to the text the one before left.
    for (const QString& edit : edits.split(QLatin1Char(';'))) {
        const QStringList f = edit.split(QLatin1Char(','));
        // A count starting with '=' passes a list, which must be accepted; otherwise a count and a
        // single time are passed.
        if (f[2].startsWith(QLatin1Char('='))) {
            QVERIFY(times.replace(f[0].toLongLong(), f[1].toLongLong(), timesOf(f[2].mid(1))));
        } else {
            const std::vector<CharTime> added = timesOf(f[3]);
            // Its result is not checked, because the row "outside the text" expects these calls to
            // be refused.
            times.replace(f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong(), added[0]);
        }
    }
    // Besides the notation, size, timed count and draft count are checked against counts taken
    // from the expected notation.
    QCOMPARE(notationOf(times), canonical(expected));
    const std::vector<CharTime> all = timesOf(expected);
    QCOMPARE(times.size(), qsizetype(all.size()));
    QCOMPARE(times.timedCount(),
             std::count_if(all.begin(), all.end(), [](const CharTime& t) { return t.has(); }));
    QCOMPARE(times.draftCount(), std::count_if(all.begin(), all.end(), [](const CharTime& t) {
                 return t.has() && t.origin == TimeOrigin::Draft;
             }));
}

void TimingRulesTest::editsAgreeWithAPlainList_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("largestEdit");

    // A seed fixes the random sequence, so a failing row replays the same edits; edit sizes range
    // from a few characters to cuts of most of the text.
    QTest::newRow("short text, small edits") << 1 << 50 << 5;
    QTest::newRow("across many blocks, keys and pastes") << 2 << 5000 << 300;
    QTest::newRow("large cuts and pastes") << 3 << 20000 << 15000;
}

// Random edits, the same on the times and on a plain list of them: every answer agrees.
void TimingRulesTest::editsAgreeWithAPlainList() {
    QFETCH(int, seed);
    QFETCH(int, length);
    QFETCH(int, largestEdit);
    QRandomGenerator random{quint32(seed)};
    const auto randomTime = [&] {
        // Kind 0 gives no time, 1 a typed time, 2 or 3 a draft time, so about half the characters
        // have draft times between 0 and 1999 centiseconds.
        const int kind = random.bounded(4);
        if (kind == 0)
            return CharTime::none();
        const Centis centis = Centis(random.bounded(2000));
        return kind == 1 ? CharTime::typed(centis) : CharTime::draft(centis);
    };
    std::vector<CharTime> model(static_cast<size_t>(length));
    for (CharTime& t : model)
        t = randomTime();
    TextTimes times(model);
    for (int step = 0; step < 400; ++step) {
        const qsizetype size = qsizetype(model.size());
        // The position may equal the size, which is an insertion at the end; the removal is
        // bounded by what follows it and by largestEdit.
        const qsizetype position = random.bounded(int(size) + 1);
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(size - position, largestEdit)) + 1);
        // The text stays near its length: edits add about what they take away.
        std::vector<CharTime> added(size > 2 * length ? 0 : size_t(random.bounded(largestEdit + 1)));
        // Half the steps insert one time repeated, through the count form of replace; the rest
        // insert a list of mixed times.
        const bool sameTime = random.bounded(2) == 0;
        const CharTime one = randomTime();
        for (CharTime& t : added)
            t = sameTime ? one : randomTime();
        if (sameTime)
            QVERIFY(times.replace(position, removed, qsizetype(added.size()), one));
        else
            QVERIFY(times.replace(position, removed, added));
        // The same edit on the plain vector, the reference every answer is compared with.
        model.erase(model.begin() + position, model.begin() + position + removed);
        model.insert(model.begin() + position, added.begin(), added.end());

        QCOMPARE(times.size(), qsizetype(model.size()));
        // The size is compared each step, the full notation only every 20th.
        if (step % 20 == 0)
            QCOMPARE(notationOf(times), notationOf(model));
        // A probe inside the text, or 0 when it is empty.
        const qsizetype probe = model.empty() ? 0 : random.bounded(int(model.size()));
        for (const bool draftOnly : {false, true}) {
            std::optional<TimedPosition> expected;
            // The reference scans back from the probe, clamped to the last index; on an empty
            // model it starts at -1 and finds nothing.
            for (qsizetype at = std::min<qsizetype>(probe, qsizetype(model.size()) - 1); at >= 0; --at) {
                const CharTime& t = model[size_t(at)];
                if (t.has() && (!draftOnly || t.origin == TimeOrigin::Draft)) {
                    expected = TimedPosition{at, t};
                    break;
                }
            }
            QCOMPARE(timedText(times.timeAtOrBefore(probe, draftOnly)), timedText(expected));
        }
        // Now runs up to 2099 centiseconds, past the latest time, so windows with nothing in them
        // are checked too.
        const Centis now = Centis(random.bounded(2100));
        for (const FollowMode mode : {FollowMode::Draft, FollowMode::Every}) {
            std::vector<PositionRange> expected;
            for (qsizetype at = 0; at < qsizetype(model.size()); ++at) {
                const CharTime& t = model[size_t(at)];
                // A time follows only if it lies in (now - kFollowWindowCentis, now]; Draft mode
                // also skips typed times.
                if (!t.has() || t.centis <= now - kFollowWindowCentis || t.centis > now ||
                    (mode == FollowMode::Draft && t.origin != TimeOrigin::Draft))
                    continue;
                // Adjacent positions extend the last range, so ranges come out as maximal
                // half-open runs.
                if (!expected.empty() && expected.back().end == at)
                    ++expected.back().end;
                else
                    expected.push_back({at, at + 1});
            }
            QCOMPARE(rangesText(times.following(now, mode)), rangesText(expected));
        }
    }
    // One full comparison after all 400 steps, since most steps compare only the size.
    QCOMPARE(notationOf(times), notationOf(model));
}

void TimingRulesTest::untimedTextCostsOnlyItsLength() {
    TextTimes times(5'000'000);
    // Five million characters with no time use no memory for times.
    QCOMPARE(times.memoryBytes(), qsizetype(0));
    times.replace(100, 0, 1, CharTime::typed(5));
    // One typed time makes the text hold at least 4 but under 5 bytes for each of the five million
    // characters.
    QVERIFY(times.memoryBytes() >= 4 * qsizetype(5'000'000));
    QVERIFY(times.memoryBytes() < 5 * qsizetype(5'000'000));
    // A transcript without times loaded over it: its times are gone, and so is their memory.
    times.replace(0, times.size(), 4'000'000, CharTime::none());
    QCOMPARE(times.memoryBytes(), qsizetype(0));
    QCOMPARE(times.size(), qsizetype(4'000'000));
    // The default draftOnly argument still finds nothing across four million untimed characters.
    QCOMPARE(times.timeAtOrBefore(3'999'999), std::optional<TimedPosition>());
}

void TimingRulesTest::timeAtOrBefore_data() {
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("draftOnly");
    QTest::addColumn<QString>("found"); // "position:time" or "none"

    // Seven characters: 0 untimed, 1 and 2 d100, 3 and 4 untimed, 5 typed, 6 draft.
    const QString text = QStringLiteral("- d100 d100 - - t300 d400");
    QTest::newRow("its own time") << text << 2 << false << "2:d100";
    QTest::newRow("the nearest timed character before") << text << 4 << false << "2:d100";
    QTest::newRow("a typed one counts") << text << 5 << false << "5:t300";
    QTest::newRow("the draft's only") << text << 5 << true << "2:d100";
    QTest::newRow("nothing timed before") << text << 0 << false << "none";
    // Position 7 equals the length and answers with the last character, 6.
    QTest::newRow("at the end of the text: the last character's") << text << 7 << false << "6:d400";
    QTest::newRow("over a long stretch without times") << "d5 -*5000" << 4999 << false << "0:d5";
    QTest::newRow("the last character before an untimed stretch")
        << "-*1023 d7 -*2000" << 3000 << false << "1023:d7";
    // draftOnly passes over all 3000 typed times and finds none.
    QTest::newRow("a typed text with no draft, draft asked for") << "t5*3000" << 2999 << true << "none";
    QTest::newRow("an untimed text") << "-*10" << 9 << false << "none";
    QTest::newRow("an empty text") << "" << 0 << false << "none";
}

void TimingRulesTest::timeAtOrBefore() {
    QFETCH(QString, times);
    QFETCH(int, position);
    QFETCH(bool, draftOnly);
    QFETCH(QString, found);
    QCOMPARE(timedText(TextTimes(timesOf(times)).timeAtOrBefore(position, draftOnly)), found);
}

void TimingRulesTest::following_data() {
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("edits"); // "position,removed,count,time" each, before the question
    QTest::addColumn<int>("now");
    QTest::addColumn<FollowMode>("mode");
    QTest::addColumn<QString>("ranges");

    // Nine characters: draft times from 100 to 200 with one untimed among them, then two typed
    // t160.
    const QString draft = QStringLiteral("d100 d100 d120 - d150 d170 d200 t160 t160");
    // With now at 120, the window (90, 120] holds the first three times, joined into the one range
    // 0-3.
    QTest::newRow("said within the last 0.3 s, neighbours joined")
        << draft << "" << 120 << FollowMode::Draft << "0-3";
    // At 200, d170 lies exactly 30 centiseconds back and is out, while d200 at 6 is in.
    QTest::newRow("exactly 0.3 s ago is past; now is in") << draft << "" << 200 << FollowMode::Draft << "6-7";
    // At 170, the window (140, 170] holds d150 and d170 at 4-5 and the two t160 at 7-8.
    QTest::newRow("every timed character") << draft << "" << 170 << FollowMode::Every << "4-6 7-9";
    QTest::newRow("the draft's only") << draft << "" << 170 << FollowMode::Draft << "4-6";
    QTest::newRow("nothing") << draft << "" << 170 << FollowMode::Nothing << "";
    QTest::newRow("before anything was said") << draft << "" << 50 << FollowMode::Every << "";
    // The inserted d100 at 3000 follows with the first 2000 characters, though it sits among d5000
    // times.
    QTest::newRow("a correction typed far from its time")
        << "d100*2000 d5000*2000"
        << "3000,0,1,d100" << 110 << FollowMode::Draft << "0-2000 3000-3001";
    // Only the three pasted draft times follow; the d6000 around them are far outside the window.
    QTest::newRow("a draft pasted into the middle of another's times")
        << "d6000*3000"
        << "1500,0,=d100 d110 d120" << 120 << FollowMode::Draft << "1500-1503";
    // Removing 5 at 1020 leaves 1025 characters, and two d40 at 1000 make 1027; at 40 only that
    // pair follows.
    QTest::newRow("after edits on both sides of a block's end")
        << "d10*1030"
        << "1020,5,0,-;1000,0,2,d40" << 40 << FollowMode::Draft << "1000-1002";
    // At 30 the d10 characters follow, split around the d40 pair into 0-1000 and 1002-1027.
    QTest::newRow("after edits on both sides of a block's end, the others")
        << "d10*1030"
        << "1020,5,0,-;1000,0,2,d40" << 30 << FollowMode::Draft << "0-1000 1002-1027";
}

void TimingRulesTest::following() {
    QFETCH(QString, times);
    QFETCH(QString, edits);
    QFETCH(int, now);
    QFETCH(FollowMode, mode);
    QFETCH(QString, ranges);
    TextTimes text(timesOf(times));
    for (const QString& edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = edit.split(QLatin1Char(','));
        if (f[2].startsWith(QLatin1Char('=')))
            QVERIFY(text.replace(f[0].toLongLong(), f[1].toLongLong(), timesOf(f[2].mid(1))));
        else
            QVERIFY(text.replace(f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong(), timesOf(f[3])[0]));
    }
    QCOMPARE(rangesText(text.following(now, mode)), ranges);
}

void TimingRulesTest::typingTimes_data() {
    QTest::addColumn<Listening>("listening");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("lag");
    QTest::addColumn<QString>("time");

    // Position less lag, in centiseconds: 10.0 - 2.0 = 8.0 s gives t800, and 61.5 - 2.0 = 59.5 s
    // gives t5950.
    QTest::newRow("playing: the position less the lag") << Listening::Playing << 10.0 << 2.0 << "t800";
    QTest::newRow("paused: the pause's position less the lag") << Listening::Paused << 61.5 << 2.0 << "t5950";
    QTest::newRow("a lag of its own") << Listening::Playing << 10.0 << 3.5 << "t650";
    QTest::newRow("no lag") << Listening::Playing << 10.0 << 0.0 << "t1000";
    // 1.0 - 2.0 would fall before the start and is held at 0.
    QTest::newRow("never before the start") << Listening::Playing << 1.0 << 2.0 << "t0";
    // With no recording open, or a position that is not a number, the typed character gets no
    // time.
    QTest::newRow("no recording open") << Listening::NoRecording << 10.0 << 2.0 << "-";
    QTest::newRow("a position that is no number") << Listening::Playing << kNaN << 2.0 << "-";
}

void TimingRulesTest::typingTimes() {
    QFETCH(Listening, listening);
    QFETCH(double, position);
    QFETCH(double, lag);
    QFETCH(QString, time);
    QCOMPARE(notationOf({typingTime(listening, position, lag)}), time);
}

void TimingRulesTest::typedCharacters_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("lineStart");
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QString>("time");

    // "-00:00:01-你好，世界\n" then a typed line: a mark, words, a comma, a break.
    const QString text = QStringLiteral("-*10 d100 d120 - d150 d170 - t900 t910");
    QTest::newRow("over a draft's character: its time") << text << 11 << 1 << 0 << "t2000"
                                                        << "d120";
    // Over 12 and 13, the first timed character removed is d150 at 13; the comma before it is
    // passed over.
    QTest::newRow("over a comma and a word: the first timed one's") << text << 12 << 2 << 0 << "t2000"
                                                                    << "d150";
    QTest::newRow("inside a draft's word: the one it follows") << text << 11 << 0 << 0 << "t2000"
                                                               << "d100";
    // At 13 the character before is the untimed comma, so the nearest draft time back, d120 at 11,
    // is taken.
    QTest::newRow("after a comma: the draft's character before it") << text << 13 << 0 << 0 << "t2000"
                                                                    << "d120";
    QTest::newRow("at the end of a draft's line") << text << 15 << 0 << 0 << "t2000"
                                                  << "d170";
    // At 10 only the untimed mark lies before it on the line, so typing's own time is used.
    QTest::newRow("after the time mark, before the words: typing's time") << text << 10 << 0 << 0 << "t2000"
                                                                          << "t2000";
    // A lineStart of 16 confines the search to the new line, so the line above is not consulted.
    QTest::newRow("on the next line: the line above is not followed") << text << 16 << 0 << 16 << "t2000"
                                                                      << "t2000";
    // The character before is the typed t910, and typed times are not followed, so typing's own
    // time is used.
    QTest::newRow("after typed characters: typing's time") << text << 18 << 0 << 16 << "t2000"
                                                           << "t2000";
    QTest::newRow("over a typed character: its time") << text << 16 << 1 << 16 << "t2000"
                                                      << "t900";
    // The draft's time still applies when typing has no time of its own.
    QTest::newRow("no recording, inside the draft: still its time") << text << 11 << 0 << 0 << "-"
                                                                    << "d100";
    QTest::newRow("no recording, a new line: none") << text << 16 << 0 << 16 << "-"
                                                    << "-";
    // Removing only the untimed break at 15 falls back to the character before it, d170.
    QTest::newRow("over untimed characters: the one it follows") << text << 15 << 1 << 0 << "t2000"
                                                                 << "d170";
    QTest::newRow("an untimed text") << "-*20" << 5 << 3 << 0 << "t300"
                                     << "t300";
}

void TimingRulesTest::typedCharacters() {
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(int, lineStart);
    QFETCH(QString, typing);
    QFETCH(QString, time);
    const TextTimes times(timesOf(before));
    QCOMPARE(notationOf({typedCharacterTime(times, position, removed, lineStart, timesOf(typing)[0])}), time);
}

void TimingRulesTest::recognised_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("times");

    // Segment start plus token start: 10.0 + 0.2 = 10.2 s gives d1020.
    QTest::newRow("a token a character, the segment's start added") << 10.0 << "你好"
                                                                    << "你@0.2|好@0.5"
                                                                    << "d1020 d1050";
    QTest::newRow("a word's characters share its start") << 0.0 << "你好世界"
                                                         << "你好@0.1|世界@0.6"
                                                         << "d10 d10 d60 d60";
    // The comma, blank and full stop get no time, even though tokens with times exist for the
    // marks.
    QTest::newRow("punctuation and blanks have none") << 0.0 << "你好， 世界。"
                                                      << "你@0|好@0.2|，@0.3|世@0.5|界@0.7|。@0.8"
                                                      << "d0 d20 - - d50 d70 -";
    // Each digit takes one spoken token: 1.0 + 0.2 = 1.2 s gives d120.
    QTest::newRow("a number written in digits") << 1.0 << "2024年"
                                                << "二@0|零@0.2|二@0.4|四@0.6|年@0.8"
                                                << "d100 d120 d140 d160 d180";
    // Both digits take 1.6 s, never the 1.8 s of a later token, and the percent sign gets none.
    QTest::newRow("words normalised away: never a later time") << 0.0 << "50%"
                                                               << "百@1|分@1.2|之@1.4|五@1.6|十@1.8"
                                                               << "d160 d160 -";
    // The unmatched middle character takes d10 from the character before it.
    QTest::newRow("a character that no token matches: the one before's") << 0.0 << "你呀好"
                                                                         << "你@0.1|好@0.4"
                                                                         << "d10 d10 d40";
    // Before any match, the first character takes the segment start of 3.0 s.
    QTest::newRow("nothing matched yet: the segment's start") << 3.0 << "嗯好"
                                                              << "好@0.5"
                                                              << "d300 d350";
    // Matching ignores case and the word mark: the first two letters take 0.1, the next three 0.3,
    // the blank none, and the last five 0.6.
    QTest::newRow("word pieces of a BPE model") << 0.0 << "Hello world"
                                                << "▁HE@0.1|LLO@0.3|▁WORLD@0.6"
                                                << "d10 d10 d30 d30 d30 - d60*5";
    // "@@" marks a piece that continues the word: three letters at 0.1, two at 0.2.
    QTest::newRow("continuation marks") << 0.0 << "hello"
                                        << "hel@@@0.1|lo@0.2"
                                        << "d10*3 d20*2";
    // Tokens written <|...|> are passed over, and the one character takes 0.3.
    QTest::newRow("the library's own tokens stand for no character") << 0.0 << "好"
                                                                     << "<|zh|>@0|<|NEUTRAL|>@0|好@0.3"
                                                                     << "d30";
    // The full-width letters match "ab", and the full-width digit matches the numeral token.
    QTest::newRow("full-width letters and digits") << 0.0 << "ＡＢ１"
                                                   << "ab@0.2|一@0.4"
                                                   << "d20 d20 d40";
    // Sixteen unmatched tokens lie before the second character's token, which is not taken; the
    // character gets d0 from the one before.
    QTest::newRow("a like character far ahead is not taken")
        << 0.0 << "甲乙"
        << QStringLiteral("甲@0|") + QStringLiteral("丙@1|").repeated(16) + QStringLiteral("乙@5") << "d0 d0";
    // 2.0 - 0.5 = 1.5 s would fall before the segment, so the time is held at its start, d200.
    QTest::newRow("a token before its segment's start") << 2.0 << "好"
                                                        << "好@-0.5"
                                                        << "d200";
    // With no tokens, the characters take the segment start and the full stop gets none.
    QTest::newRow("no tokens") << 2.0 << "你好。"
                               << ""
                               << "d200 d200 -";
    // A start that is not a number gives no character a time.
    QTest::newRow("a start that is no number") << kNaN << "你好"
                                               << "你@0|好@0.1"
                                               << "- -";
}

void TimingRulesTest::recognised() {
    QFETCH(double, start);
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QFETCH(QString, times);
    const std::vector<CharTime> heard = recognisedTimes(start, text, tokensOf(tokens));
    QCOMPARE(qsizetype(heard.size()), text.size());
    QCOMPARE(notationOf(heard), canonical(times));
}

void TimingRulesTest::draftParagraphs_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("times");

    // The mark takes 10 untimed characters before the words; 83.0 + 0.1 s gives d8310, and the
    // full stop gets none.
    QTest::newRow("the mark has none, the words theirs") << 83.0 << "你好。"
                                                         << "你@0.1|好@0.3"
                                                         << "-*10 d8310 d8330 -";
    QTest::newRow("blanks trimmed at both ends") << 0.0 << "  好 "
                                                 << "好@0.5"
                                                 << "-*10 d50";
    // 360000 s is 100 hours, so the mark grows to 11 characters and the time is held at
    // kLatestCentis.
    QTest::newRow("past a hundred hours the mark is longer") << 360000.0 << "好"
                                                             << "好@0"
                                                             << "-*11 d" + QString::number(kLatestCentis);
    QTest::newRow("no words: no paragraph") << 5.0 << "  "
                                            << ""
                                            << "";
}

void TimingRulesTest::draftParagraphs() {
    QFETCH(double, start);
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QFETCH(QString, times);
    const RecognisedSegment segment{start, text};
    const std::vector<CharTime> paragraph = draftParagraphTimes(segment, tokensOf(tokens));
    // There must be exactly as many times as draftParagraph's text has characters.
    QCOMPARE(qsizetype(paragraph.size()), draftParagraph(segment).size());
    QCOMPARE(notationOf(paragraph), canonical(times));
}

void TimingRulesTest::draftInsertions_data() {
    QTest::addColumn<QStringList>("paragraphs"); // each paragraph's times
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("times");

    // Two paragraphs' times: three characters, then two.
    const QStringList two{"- d1 d2", "- d5"};
    // Into an empty text, one untimed break joins the paragraphs: 3 + 1 + 2 = 6.
    QTest::newRow("into an empty text") << two << ""
                                        << ""
                                        << "- d1 d2 - - d5";
    // Between two characters of one line, an untimed break goes on each side as well: 1 + 6 + 1 =
    // 8.
    QTest::newRow("inside a line: breaks around") << two << "x"
                                                  << "y"
                                                  << "- - d1 d2 - - d5 -";
    // A break is already before the insertion, so none is added there; one still goes after.
    QTest::newRow("at a line's start") << two << "\n"
                                       << "y"
                                       << "- d1 d2 - - d5 -";
    QTest::newRow("nothing recognised") << QStringList{} << "x"
                                        << "y"
                                        << "";
    // Two empty paragraphs still give the one break between them.
    QTest::newRow("empty paragraphs still have their breaks") << QStringList{"", ""} << ""
                                                              << ""
                                                              << "-";
}

void TimingRulesTest::draftInsertions() {
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, times);
    std::vector<std::vector<CharTime>> each;
    QStringList texts;
    for (const QString& p : paragraphs) {
        each.push_back(timesOf(p));
        // Texts of 'x' as long as each paragraph's times, only so draftInsertion's length can be
        // compared with the times.
        texts << QString(qsizetype(each.back().size()), QLatin1Char('x'));
    }
    // An empty side is passed as a null QChar.
    const QChar b = before.isEmpty() ? QChar() : before[0];
    const QChar a = after.isEmpty() ? QChar() : after[0];
    const std::vector<CharTime> inserted = draftInsertionTimes(each, b, a);
    QCOMPARE(qsizetype(inserted.size()), draftInsertion(texts, b, a).size());
    QCOMPARE(notationOf(inserted), canonical(times));
}

void TimingRulesTest::timesFileNames_data() {
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<QString>("times");

    // The times file is the transcript's whole name with ".times" added, keeping the case of its
    // extension.
    QTest::newRow("a saved transcript") << "20240305143007.txt"
                                        << "20240305143007.txt.times";
    QTest::newRow("a transcript of another name") << "访谈 第一段.TXT"
                                                  << "访谈 第一段.TXT.times";
    const QString longName = QString(83, QChar(u'长')) + QStringLiteral(".txt"); // 253 bytes
    // 83 characters of three UTF-8 bytes each make 249 bytes; ".txt" is replaced rather than
    // extended, giving 249 + 6 = 255 bytes, checked against kLongestFileName below.
    QTest::newRow("a long name is cut to fit")
        << longName << QString(83, QChar(u'长')) + QStringLiteral(".times");
}

void TimingRulesTest::timesFileNames() {
    QFETCH(QString, transcript);
    QFETCH(QString, times);
    const QString name = timesFileName(transcript);
    QCOMPARE(name, times);
    QVERIFY(name.toUtf8().size() <= kLongestFileName);
    // Neither a transcript, nor a save's leftover, nor listed; nor is the temporary file of its write.
    for (const QString& each : {name, name + QStringLiteral(".AbCdEf")}) {
        QVERIFY(!isTranscriptFileName(each));
        QVERIFY(!isLeftoverOfASave(each));
        QVERIFY(!each.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive));
    }
    // Only the name changes; the folder stays the transcript's.
    QCOMPARE(timesFilePath(QStringLiteral("/录音/访谈/") + transcript),
             QStringLiteral("/录音/访谈/") + times);
}

// Written beside transcripts as the program writes its files, the times file is never listed as one
// and never cleaned away as a leftover.
void TimingRulesTest::timesFileBesideTranscripts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("访谈 录音"));
    QVERIFY(QDir().mkpath(folder));
    const QString transcript = QDir(folder).filePath(QStringLiteral("20240305143007.txt"));
    writeTranscriptFile(transcript, encodeTranscript(QStringLiteral("你好")));
    const FileWrite written =
        replaceWithFile(timesFilePath(transcript), timesFileBytes("你好", TextTimes(2), {}));
    QVERIFY(written.ok());
    QCOMPARE(transcriptNamesIn(folder), QStringList{"20240305143007.txt"});
    // A cut-off a day ahead leaves no file young enough to be spared by age, so only its name
    // keeps the times file from being removed.
    QCOMPARE(removeLeftoversOfSaves(folder, QDateTime::currentDateTime().addDays(1)), 0);
    // Hidden files are listed too, so no temporary file of the write was left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"20240305143007.txt", "20240305143007.txt.times"}));
}

void TimingRulesTest::timesFileLayout() {
    // FNV-1a 64 of "a" as UTF-16 (61 00), and of nothing: the algorithm's offset.
    TextTimes times(timesOf("d100 d50"));
    const QByteArray bytes = timesFileBytes(QStringLiteral("a\n"), times, 4500);
    // A header, the checked line, then each line's hash and times; 'a' and its break take d100 and
    // 50 - 100 = -50, and the empty last line has a hash and no times.
    const QByteArray body = "TAVRILO-TIMES 1\nchecked 4500\n089be207b544f1e4 d100 d-50\ncbf29ce484222325\n";
    QCOMPARE(bytes, withEnd(body));

    const QByteArray runs =
        timesFileBytes(QStringLiteral("甲乙丙丁戊己"), TextTimes(timesOf("- - d1200 d1215 d1215 t1175")), {});
    // Two untimed characters become "2n"; d1200 follows; "2d15" adds one change of 15 for the two
    // sharing d1215; the typed time is 1175 - 1215 = -40.
    QVERIFY2(runs.contains(" 2n d1200 2d15 t-40\nend "), runs.constData());
    // With no furthest place the file says "checked none".
    QVERIFY(runs.startsWith("TAVRILO-TIMES 1\nchecked none\n"));
}

void TimingRulesTest::timesFileRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("checked"); // -1: none

    // Each line starts with a 10-character untimed mark.
    QTest::newRow("a draft with marks and breaks")
        << QStringLiteral("-00:00:01-你好。\n-00:00:03-世界") << "-*10 d100 d120 - - -*10 d300 d310" << 310;
    QTest::newRow("typed times on a line's break") << QStringLiteral("甲\n乙\n") << "t5 t6 t7 t8" << -1;
    QTest::newRow("no times at all") << QStringLiteral("甲\n\n乙") << "-*4" << 0;
    // Identical lines each get their own times back.
    QTest::newRow("the same line twice, each its own times")
        << QStringLiteral("嗯。\n嗯。") << "d1 - - d900 -" << -1;
    QTest::newRow("an empty text") << QString() << "" << -1;
    // A lone high surrogate, a break and a surrogate pair, each code unit counting as one
    // character.
    QTest::newRow("lone halves of a pair and a pair")
        << QString(QChar(0xD800)) + QStringLiteral("\n😀") << "t1 - d2 d2" << -1;
    // The largest time followed by a fall to 0 must survive the differences written between them.
    QTest::newRow("times far apart, later and earlier")
        << QStringLiteral("一二三") << "d" + QString::number(kLatestCentis) + " d0 t17" << int(kLatestCentis);
}

void TimingRulesTest::timesFileRoundTrip() {
    QFETCH(QString, text);
    QFETCH(QString, times);
    QFETCH(int, checked);
    const TextTimes kept(timesOf(times));
    // The notation must cover the text exactly.
    QCOMPARE(kept.size(), text.size());
    const std::optional<Centis> furthest = checked < 0 ? std::nullopt : std::optional<Centis>(checked);
    const TimesRead read = readTimesFile(timesFileBytes(text, kept, furthest), text);
    QCOMPARE(read.problem, TimesFileProblem::None);
    QCOMPARE(notationOf(read.times), notationOf(kept));
    QCOMPARE(read.checked, furthest);
    QCOMPARE(read.linesLost, qsizetype(0));
}

void TimingRulesTest::changedOutside_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("lost");

    // Three lines of two characters with two breaks, eight characters in all.
    const QString text = QStringLiteral("甲甲\n乙乙\n丙丙");
    const QString times = QStringLiteral("d1 d2 - d3 d4 - d5 d6");
    QTest::newRow("unchanged") << text << times << text << times << 3 << 0;
    // The changed middle line loses its times along with its break's; the lines around it keep
    // theirs.
    QTest::newRow("a word changed: only its line loses its times")
        << text << times << QStringLiteral("甲甲\n乙丁\n丙丙") << "d1 d2 - - - - d5 d6" << 2 << 1;
    // The new line and its break get no times; the other lines keep theirs at their new positions.
    QTest::newRow("a line inserted") << text << times << QStringLiteral("甲甲\n新\n乙乙\n丙丙")
                                     << "d1 d2 - - - d3 d4 - d5 d6" << 3 << 0;
    QTest::newRow("a line removed") << text << times << QStringLiteral("甲甲\n丙丙") << "d1 d2 - d5 d6" << 2
                                    << 1;
    // The appended copy matches no line that is still free, so it and its break get none.
    QTest::newRow("a line duplicated: the copy has none")
        << text << times << QStringLiteral("甲甲\n乙乙\n丙丙\n乙乙") << "d1 d2 - d3 d4 - d5 d6 - - -" << 3
        << 0;
    // The first line and the old second, now last, keep their times; the old last line, now
    // second, loses its own.
    QTest::newRow("two lines swapped: one keeps its own, never the other's")
        << text << times << QStringLiteral("甲甲\n丙丙\n乙乙") << "d1 d2 - - - - d3 d4" << 2 << 1;
    // The middle repeat's d3 goes, and the other lines keep theirs in order.
    QTest::newRow("a repeated line removed: the others keep theirs in order")
        << QStringLiteral("嗯\n甲\n嗯\n乙\n嗯") << "d1 - d2 - d3 - d4 - d5"
        << QStringLiteral("嗯\n甲\n乙\n嗯") << "d1 - d2 - d4 - d5" << 4 << 1;
    // The added break gets no time.
    QTest::newRow("a break added at the end")
        << text << times << text + QStringLiteral("\n") << times + QStringLiteral(" -") << 3 << 0;
    // The second line keeps d3 and counts as kept, but the time of its removed break goes.
    QTest::newRow("the last break taken away: its line keeps the rest")
        << QStringLiteral("甲\n乙\n") << "d1 t2 d3 t4" << QStringLiteral("甲\n乙") << "d1 t2 d3" << 2 << 0;
    // The lone surrogates differ by code unit; only one line lines up, so the result is one kept
    // and one lost.
    QTest::newRow("lone halves of pairs are told apart")
        << QString(QChar(0xDE00)) + QStringLiteral("\n") + QChar(0xD83D) << "d1 - d2"
        << QString(QChar(0xD83D)) + QStringLiteral("\n") + QChar(0xDE00) << "- - d1" << 1 << 1;
    // No line is alike: five untimed characters, all three lines lost.
    QTest::newRow("another text altogether")
        << text << times << QStringLiteral("别的\n文字") << "-*5" << 0 << 3;
    QTest::newRow("emptied") << text << times << QString() << "" << 0 << 3;
}

void TimingRulesTest::changedOutside() {
    QFETCH(QString, text);
    QFETCH(QString, times);
    QFETCH(QString, changed);
    QFETCH(QString, expected);
    QFETCH(int, kept);
    QFETCH(int, lost);
    const QByteArray bytes = timesFileBytes(text, TextTimes(timesOf(times)), {});
    // Read over the changed text, so times follow matched lines rather than positions.
    const TimesRead read = readTimesFile(bytes, changed);
    QCOMPARE(read.problem, TimesFileProblem::None);
    QCOMPARE(read.times.size(), changed.size());
    QCOMPARE(notationOf(read.times), canonical(expected));
    QCOMPARE(read.linesKept, qsizetype(kept));
    QCOMPARE(read.linesLost, qsizetype(lost));
}

void TimingRulesTest::lineMatching_data() {
    QTest::addColumn<QString>("before"); // a letter a line
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("matched"); // for each line of after: its line in before, or "-"

    QTest::newRow("the same") << "abc"
                              << "abc"
                              << "0 1 2";
    QTest::newRow("one changed in the middle") << "abcde"
                                               << "abxde"
                                               << "0 1 - 3 4";
    QTest::newRow("inserted and removed") << "abcdef"
                                          << "xabdefy"
                                          << "- 0 1 3 4 5 -";
    // Only one order can be kept; the five lines that moved together win over the one that went to
    // the end.
    QTest::newRow("moved: the longer order wins") << "abcdef"
                                                  << "bcdefa"
                                                  << "1 2 3 4 5 -";
    // The second "ax" pair is the one taken as removed; the rest match in order.
    QTest::newRow("a repeated line cut from the middle") << "axaxbxa"
                                                         << "axbxa"
                                                         << "0 1 4 5 6";
    // Repeated lines that change order are all left unmatched here.
    QTest::newRow("repeated lines that moved stay unmatched") << "abab"
                                                              << "baba"
                                                              << "- - - -";
    QTest::newRow("nothing alike") << "abc"
                                   << "xyz"
                                   << "- - -";
    QTest::newRow("nothing before") << ""
                                    << "ab"
                                    << "- -";
}

void TimingRulesTest::lineMatching() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, matched);
    // A character's code stands in for a line's hash, so equal letters are equal lines.
    const auto hashes = [](const QString& lines) {
        std::vector<quint64> each;
        for (const QChar c : lines)
            each.push_back(c.unicode());
        return each;
    };
    QStringList found;
    for (const qsizetype line : matchedLines(hashes(before), hashes(after)))
        found << (line < 0 ? QStringLiteral("-") : QString::number(line));
    QCOMPARE(found.join(QLatin1Char(' ')), matched);
}

void TimingRulesTest::problemFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TimesFileProblem>("problem");

    const QString text = QStringLiteral("a\n");
    // The same file as in timesFileLayout; the rows below each alter it.
    const QByteArray good = timesFileBytes(text, TextTimes(timesOf("d100 d50")), 4500);
    const QByteArray body = "TAVRILO-TIMES 1\nchecked 4500\n089be207b544f1e4 d100 d-50\ncbf29ce484222325\n";
    QCOMPARE(good, withEnd(body)); // what the rows below change

    QTest::newRow("empty") << QByteArray() << TimesFileProblem::Foreign;
    QTest::newRow("a transcript") << QByteArray("\xC4\xE3\xBA\xC3") << TimesFileProblem::Foreign;
    // A higher version with a valid end is newer, not damaged.
    QTest::newRow("a later version") << withEnd("TAVRILO-TIMES 2\nwhatever comes\n")
                                     << TimesFileProblem::Newer;
    QTest::newRow("no version") << withEnd("TAVRILO-TIMES x\n") << TimesFileProblem::Damaged;
    // Cutting 10 bytes off the end breaks the end line.
    QTest::newRow("cut short") << good.left(good.size() - 10) << TimesFileProblem::Damaged;
    QTest::newRow("cut before its end line") << body << TimesFileProblem::Damaged;
    // One changed digit no longer matches the hashes.
    QTest::newRow("a byte changed") << QByteArray(good).replace("d100", "d101") << TimesFileProblem::Damaged;
    QTest::newRow("bytes after its end") << good + "x" << TimesFileProblem::Damaged;
    // CRLF line ends with a newly computed, valid end hash still count as damage; only '\n' ends a
    // line.
    QTest::newRow("line ends of another system")
        << withEnd(QByteArray(body).replace("\n", "\r\n")) << TimesFileProblem::Damaged;
    // Alters the body and gives it a valid end line, so only the change itself is tested.
    const auto changed = [&](const char* from, const char* to) {
        return withEnd(QByteArray(body).replace(from, to));
    };
    QTest::newRow("a run of another kind") << changed(" d-50", " x5") << TimesFileProblem::Damaged;
    // A count of one must be left out.
    QTest::newRow("a count of one written") << changed(" d-50", " 1d-50") << TimesFileProblem::Damaged;
    // 100 - 150 = -50 lies before the start.
    QTest::newRow("a time before the start") << changed(" d-50", " d-150") << TimesFileProblem::Damaged;
    QTest::newRow("a time past the latest") << changed(" d100", " d360000000") << TimesFileProblem::Damaged;
    QTest::newRow("a number too long") << changed(" d100", " d1000000000000") << TimesFileProblem::Damaged;
    QTest::newRow("a time missing") << changed(" d-50", " d") << TimesFileProblem::Damaged;
    // Two blanks between runs count as damage.
    QTest::newRow("two blanks") << changed(" d-50", "  d-50") << TimesFileProblem::Damaged;
    // The same hash value in capitals counts as damage.
    QTest::newRow("a hash in capitals")
        << changed("089be207b544f1e4", "080FD4F4613B510E") << TimesFileProblem::Damaged;
    QTest::newRow("a hash cut short") << changed("cbf29ce484222325", "cbf29") << TimesFileProblem::Damaged;
    QTest::newRow("no checked line") << changed("checked 4500\n", "") << TimesFileProblem::Damaged;
    QTest::newRow("checked past the latest") << changed("4500", "99999999999") << TimesFileProblem::Damaged;
    // Two runs of 2000000000 untimed characters claim four billion characters.
    QTest::newRow("more characters than any text")
        << changed(" d-50", " 2000000000n 2000000000n") << TimesFileProblem::Damaged;
}

void TimingRulesTest::problemFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(TimesFileProblem, problem);
    const QString text = QStringLiteral("a\n");
    const TimesRead read = readTimesFile(bytes, text);
    QCOMPARE(read.problem, problem);
    // Whatever the problem, the result is as long as the text, has no times and no checked place,
    // and comes with a note.
    QCOMPARE(read.times.size(), text.size());
    QCOMPARE(read.times.timedCount(), qsizetype(0));
    QCOMPARE(read.checked, std::optional<Centis>());
    QVERIFY(!timesFileNote(problem).isEmpty());
}

void TimingRulesTest::subtitleCues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("times");
    QTest::addColumn<qint64>("recordingMs");
    QTest::addColumn<QString>("cues");

    // One cue per sentence, and the mark is left out of the text; d100 starts at 1000 ms and lasts
    // a second to 2000, before the next cue at 3000.
    QTest::newRow("a cue a sentence, marks left out, each until the next or a second")
        << QStringLiteral("-00:00:01-你好。再见。") << "-*10 d100 d120 - d300 d320 -" << qint64(0)
        << "1000-2000 你好。 | 3000-4000 再见。 (past 0)";
    // The last time of 2.2 s plus half a second ends the cue at 2700 ms.
    QTest::newRow("a long last word: half a second after it")
        << QStringLiteral("一二三四") << "d100 d140 d180 d220" << qint64(0) << "1000-2700 一二三四 (past 0)";
    // A break ends a cue as a full stop does.
    QTest::newRow("a line is a cue's end too") << QStringLiteral("你好\n再见") << "d100 d110 - d500 d510"
                                               << qint64(0) << "1000-2000 你好 | 5000-6000 再见 (past 0)";
    // The closing quote after the full stop stays in the first cue, which ends at 400, where the
    // next begins.
    QTest::newRow("the quote closing a sentence stays with it")
        << QStringLiteral("他说：“好。”然后") << "d0 d10 - - d20 - - d40 d50" << qint64(0)
        << "0-400 他说：“好。” | 400-1400 然后 (past 0)";
    // 0 to 8 s passes 7 s, so the cut comes after the comma: 4.0 + 0.5 s ends the first cue, and
    // the second runs 5000 to 8000 + 500.
    QTest::newRow("over 7 s: cut at the last pause")
        << QStringLiteral("一二三四五，六七八九") << "d0 d100 d200 d300 d400 - d500 d600 d700 d800"
        << qint64(0) << "0-4500 一二三四五， | 5000-8500 六七八九 (past 0)";
    // With no pause, the cut comes at the character that passes 7 s: 0-6500, then 8000-9000.
    QTest::newRow("over 7 s with no pause: cut where it passes")
        << QStringLiteral("一二三") << "d0 d600 d800" << qint64(0) << "0-6500 一二 | 8000-9000 三 (past 0)";
    // 30 + 1 + 20 = 51 characters pass 42, so the cut comes after the comma.
    QTest::newRow("42 characters at most, cut at the last pause")
        << QString(30, QChar(u'甲')) + QStringLiteral("，") + QString(20, QChar(u'乙'))
        << QStringLiteral("d100*30 - d200*20") << qint64(0)
        << QStringLiteral("1000-2000 ") + QString(30, QChar(u'甲')) + QStringLiteral("， | 2000-3000 ") +
               QString(20, QChar(u'乙')) + QStringLiteral(" (past 0)");
    // Fifty characters with no pause split 42 and 8, both starting at 1000 ms.
    QTest::newRow("42 characters with no pause")
        << QString(50, QChar(u'甲')) << QStringLiteral("d100*50") << qint64(0)
        << QStringLiteral("1000-2000 ") + QString(42, QChar(u'甲')) + QStringLiteral(" | 1000-2000 ") +
               QString(8, QChar(u'甲')) + QStringLiteral(" (past 0)");
    // Typed lines join the cue before them, and their t times set no cue time.
    QTest::newRow("typed words join the cue before them, typed times unused")
        << QStringLiteral("你好。\n我补的。\n再见。") << "d100 d110 - - t200 t210 t220 - - d500 d510 -"
        << qint64(0) << "1000-2000 你好。\n我补的。 | 5000-6000 再见。 (past 0)";
    QTest::newRow("untimed words before the first join it")
        << QStringLiteral("标题\n你好") << "- - - d100 d110" << qint64(0) << "1000-2000 标题\n你好 (past 0)";
    // Cues come in order of time: d100 comes before d500 though it is written later.
    QTest::newRow("a correction far from its place is put in order of time")
        << QStringLiteral("乙。甲。") << "d500 - d100 -" << qint64(0)
        << "1000-2000 甲。 | 5000-6000 乙。 (past 0)";
    // A 3500 ms recording shortens the second cue's end from 4000 to 3500.
    QTest::newRow("with the recording's length: none past it")
        << QStringLiteral("你好。再见。") << "d100 d120 - d300 d320 -" << qint64(3500)
        << "1000-2000 你好。 | 3000-3500 再见。 (past 0)";
    // A cue starting at the 3000 ms end is left out and counted past the end.
    QTest::newRow("starting at the recording's end: left out and counted")
        << QStringLiteral("你好。再见。") << "d100 d120 - d300 d320 -" << qint64(3000)
        << "1000-2000 你好。 (past 1)";
    // Typed times only: no cues.
    QTest::newRow("no draft: no cues") << QStringLiteral("打的字") << "t1 t2 t3" << qint64(0) << " (past 0)";
    QTest::newRow("control characters dropped, blanks trimmed")
        << QStringLiteral(" 你\x01好 ") << "- d100 - d110 -" << qint64(0) << "1000-2000 你好 (past 0)";
}

void TimingRulesTest::subtitleCues() {
    QFETCH(QString, text);
    QFETCH(QString, times);
    QFETCH(qint64, recordingMs);
    QFETCH(QString, cues);
    const TextTimes timed(timesOf(times));
    QCOMPARE(timed.size(), text.size());
    QCOMPARE(cuesText(timedSubtitleCues(text, timed, recordingMs)), cues);
}

void TimingRulesTest::checkedPlace_data() {
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("checked"); // -1: none
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("after");

    // 0-9 untimed, 10 d100, 11 d120, 12 untimed, 13 t900, 14 d150, 15 untimed, 16 d90.
    const QString text = QStringLiteral("-*10 d100 d120 - t900 d150 - d90");
    // The place is the draft time at or before the position, here d120 at 11.
    QTest::newRow("the first place") << text << -1 << 11 << 120;
    QTest::newRow("further on") << text << 120 << 14 << 150;
    // At 13 the typed t900 is passed over for d120 at 11.
    QTest::newRow("a typed character: the draft's before it") << text << -1 << 13 << 120;
    // The result is the later of the old place and the new one, so d100 at 10 leaves 150.
    QTest::newRow("never back") << text << 150 << 10 << 150;
    // d90 at 16 is earlier in the recording than 120, so 120 stays.
    QTest::newRow("a correction placed earlier in the recording") << text << 120 << 16 << 120;
    // Nothing timed up to 5 and nothing checked before, so there is no place.
    QTest::newRow("before the draft: nothing yet") << text << -1 << 5 << -1;
    QTest::newRow("a text typed without a draft") << "t5 t6 t7" << -1 << 2 << -1;
}

void TimingRulesTest::checkedPlace() {
    QFETCH(QString, times);
    QFETCH(int, checked);
    QFETCH(int, position);
    QFETCH(int, after);
    const std::optional<Centis> before = checked < 0 ? std::nullopt : std::optional<Centis>(checked);
    QCOMPARE(checkedAfter(before, TextTimes(timesOf(times)), position).value_or(-1), after);
}

void TimingRulesTest::checkedNotes_data() {
    QTest::addColumn<int>("checked");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("note");

    // 75000 centiseconds is 750 s, or 00:12:30, and 750 / 3600 is 20.8%, shown as 21%.
    QTest::newRow("twelve and a half minutes of an hour")
        << 75000 << 3600.0 << QStringLiteral("已校对至 00:12:30 / 01:00:00（21%）");
    // 5999 centiseconds, 59.99 s, shows as 00:00:59, so seconds are cut rather than rounded; 59.99
    // / 600.5 is about 9.99%, shown as 10%.
    QTest::newRow("under an hour") << 5999 << 600.5 << QStringLiteral("已校对至 00:00:59 / 00:10:00（10%）");
    // 3599.5 s of 3600 is over 99.98%, yet the note shows 99%.
    QTest::newRow("100% only at the end")
        << 359950 << 3600.0 << QStringLiteral("已校对至 00:59:59 / 01:00:00（99%）");
    // With nothing checked, or a length of 0, there is no note.
    QTest::newRow("nothing checked") << -1 << 3600.0 << QString();
    QTest::newRow("no length") << 100 << 0.0 << QString();
}

void TimingRulesTest::checkedNotes() {
    QFETCH(int, checked);
    QFETCH(double, length);
    QFETCH(QString, note);
    QCOMPARE(checkedNote(checked < 0 ? std::nullopt : std::optional<Centis>(checked), length), note);
}

// No application object is made; these checks use no widgets.
QTEST_APPLESS_MAIN(TimingRulesTest)
#include "timing_rules_test.moc"
