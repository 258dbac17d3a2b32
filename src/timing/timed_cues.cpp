/*
 * Cuts each line of a text into subtitle cues by its characters' draft times. One pass gathers the
 * kept characters, with their draft times, into a growing cue. That cue is closed into a Piece at
 * a line's end, after a sentence's end, or at its last pause when it grows too long in characters
 * or time. Untimed pieces then join a timed neighbour. The timed pieces, ordered by first time,
 * become cues whose ends are bounded by the next later start and the recording's length.
 */
#include "timing/timed_cues.h"

#include "transcripts/text_codec.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A last draft time of 14.50 s gives an end of 15.00 s, unless kShortestCueMs, the next cue or the
// recording's length changes it.
constexpr qint64 kLastWordMs = 500;
constexpr qint64 kShortestCueMs = 1000;

// An ASCII point counts only at the text's end or before a blank, so 3.5 is not cut.
bool isSentenceEnd(QStringView text, qsizetype at) {
    switch (text[at].unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'…':
    case u'!':
    case u'?':
        return true;
    case u'.':
        // Not the point inside a number or a name.
        return at + 1 == text.size() || text[at + 1].isSpace();
    default:
        return false;
    }
}

bool isCloser(QChar c) {
    switch (c.unicode()) {
    case u'”':
    case u'’':
    case u'」':
    case u'』':
    case u'）':
    case u'》':
    case u'】':
    case u')':
    case u'"':
    case u'\'':
        return true;
    default:
        return false;
    }
}

bool isPause(QChar c) {
    switch (c.unicode()) {
    case u'，':
    case u'、':
    case u'；':
    case u'：':
    case u',':
    case u';':
    case u':':
        return true;
    default:
        return c.isSpace();
    }
}

// C0 controls other than tab, DEL, and the C1 controls; '\n' never reaches here, as the main loop
// takes it first.
bool isDropped(QChar c) {
    const char16_t code = c.unicode();
    return (code < 0x20 && code != u'\t') || (code >= 0x7f && code <= 0x9f);
}

struct Entry {
    QChar c;
    Centis centis; // negative: no draft time
};

struct Piece {
    QString text;
    Centis first = -1;
    Centis last = -1;
    qsizetype line = 0;
};

// Characters as a subtitle counts them: a surrogate pair is one, blanks none.
qsizetype countOf(const std::vector<Entry>& entries) {
    return std::count_if(entries.begin(), entries.end(),
                         [](const Entry& e) { return !e.c.isLowSurrogate() && !e.c.isSpace(); });
}

Piece pieceOf(std::vector<Entry>::const_iterator from, std::vector<Entry>::const_iterator to,
              qsizetype line) {
    Piece piece;
    piece.line = line;
    for (auto e = from; e != to; ++e) {
        piece.text += e->c;
        if (e->centis >= 0) {
            if (piece.first < 0)
                piece.first = e->centis;
            piece.last = e->centis;
        }
    }
    piece.text = piece.text.trimmed();
    return piece;
}

Centis firstTimeOf(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.centis >= 0)
            return e.centis;
    }
    return -1;
}

// Where a cue that grew too long is cut: after its last pause, where that leaves a few characters
// on both sides; otherwise all of it.
size_t cutOf(const std::vector<Entry>& entries) {
    // Index 4 is the lowest pause tried, and at least one entry must follow it: for 42 entries
    // with pauses at 3 and 30, the cut is 31, closing 31 entries and keeping 11.
    for (size_t i = entries.size(); i-- > 4;) {
        if (isPause(entries[i].c) && i + 1 < entries.size())
            return i + 1;
    }
    return entries.size();
}

const QRegularExpression& timeMarkPattern() {
    static const QRegularExpression pattern(QStringLiteral("-\\d\\d:[0-5]\\d:[0-5]\\d-"));
    return pattern;
}

} // namespace

