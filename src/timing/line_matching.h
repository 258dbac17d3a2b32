#pragma once

#include <QtGlobal>

#include <vector>

// Which line of `before` each line of `after` is, by their hashes, for a text changed in another
// program: for every line of after, the index of its line in before, or -1. Matches keep their
// order (both indices rise) and pair only equal hashes. Equal lines at both ends are matched first;
// between them, lines found exactly once in both are matched where their order agrees, and the
// stretches between those are matched in turn the same way. A line that is not sure (a repeated
// line that moved) stays unmatched: losing its times is better than giving it another's. The work
// is bounded by a multiple of the lines, whatever the hashes.
std::vector<qsizetype> matchedLines(const std::vector<quint64>& before, const std::vector<quint64>& after);
