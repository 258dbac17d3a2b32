#include "recognition/speaker_turns.h"

#include "tools/phrases.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr int kOwnLabels = 2; // the typist's speaker phrases taken, in order

double distance(const SpeakerTurn& turn, double seconds) {
    return seconds < turn.start ? turn.start - seconds : seconds > turn.end ? seconds - turn.end : 0;
}

} // namespace

QString speakerLabel(int order, const QStringList& phrases) {
    QStringList own;
    for (const QString& phrase : phrases)
        if (isSpeakerLabel(phrase) && own.size() < kOwnLabels)
            own << phrase;
    if (order < own.size())
        return own[order];
    return QStringLiteral("说话人%1：").arg(order + 1);
}

int speakerAt(const std::vector<SpeakerTurn>& turns, double seconds) {
    int speaker = -1;
    double longest = -1;
    double nearest = std::numeric_limits<double>::infinity();
    for (const SpeakerTurn& turn : turns) {
        const double away = distance(turn, seconds);
        const double length = turn.end - turn.start;
        if (away < nearest || (away == 0 && nearest == 0 && length > longest)) {
            nearest = away;
            longest = length;
            speaker = turn.speaker;
        }
    }
    return speaker;
}

int speakerDuring(const std::vector<SpeakerTurn>& turns, double start, double end) {
    std::map<int, double> heard;
    for (const SpeakerTurn& turn : turns)
        heard[turn.speaker] += std::max(0.0, std::min(end, turn.end) - std::max(start, turn.start));
    int speaker = -1;
    double most = 0;
    for (const auto& [who, seconds] : heard)
        if (seconds > most) {
            most = seconds;
            speaker = who;
        }
    return speaker >= 0 ? speaker : speakerAt(turns, (start + end) / 2);
}

std::vector<SpokenPiece> piecesAtTurns(const HeardSegment& heard, double end,
                                       const std::vector<SpeakerTurn>& turns) {
    const RecognisedSegment& segment = heard.segment;
    std::vector<CharTime> times = recognisedTimes(segment.start, segment.text, heard.tokens);
    const bool timed = !heard.tokens.empty() && std::any_of(times.begin(), times.end(),
                                                            [](const CharTime& time) { return time.has(); });
    if (!timed)
        return {
            {segment, std::move(times), speakerDuring(turns, segment.start, std::max(end, segment.start))}};
    // Each character's speaker; those without a time go with the character before them.
    std::vector<int> speakers(times.size(), -1);
    int current = -1;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i].has())
            current = speakerAt(turns, double(times[i].centis) / 100);
        speakers[i] = current;
    }
    const auto firstTimed =
        std::find_if(speakers.begin(), speakers.end(), [](int speaker) { return speaker >= 0; });
    std::fill(speakers.begin(), firstTimed, firstTimed != speakers.end() ? *firstTimed : -1);

    std::vector<SpokenPiece> pieces;
    size_t from = 0;
    for (size_t i = 1; i <= speakers.size(); ++i) {
        if (i < speakers.size() && speakers[i] == speakers[from])
            continue;
        SpokenPiece piece;
        piece.speaker = speakers[from];
        piece.segment.text = segment.text.mid(qsizetype(from), qsizetype(i - from));
        piece.times.assign(times.begin() + qsizetype(from), times.begin() + qsizetype(i));
        piece.segment.start = segment.start;
        if (from > 0)
            for (const CharTime& time : piece.times)
                if (time.has()) {
                    piece.segment.start = double(time.centis) / 100;
                    break;
                }
        pieces.push_back(std::move(piece));
        from = i;
    }
    if (pieces.empty()) // a segment without words
        pieces.push_back({segment, std::move(times), speakerDuring(turns, segment.start, end)});
    return pieces;
}

SpeakerDraft speakerDraft(const std::vector<HeardSegment>& heard, const std::vector<SpeakerTurn>& turns,
                          const QStringList& phrases, double longest) {
    SpeakerDraft draft;
    QHash<int, int> order; // the library's speaker → the order in which it was first heard
    for (size_t i = 0; i < heard.size(); ++i) {
        const double start = heard[i].segment.start;
        const double end =
            std::min(i + 1 < heard.size() ? heard[i + 1].segment.start : start + longest, start + longest);
        for (const SpokenPiece& piece : piecesAtTurns(heard[i], end, turns)) {
            const QString& text = piece.segment.text;
            const QString words = text.trimmed();
            if (words.isEmpty())
                continue;
            QString label;
            if (piece.speaker >= 0) {
                if (!order.contains(piece.speaker))
                    order.insert(piece.speaker, int(order.size()));
                label = speakerLabel(order.value(piece.speaker), phrases);
            }
            const QString paragraph = draftParagraph({piece.segment.start, label + words});
            qsizetype leading = 0;
            while (leading < text.size() && text[leading].isSpace())
                ++leading;
            std::vector<CharTime> times(size_t(paragraph.size() - words.size()));
            times.insert(times.end(), piece.times.begin() + leading,
                         piece.times.begin() + leading + words.size());
            draft.paragraphs << paragraph;
            draft.times.push_back(std::move(times));
        }
    }
    return draft;
}

QString findingSpeakersText(double share) {
    return QStringLiteral("区分说话人 %1%")
        .arg(int(std::clamp(std::isfinite(share) ? share : 0.0, 0.0, 1.0) * 100));
}
