/*
 * Keeps a time for each character of a text in a gap buffer of 32-bit cells, so that edits near
 * the caret move few cells. A cell before the gap is its own position; one after the gap is its
 * position plus gap(). Each block of 1024 cells keeps its earliest and latest time, which lets
 * searches skip untimed blocks and the gap. A text with no time keeps no cells at all, only
 * m_size, until materialise builds them. replaceWith moves the gap to the edit, clears the removed
 * cells into the gap, writes the added ones and refreshes the touched blocks.
 */
#include "timing/text_times.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A cell: the time shifted left by one, its lowest bit set for a draft's; all ones for none.
constexpr quint32 kNoCell = 0xFFFFFFFFu;
constexpr qsizetype kBlockShift = 10;
constexpr qsizetype kBlock = qsizetype(1) << kBlockShift;

// A typed 123 becomes 246 and a draft 123 becomes 247; clamping to kLatestCentis bounds the
// shifted value.
quint32 cellOf(CharTime time) {
    if (!time.has())
        return kNoCell;
    const quint32 centis = quint32(std::min(time.centis, kLatestCentis));
    return centis << 1 | (time.origin == TimeOrigin::Draft ? 1u : 0u);
}

CharTime timeOf(quint32 cell) {
    if (cell == kNoCell)
        return CharTime::none();
    return {Centis(cell >> 1), (cell & 1u) != 0 ? TimeOrigin::Draft : TimeOrigin::Typed};
}

// The room a text of size is given: a sixteenth of it, so that typing reallocates rarely and the
// room costs little memory.
qsizetype roomFor(qsizetype size) {
    // Beyond the sixteenth, a floor of 4096 cells applies: 32000 characters get 2000 + 4096 = 6096
    // cells of room.
    return size / 16 + 4096;
}

qsizetype blocksFor(qsizetype cells) {
    // Rounds up: 1025 cells need 2 blocks.
    return (cells + kBlock - 1) >> kBlockShift;
}

} // namespace

// NaN gives nothing, while negatives and infinities clamp: -inf gives 0 and +inf gives
// kLatestCentis.
std::optional<Centis> centisOf(double seconds) {
    if (std::isnan(seconds))
        return std::nullopt;
    // The small addition keeps 1.23 s (122.999… hundredths in binary) at 123.
    const double centis = std::floor(seconds * 100 + 1e-6);
    return Centis(std::clamp(centis, 0.0, double(kLatestCentis)));
}

// The counts are derived from the lengths rather than from removed and added, so that lengthBefore
// - cut + put equals lengthAfter. At position 5, removed 10 and lengthBefore 8, cut is 3; with
// lengthAfter 12, put is 7. Any result that does not fit the text gives nothing.
std::optional<TextChange> exactChange(int position, int removed, int added, qsizetype lengthBefore,
                                      qsizetype lengthAfter) {
    const qsizetype cut = std::min<qsizetype>(removed, lengthBefore - position);
    const qsizetype put = lengthAfter - lengthBefore + cut;
    Q_UNUSED(added);
    if (position < 0 || cut < 0 || put < 0 || position + put > lengthAfter)
        return std::nullopt;
    return TextChange{position, cut, put};
}

// Length only, with no cells: every position reads as untimed.
TextTimes::TextTimes(qsizetype length)
    : m_size(std::max<qsizetype>(0, length)) {}

TextTimes::TextTimes(std::span<const CharTime> times)
    : m_size(qsizetype(times.size())) {
    // A text without any time stays cell-less.
    if (std::none_of(times.begin(), times.end(), [](const CharTime& t) { return t.has(); }))
        return;
    // Room at the end from the start: the first key typed moves it, instead of making it.
    const qsizetype room = roomFor(m_size);
    m_cells.assign(size_t(m_size + room), kNoCell);
    std::transform(times.begin(), times.end(), m_cells.begin(),
                   [](const CharTime& t) { return ::cellOf(t); });
    m_gapStart = m_size;
    m_gapEnd = m_size + room;
    for (qsizetype cell = 0; cell < m_size; ++cell)
        count(m_cells[size_t(cell)], 1);
    // INT_MAX and -1 mark a block with no time; readers test latest < 0.
    m_earliest.assign(size_t(blocksFor(qsizetype(m_cells.size()))), INT_MAX);
    m_latest.assign(size_t(blocksFor(qsizetype(m_cells.size()))), -1);
    refresh(0, qsizetype(m_cells.size()));
}

CharTime TextTimes::at(qsizetype position) const {
    // Without cells no position is timed; out-of-range positions are untimed too.
    if (m_cells.empty() || position < 0 || position >= m_size)
        return CharTime::none();
    return timeOf(m_cells[size_t(cellOf(position))]);
}

std::vector<CharTime> TextTimes::slice(qsizetype position, qsizetype length) const {
    std::vector<CharTime> times;
    const qsizetype start = std::clamp<qsizetype>(position, 0, m_size);
    // Clamps to the text, and a negative length gives an empty slice.
    const qsizetype end = std::clamp<qsizetype>(position + std::max<qsizetype>(0, length), start, m_size);
    times.reserve(size_t(end - start));
    for (qsizetype at = start; at < end; ++at)
        times.push_back(this->at(at));
    return times;
}

