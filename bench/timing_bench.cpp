// The times of the text over a 10 MB transcript (5,000,000 characters, 10 MB in GB18030): their
// memory, against what run-length runs of the same times would take; a key typed into a 1000 KB
// paragraph (the time it takes and its edit of the times); the characters that follow the voice and
// the time to play from; writing and reading the times file.
// Run it from the build folder: bench/timing_bench
#include "bench_util.h"
#include "timing/text_times.h"
#include "timing/times_file.h"
#include "timing/typed_times.h"

#include <QRandomGenerator>
#include <QString>

#include <cstdio>

namespace {

constexpr qsizetype kCharacters = 5'000'000;
constexpr qsizetype kParagraph = 500'000; // 1000 KB in GB18030

// A recognised draft: paragraphs of about 200 characters after their time mark, and one paragraph of
// 1000 KB in the middle; a token of one or two characters every 0.25 s, punctuation without a time.
struct Draft {
    QString text;
    std::vector<CharTime> times;
    qsizetype longParagraph = 0; // where the 1000 KB paragraph starts
};

Draft draftOf(qsizetype characters) {
    const QString sentence = QStringLiteral("各位代表今天我们讨论的是关于城市交通规划的几个主要问题，");
    Draft draft;
    draft.text.reserve(characters);
    draft.times.reserve(size_t(characters));
    Centis centis = 0;
    const auto add = [&](QChar c, bool timed) {
        draft.text += c;
        draft.times.push_back(timed ? CharTime::draft(centis) : CharTime::none());
    };
    qsizetype inParagraph = 0;
    qsizetype paragraphLength = 200;
    while (draft.text.size() < characters) {
        if (inParagraph == 0) {
            for (const QChar c : QStringLiteral("-00:00:00-"))
                add(c, false);
        }
        const QChar c = sentence[draft.text.size() % sentence.size()];
        const bool punctuation = c == QChar(u'，');
        // A token of one or two characters; the hundredths run on so that 10 MB fit 100 hours.
        if (!punctuation && draft.text.size() % 3 != 1)
            ++centis;
        add(c, !punctuation);
        if (++inParagraph >= paragraphLength) {
            add(QLatin1Char('\n'), false);
            inParagraph = 0;
            const bool longOne = draft.longParagraph == 0 && draft.text.size() > characters / 2;
            if (longOne)
                draft.longParagraph = draft.text.size();
            paragraphLength = longOne ? kParagraph : 200;
        }
    }
    return draft;
}

// Run-length runs of equal times: a 32-bit length and a 32-bit time each.
qsizetype runBytes(const std::vector<CharTime>& times) {
    qsizetype runs = 0;
    for (size_t i = 0; i < times.size(); ++i)
        runs += i == 0 || !(times[i] == times[i - 1]);
    return runs * 8;
}

void memory(const char* name, const std::vector<CharTime>& times) {
    const TextTimes kept(times);
    TextTimes edited = kept;
    edited.replace(edited.size() / 2, 0, 1, CharTime::typed(5)); // the room the first edit makes
    std::printf("%-48s %7.1f MB (%.2f bytes a character), %7.1f MB after an edit; as runs: %7.1f MB\n", name,
                kept.memoryBytes() / 1e6, double(kept.memoryBytes()) / double(times.size()),
                edited.memoryBytes() / 1e6, runBytes(times) / 1e6);
}

} // namespace

