/*
 * Keeps text as UTF-16 units in one vector, with unused room (the gap) between m_gapStart and
 * m_gapEnd. replace() moves the gap to the edit with moveGapTo(), drops the removed units by
 * widening the gap at its end, grows the gap with makeRoom() when the insert does not fit, and
 * copies the insert into it. Each unit that moveGapTo() shifts is added to m_moved, which
 * gapMoveBudget() bounds.
 */
#include "journal/gap_text.h"

#include <algorithm>

// Starts with an empty gap at the end, so a first edit at the end moves nothing.
GapText::GapText(const QString& text)
    : m_units(text.utf16(), text.utf16() + text.size())
    , m_gapStart(text.size())
    , m_gapEnd(text.size()) {}

bool GapText::replace(qsizetype position, qsizetype removed, QStringView inserted) {
    // The last test subtracts rather than adds, so position + removed cannot overflow.
    if (position < 0 || removed < 0 || position > size() || removed > size() - position)
        return false;
    if (removed == 0 && inserted.isEmpty())
        return true;
    moveGapTo(position);
    m_gapEnd += removed;
    makeRoom(inserted.size());
    std::copy(inserted.utf16(), inserted.utf16() + inserted.size(), m_units.begin() + m_gapStart);
    m_gapStart += inserted.size();
    return true;
}

QString GapText::toString() const {
    QString text;
    text.reserve(size());
    text.append(reinterpret_cast<const QChar*>(m_units.data()), m_gapStart);
    text.append(reinterpret_cast<const QChar*>(m_units.data() + m_gapEnd),
                qsizetype(m_units.size()) - m_gapEnd);
    return text;
}

void GapText::moveGapTo(qsizetype position) {
    const auto units = m_units.begin();
    if (position < m_gapStart) {
        const qsizetype moved = m_gapStart - position;
        m_moved += moved;
        // Example: with the gap at [3,7) in 10 units and position 1, units 1..3 shift to 5..7, the
        // gap becomes [1,5) and two units are counted.
        std::move_backward(units + position, units + m_gapStart, units + m_gapEnd);
        m_gapStart -= moved;
        m_gapEnd -= moved;
    } else if (position > m_gapStart) {
        const qsizetype moved = position - m_gapStart;
        m_moved += moved;
        std::move(units + m_gapEnd, units + m_gapEnd + moved, units + m_gapStart);
        m_gapStart += moved;
        m_gapEnd += moved;
    }
}

void GapText::makeRoom(qsizetype needed) {
    if (m_gapEnd - m_gapStart >= needed)
        return;
    const qsizetype tail = qsizetype(m_units.size()) - m_gapEnd;
    // Example: 3 units needed in a 10-unit text give a gap of 3 + 5 + 4096 units, so later inserts
    // fit without growing.
    const qsizetype gap = needed + size() / 2 + 4096;
    // Growing keeps the tail where it was; it then moves to the new end.
    m_units.resize(size_t(m_gapStart + gap + tail));
    std::move_backward(m_units.begin() + m_gapEnd, m_units.begin() + m_gapEnd + tail, m_units.end());
    m_gapEnd = m_gapStart + gap;
}

qint64 gapMoveBudget(qsizetype textSize) {
    return 4 * qint64(textSize) + (qint64(4) << 20);
}
