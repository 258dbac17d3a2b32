#pragma once

#include <QString>

#include <vector>

// A text that takes many small edits near one another in time proportional to the edit, not to
// the text: the unused room (the gap) moves to where the edits happen, as typing does.
class GapText {
public:
    GapText() = default;
    explicit GapText(const QString& text);

    qsizetype size() const { return qsizetype(m_units.size()) - (m_gapEnd - m_gapStart); }
    // Units moved to bring the gap to the edits, since the text was made or resetMoved() ran:
    // what the edits cost beyond their own size.
    qint64 moved() const { return m_moved; }
    void resetMoved() { m_moved = 0; }
    // False, leaving the text as it was, when the range lies outside the text.
    bool replace(qsizetype position, qsizetype removed, QStringView inserted);
    QString toString() const;

private:
    void moveGapTo(qsizetype position);
    void makeRoom(qsizetype needed);

    std::vector<char16_t> m_units;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
    qint64 m_moved = 0;
};

// The most units the gap may move between two whole writes of a journal: its writer writes it
// whole before, so that replaying it costs about what its edits cost.
qint64 gapMoveBudget(qsizetype textSize);