int main() {
    const Draft draft = draftOf(kCharacters);
    std::printf("-- a draft of %.1f MB (GB18030), %lld characters, a 1000 KB paragraph at %lld\n",
                draft.text.size() * 2 / 1e6, qlonglong(draft.text.size()), qlonglong(draft.longParagraph));

    std::printf("-- memory\n");
    std::printf("%-48s %7.1f MB\n", "the text itself (UTF-16)", draft.text.size() * 2 / 1e6);
    memory("the times of the draft", draft.times);
    std::vector<CharTime> typed(static_cast<size_t>(kCharacters));
    for (size_t i = 0; i < typed.size(); ++i)
        typed[i] = CharTime::typed(Centis(i * 4)); // a character every 0.04 s, each its own time
    memory("the times of a typed text", typed);
    std::printf("%-48s %7.1f MB\n", "the times of a text without times",
                TextTimes(kCharacters).memoryBytes() / 1e6);

    std::printf("-- a key typed in the middle of the 1000 KB paragraph\n");
    TextTimes times(draft.times);
    qsizetype caret = draft.longParagraph + kParagraph / 2;
    const qsizetype lineStart = draft.longParagraph;
    const CharTime typing = typingTime(Listening::Playing, 3600, kDefaultTypingLagSeconds);
    printFigures("the first key (the room moved there)", timeRuns(1, [&] {
                     times.replace(caret, 0, 1, typedCharacterTime(times, caret, 0, lineStart, typing));
                     ++caret;
                 }));
    printFigures("a key typed on", timeRuns(1001, [&] {
                     times.replace(caret, 0, 1, typedCharacterTime(times, caret, 0, lineStart, typing));
                     ++caret;
                 }));
    printFigures("Backspace", timeRuns(1001, [&] {
                     --caret;
                     times.replace(caret, 1, 0, CharTime::none());
                 }));
    // The caret jumps between two places a paragraph apart, a key at each.
    qsizetype other = draft.longParagraph + 10;
    printFigures("a key after the caret jumped 250,000 characters", timeRuns(21, [&] {
                     std::swap(caret, other);
                     times.replace(caret, 0, 1, typedCharacterTime(times, caret, 0, lineStart, typing));
                 }));
    // After a 1000 KB paste without times, typing at its end looks back through it for a draft's character.
    TextTimes pasted(draft.times);
    pasted.replace(lineStart, kParagraph, kParagraph, CharTime::none());
    qsizetype end = lineStart + kParagraph;
    printFigures("a key at the end of a 1000 KB untimed paragraph", timeRuns(1001, [&] {
                     pasted.replace(end, 0, 1, typedCharacterTime(pasted, end, 0, lineStart, typing));
                     ++end;
                 }));

    std::printf("-- playing: the characters of the last 0.3 s, and the time to play from\n");
    QRandomGenerator random(7);
    const Centis latest = draft.times.back().has() ? draft.times.back().centis : kLatestCentis;
    qsizetype highlighted = 0;
    printFigures("the characters that follow the voice (draft)", timeRuns(2001, [&] {
                     highlighted +=
                         qsizetype(times.following(Centis(random.bounded(latest)), FollowMode::Draft).size());
                 }));
    printFigures("the characters that follow the voice (every)", timeRuns(2001, [&] {
                     highlighted +=
                         qsizetype(times.following(Centis(random.bounded(latest)), FollowMode::Every).size());
                 }));
    printFigures("the time to play from (Ctrl+click)", timeRuns(2001, [&] {
                     highlighted += times.timeAtOrBefore(random.bounded(int(times.size()))).has_value();
                 }));
    printFigures("the time to play from, after 1000 KB untimed",
                 timeRuns(11, [&] { highlighted += pasted.timeAtOrBefore(end - 1, true).has_value(); }));
    std::printf("%-48s %lld\n", "(ranges found, so that nothing is left out)", qlonglong(highlighted));

    std::printf("-- the times file\n");
    const TextTimes saved(draft.times);
    QByteArray bytes;
    printFigures("written", timeRuns(5, [&] { bytes = timesFileBytes(draft.text, saved, 45000); }));
    std::printf("%-48s %7.1f MB\n", "its size", bytes.size() / 1e6);
    qsizetype kept = 0;
    printFigures("read against its transcript",
                 timeRuns(5, [&] { kept += readTimesFile(bytes, draft.text).linesKept; }));
    QString changed = draft.text;
    changed.insert(draft.text.size() / 3, QStringLiteral("别处改的"));
    changed.insert(10, QStringLiteral("\n新的一行\n"));
    printFigures("read against it changed in another program",
                 timeRuns(5, [&] { kept += readTimesFile(bytes, changed).linesKept; }));
    std::printf("%-48s %lld\n", "(lines kept, so that nothing is left out)", qlonglong(kept));
    return 0;
}