SubtitleCueList timedSubtitleCues(const QString& typed, const TextTimes& times, qint64 recordingMs) {
    const QString text = withLoneSurrogatesReplaced(typed);
    std::vector<bool> inMark(size_t(text.size()), false);
    for (auto marks = timeMarkPattern().globalMatch(text); marks.hasNext();) {
        const QRegularExpressionMatch mark = marks.next();
        std::fill(inMark.begin() + mark.capturedStart(), inMark.begin() + mark.capturedEnd(), true);
    }

    std::vector<Piece> pieces;
    std::vector<Entry> cue;
    qsizetype line = 0;
    // A piece that is empty after trimming is dropped, so blanks and skipped characters alone make
    // no cue.
    const auto close = [&](size_t count) {
        pieces.push_back(pieceOf(cue.begin(), cue.begin() + qsizetype(count), line));
        cue.erase(cue.begin(), cue.begin() + qsizetype(count));
        if (pieces.back().text.isEmpty())
            pieces.pop_back();
    };
    // Runs one past the end so that the last line's cue is closed like any other.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == QLatin1Char('\n')) {
            close(cue.size());
            ++line;
            continue;
        }
        if (inMark[size_t(at)] || isDropped(text[at]))
            continue;
        const CharTime time = times.at(at);
        const Centis centis = time.has() && time.origin == TimeOrigin::Draft ? time.centis : -1;
        if (centis >= 0) {
            // The span is measured from the cue's first draft time before this character joins: a
            // first of 1200 and a now of 1950 give 750 > 700, so the cue is cut first.
            const Centis first = firstTimeOf(cue);
            if (first >= 0 && centis - first > kLongestTimedCueCentis)
                close(cutOf(cue));
        }
        cue.push_back({text[at], centis});
        if (isSentenceEnd(text, at)) {
            // Closers and further sentence ends, such as ?!, join the same cue; the loop stops at
            // a time mark.
            while (at + 1 < text.size() && !inMark[size_t(at + 1)] &&
                   (isCloser(text[at + 1]) || isSentenceEnd(text, at + 1))) {
                ++at;
                cue.push_back(
                    {text[at], times.at(at).origin == TimeOrigin::Draft ? times.at(at).centis : -1});
            }
            close(cue.size());
        } else if (countOf(cue) >= kLongestTimedCue) {
            close(cutOf(cue));
        }
    }

    // Pieces without a draft time join a timed neighbour.
    std::vector<Piece> timed;
    QString waiting;
    qsizetype waitingLine = -1;
    for (Piece& piece : pieces) {
        if (piece.first < 0) {
            if (!timed.empty()) {
                Piece& before = timed.back();
                // before.line takes the piece's line, so a later untimed piece on that same line
                // joins with no break.
                before.text += (before.line == piece.line ? QString() : QStringLiteral("\n")) + piece.text;
                before.line = piece.line;
            } else {
                if (!waiting.isEmpty())
                    waiting += waitingLine == piece.line ? QString() : QStringLiteral("\n");
                waiting += piece.text;
                waitingLine = piece.line;
            }
            continue;
        }
        if (!waiting.isEmpty()) {
            piece.text.prepend(waiting + (waitingLine == piece.line ? QString() : QStringLiteral("\n")));
            waiting.clear();
        }
        timed.push_back(std::move(piece));
    }
    // Stable, so pieces with equal first times keep their text order.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Piece& a, const Piece& b) { return a.first < b.first; });

    SubtitleCueList list;
    // Zero or less means the length is unknown.
    const bool lengthKnown = recordingMs > 0;
    for (size_t i = 0; i < timed.size(); ++i) {
        const qint64 start = qint64(timed[i].first) * 10;
        if (lengthKnown && start >= recordingMs) {
            ++list.pastTheEnd;
            continue;
        }
        qint64 end = std::max(qint64(timed[i].last) * 10 + kLastWordMs, start + kShortestCueMs);
        // Only a strictly later start bounds the end, so equal starts never cut a cue to nothing:
        // start 12000, end 15000 and a later start of 14800 give 14800.
        const auto later = std::find_if(timed.begin() + qsizetype(i) + 1, timed.end(),
                                        [&](const Piece& p) { return qint64(p.first) * 10 > start; });
        if (later != timed.end())
            end = std::min(end, qint64(later->first) * 10);
        if (lengthKnown)
            end = std::min(end, recordingMs);
        list.cues.push_back(SubtitleCue{start, std::min(end, kLatestCueTimeMs), timed[i].text});
    }
    return list;
}
