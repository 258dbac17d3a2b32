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
    // False, leaving the text as it was, when the range lies outside the text.
    bool replace(qsizetype position, qsizetype removed, QStringView inserted);
    QString toString() const;

private:
    void moveGapTo(qsizetype position);
    void makeRoom(qsizetype needed);

    std::vector<char16_t> m_units;
    qsizetype m_gapStart = 0;
    qsizetype m_gapEnd = 0;
};