void TextTimes::count(quint32 cell, int sign) {
    if (cell == kNoCell)
        return;
    // m_timed counts every timed cell and m_draft those with the draft bit; replaceWith reads
    // m_timed to decide whether to drop the cells.
    m_timed += sign;
    if (cell & 1u)
        m_draft += sign;
}

// Every one of the addedCount characters gets the same time.
bool TextTimes::replace(qsizetype position, qsizetype removed, qsizetype addedCount, CharTime added) {
    return replaceWith(position, removed, addedCount, added.has(), nullptr, added);
}

bool TextTimes::replace(qsizetype position, qsizetype removed, std::span<const CharTime> added) {
    const bool timed = std::any_of(added.begin(), added.end(), [](const CharTime& t) { return t.has(); });
    return replaceWith(position, removed, qsizetype(added.size()), timed, added.data(), {});
}

bool TextTimes::replaceWith(qsizetype position, qsizetype removed, qsizetype addedCount, bool timedAdded,
                            const CharTime* times, CharTime each) {
    // An edit outside the text changes nothing and returns false.
    if (position < 0 || removed < 0 || addedCount < 0 || position > m_size || removed > m_size - position)
        return false;
    if (removed == 0 && addedCount == 0)
        return true;
    // On a cell-less text an untimed edit only changes the length.
    if (m_cells.empty()) {
        if (!timedAdded) {
            m_size += addedCount - removed;
            return true;
        }
        materialise();
    }
    moveGapTo(position);
    // With the gap at position, the removed characters are the cells just after it. Clearing them
    // keeps the rule that gap cells are kNoCell.
    for (qsizetype cell = m_gapEnd; cell < m_gapEnd + removed; ++cell) {
        count(m_cells[size_t(cell)], -1);
        m_cells[size_t(cell)] = kNoCell;
    }
    m_gapEnd += removed;
    m_size -= removed;
    refresh(m_gapEnd - removed, m_gapEnd);
    // makeRoom may reallocate, which refreshes every block.
    makeRoom(addedCount);
    for (qsizetype i = 0; i < addedCount; ++i) {
        const quint32 cell = ::cellOf(times ? times[i] : each);
        m_cells[size_t(m_gapStart + i)] = cell;
        count(cell, 1);
    }
    m_gapStart += addedCount;
    m_size += addedCount;
    refresh(m_gapStart - addedCount, m_gapStart);
    // Removing more than now remains, with no time left, means the whole text was replaced.
    if (m_timed == 0 && removed > m_size) {
        // The text was replaced by one without times (a transcript loaded): keep only its length.
        *this = TextTimes(m_size);
    } else if (gap() > m_size / 4 + 65536) {
        // Much was cut: give the room back.
        reallocate(roomFor(m_size));
    }
    return true;
}

void TextTimes::materialise() {
    const qsizetype room = roomFor(m_size);
    m_cells.assign(size_t(m_size + room), kNoCell);
    m_gapStart = m_size;
    m_gapEnd = m_size + room;
    m_earliest.assign(size_t(blocksFor(qsizetype(m_cells.size()))), INT_MAX);
    m_latest.assign(size_t(blocksFor(qsizetype(m_cells.size()))), -1);
}

void TextTimes::moveGapTo(qsizetype position) {
    const auto cells = m_cells.begin();
    if (position < m_gapStart) {
        const qsizetype moved = m_gapStart - position;
        // Moving the gap left: the cells [position, m_gapStart) slide to end at m_gapEnd. min
        // covers a move longer than the gap. With gap [10,14) and position 4, cells 4–9 move to
        // 8–13, cells 4–7 are cleared, and the gap becomes [4,8).
        std::move_backward(cells + position, cells + m_gapStart, cells + m_gapEnd);
        // The cells left behind belong to the gap now, where none is timed.
        std::fill(cells + position, cells + std::min(m_gapStart, m_gapEnd - moved), kNoCell);
        const qsizetype from = m_gapStart;
        m_gapStart -= moved;
        m_gapEnd -= moved;
        // Both the emptied and the filled regions change their blocks' summaries.
        refresh(position, from);
        refresh(m_gapEnd, m_gapEnd + moved);
    } else if (position > m_gapStart) {
        const qsizetype moved = position - m_gapStart;
        std::move(cells + m_gapEnd, cells + m_gapEnd + moved, cells + m_gapStart);
        // Mirrors the left move: vacated cells past the new gap start are cleared, and the max
        // handles a move longer than the gap.
        std::fill(cells + std::max(m_gapEnd, m_gapStart + moved), cells + m_gapEnd + moved, kNoCell);
        const qsizetype to = m_gapStart;
        m_gapStart += moved;
        m_gapEnd += moved;
        refresh(to, m_gapStart);
        refresh(m_gapEnd - moved, m_gapEnd);
    }
}

void TextTimes::makeRoom(qsizetype needed) {
    if (gap() >= needed)
        return;
    // Adds the standard room beyond what is needed, so that the next keys need no reallocation.
    reallocate(needed + roomFor(m_size));
}

