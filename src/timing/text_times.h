#pragma once

#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// The times of the text: for every UTF-16 unit of the text area's plain text ('\n' included) the
// place in the recording where it was said or typed, or none.
//
// Times are kept in hundredths of a second: finer than a recogniser's token (tens of ms) and a
// typist's lag (seconds) need, and with the origin they fit 32 bits a character.
using Centis = qint32;

// The latest time kept: 99:59:59.99, as far as a time mark's two-digit hours reach.
inline constexpr Centis kLatestCentis = 100 * 3600 * 100 - 1;

// Seconds as kept: rounded down (a time a little early plays the word whole; a late one cuts its
// start), clamped to 0 … kLatestCentis; none for a time that is not a number.
std::optional<Centis> centisOf(double seconds);
inline double secondsOf(Centis centis) {
    return centis / 100.0;
}

// Where a time came from: the recogniser's draft (its words' own times), or typing (only as good as
// the typist's lag). Following and subtitles tell them apart.
enum class TimeOrigin : quint8 { Typed, Draft };

struct CharTime {
    Centis centis = -1; // negative: none
    TimeOrigin origin = TimeOrigin::Typed;

    bool has() const { return centis >= 0; }
    static CharTime none() { return {}; }
    static CharTime draft(Centis centis) { return {centis, TimeOrigin::Draft}; }
    static CharTime typed(Centis centis) { return {centis, TimeOrigin::Typed}; }
    // Every character without a time is the same none, whatever origin it was given.
    bool operator==(const CharTime& other) const {
        return has() ? centis == other.centis && origin == other.origin : !other.has();
    }
};

// What the text area's contentsChange(position, removed, added) really changed. Qt's counts may
// include the document's closing paragraph mark, so the lengths before and after decide; none
// where the counts cannot describe the change (the times then start again untimed).
struct TextChange {
    qsizetype position = 0;
    qsizetype removed = 0;
    qsizetype added = 0;

    bool operator==(const TextChange&) const = default;
};
std::optional<TextChange> exactChange(int position, int removed, int added, qsizetype lengthBefore,
                                      qsizetype lengthAfter);

// [start, end) in positions of the text.
struct PositionRange {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const PositionRange&) const = default;
};

// `[听打] gensui`: which characters follow the voice while the recording plays.
enum class FollowMode { Nothing = 0, Draft = 1, Every = 2 };

// The characters shown following the voice: those said within the last 0.3 s of playback.
inline constexpr Centis kFollowWindowCentis = 30;

// A timed character and where it stands.
struct TimedPosition {
    qsizetype position = 0;
    CharTime time;

    bool operator==(const TimedPosition&) const = default;
};

// The times, kept through the text area's edits. Each character takes 4 bytes, in a gap buffer
// (edits near one another, as typing makes them, cost what the edit does, not what the text does),
// and every block of 1024 cells knows its earliest and latest time, so that finding the characters
// of a moment skips the blocks that cannot hold them. A text with no time at all keeps only its
// length.
class TextTimes {
public:
    TextTimes() = default;
    explicit TextTimes(qsizetype length); // all untimed
    explicit TextTimes(std::span<const CharTime> times);

    qsizetype size() const { return m_size; }
    CharTime at(qsizetype position) const; // none outside the text
    std::vector<CharTime> slice(qsizetype position, qsizetype length) const;
    qsizetype timedCount() const { return m_timed; }
    qsizetype draftCount() const { return m_draft; }

    // An edit of the text: `removed` characters at position go with their times, and the added ones
    // carry `added` each, or the times given. False, changing nothing, where the range lies outside.
    bool replace(qsizetype position, qsizetype removed, qsizetype addedCount, CharTime added);
    bool replace(qsizetype position, qsizetype removed, std::span<const CharTime> added);

    // The time to play from for the character at position: its own, or that of the nearest timed
    // character before it (a draft's only, when draftOnly). None where no such character is there.
    std::optional<TimedPosition> timeAtOrBefore(qsizetype position, bool draftOnly = false) const;

    // The characters whose times fall within (now - window, now], by mode, in order of position,
    // neighbours joined into one range.
    std::vector<PositionRange> following(Centis now, FollowMode mode,
                                         Centis window = kFollowWindowCentis) const;

    // The bytes these times hold on the heap.
    qsizetype memoryBytes() const;

private:
    qsizetype gap() const { return m_gapEnd - m_gapStart; }
    qsizetype cellOf(qsizetype position) const { return position < m_gapStart ? position : position + gap(); }
    bool replaceWith(qsizetype position, qsizetype removed, qsizetype addedCount, bool timedAdded,
                     const CharTime* times, CharTime each);
    void materialise();
    void moveGapTo(qsizetype position);
    void makeRoom(qsizetype needed);
    void reallocate(qsizetype gapSize);
    void refresh(qsizetype firstCell, qsizetype endCell);
    void count(quint32 cell, int sign);

    std::vector<quint32> m_cells;   // empty while no character has a time
    std::vector<Centis> m_earliest; // per block of cells; INT_MAX where none is timed
    std::vector<Centis> m_latest;   // per block; -1 where none is timed
    qsizetype m_size = 0;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
    qsizetype m_timed = 0;
    qsizetype m_draft = 0;
};