void TextTimes::reallocate(qsizetype gapSize) {
    // The cells after the gap are copied to the end of the new vector, and the gap takes what lies
    // between.
    const qsizetype tail = qsizetype(m_cells.size()) - m_gapEnd;
    std::vector<quint32> cells(size_t(m_size + gapSize), kNoCell);
    std::copy(m_cells.begin(), m_cells.begin() + m_gapStart, cells.begin());
    std::copy(m_cells.begin() + m_gapEnd, m_cells.end(), cells.end() - tail);
    m_cells = std::move(cells);
    m_gapEnd = m_gapStart + gapSize;
    const size_t blocks = size_t(blocksFor(qsizetype(m_cells.size())));
    m_earliest.assign(blocks, INT_MAX);
    m_latest.assign(blocks, -1);
    // Releases the old capacity when shrinking, so that memoryBytes reflects the smaller arrays.
    m_earliest.shrink_to_fit();
    m_latest.shrink_to_fit();
    refresh(0, qsizetype(m_cells.size()));
}

// Recomputes the summary of every block that touches [firstCell, endCell), scanning each whole
// block.
void TextTimes::refresh(qsizetype firstCell, qsizetype endCell) {
    if (endCell <= firstCell)
        return;
    const qsizetype cells = qsizetype(m_cells.size());
    for (qsizetype block = firstCell >> kBlockShift; block <= (endCell - 1) >> kBlockShift; ++block) {
        Centis earliest = INT_MAX;
        Centis latest = -1;
        const qsizetype end = std::min(cells, (block + 1) << kBlockShift);
        // A block within the gap has no time: the room moving through costs no look at it.
        const qsizetype start = block << kBlockShift;
        // Cells inside the gap are always kNoCell, so skipping a block lying wholly in the gap
        // gives the same empty summary.
        for (qsizetype cell = start >= m_gapStart && end <= m_gapEnd ? end : start; cell < end; ++cell) {
            const quint32 value = m_cells[size_t(cell)];
            if (value == kNoCell)
                continue;
            earliest = std::min(earliest, Centis(value >> 1));
            latest = std::max(latest, Centis(value >> 1));
        }
        m_earliest[size_t(block)] = earliest;
        m_latest[size_t(block)] = latest;
    }
}

std::optional<TimedPosition> TextTimes::timeAtOrBefore(qsizetype position, bool draftOnly) const {
    if (m_cells.empty() || m_size == 0 || position < 0)
        return std::nullopt;
    // A position past the end searches from the last character.
    qsizetype cell = cellOf(std::min(position, m_size - 1));
    while (cell >= 0) {
        const qsizetype block = cell >> kBlockShift;
        // Blocks in the gap or without any time are skipped whole. With draftOnly, blocks holding
        // only typed times are still walked cell by cell.
        if (m_latest[size_t(block)] < 0) {
            // Nothing timed in the whole block.
            cell = (block << kBlockShift) - 1;
            continue;
        }
        const quint32 value = m_cells[size_t(cell)];
        if (value != kNoCell && (!draftOnly || (value & 1u))) {
            const qsizetype at = cell < m_gapStart ? cell : cell - gap();
            return TimedPosition{at, timeOf(value)};
        }
        --cell;
    }
    return std::nullopt;
}

// Positions whose time lies in (now - window, now], merged into runs. With now 500 and window 200,
// times 301–500 qualify.
std::vector<PositionRange> TextTimes::following(Centis now, FollowMode mode, Centis window) const {
    std::vector<PositionRange> ranges;
    if (mode == FollowMode::Nothing || m_cells.empty())
        return ranges;
    const Centis after = now - window; // exclusive
    const qsizetype cells = qsizetype(m_cells.size());
    for (qsizetype block = 0; block < qsizetype(m_latest.size()); ++block) {
        // The block summaries rule out blocks with nothing in the window before any cell is read.
        if (m_latest[size_t(block)] <= after || m_earliest[size_t(block)] > now)
            continue;
        const qsizetype end = std::min(cells, (block + 1) << kBlockShift);
        for (qsizetype cell = block << kBlockShift; cell < end; ++cell) {
            const quint32 value = m_cells[size_t(cell)];
            if (value == kNoCell || (mode == FollowMode::Draft && !(value & 1u)))
                continue;
            const Centis centis = Centis(value >> 1);
            if (centis <= after || centis > now)
                continue;
            const qsizetype at = cell < m_gapStart ? cell : cell - gap();
            // Positions are taken after the gap is removed, so a run of positions that crosses the
            // gap still merges into one range.
            if (!ranges.empty() && ranges.back().end == at)
                ranges.back().end = at + 1;
            else
                ranges.push_back({at, at + 1});
        }
    }
    return ranges;
}

// Counts capacity rather than size, so reserved room is included.
qsizetype TextTimes::memoryBytes() const {
    return qsizetype(m_cells.capacity() * sizeof(quint32) + m_earliest.capacity() * sizeof(Centis) +
                     m_latest.capacity() * sizeof(Centis));
}
