#include "tools/time_mark_index.h"

#include "editor/time_mark.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// A block's user state: Qt starts every block at -1, read as "not known yet".
constexpr int kUnknown = -1;
constexpr int kNoMark = -2;

int stateFor(const QString& paragraph) {
    return greatestTimeMark(paragraph).value_or(kNoMark);
}

} // namespace

TimeMarkIndex::TimeMarkIndex(QTextDocument* document, QObject* parent)
    : QObject(parent)
    , m_document(document) {
    // The paragraphs there already are not known yet: each is read at the first question.
    connect(document, &QTextDocument::contentsChange, this, &TimeMarkIndex::changed);
}

void TimeMarkIndex::changed(int position, int removed, int added) {
    if (removed == 0 && added == 0)
        return;
    ++m_changes;
    // Where a position of the text before the change stands after it.
    const auto moved = [&](int at) {
        if (at < position)
            return at;
        return at >= position + removed ? at + added - removed : position + added;
    };
    if (m_dirtyStart > m_dirtyEnd) {
        m_dirtyStart = position;
        m_dirtyEnd = position + added;
        return;
    }
    m_dirtyStart = std::min(moved(m_dirtyStart), position);
    m_dirtyEnd = std::max(moved(m_dirtyEnd), position + added);
}

void TimeMarkIndex::refresh() {
    if (m_dirtyStart > m_dirtyEnd)
        return;
    const int last = std::max(0, m_document->characterCount() - 1);
    QTextBlock block = m_document->findBlock(std::clamp(m_dirtyStart, 0, last));
    const QTextBlock end = m_document->findBlock(std::clamp(m_dirtyEnd, 0, last));
    for (; block.isValid(); block = block.next()) {
        block.setUserState(stateFor(block.text()));
        if (block == end)
            break;
    }
    m_dirtyStart = 0;
    m_dirtyEnd = -1;
}

int TimeMarkIndex::stateOf(QTextBlock& block) {
    if (block.userState() == kUnknown)
        block.setUserState(stateFor(block.text()));
    return block.userState();
}

std::optional<int> TimeMarkIndex::greatest() {
    refresh();
    int greatest = kNoMark;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        greatest = std::max(greatest, stateOf(block));
    if (greatest < 0)
        return std::nullopt;
    return greatest;
}

std::optional<int> TimeMarkIndex::lastBefore(int position) {
    refresh();
    QTextBlock block = m_document->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    // The caret's paragraph up to the caret, then whole paragraphs back to the last with a mark.
    if (const auto mark = lastTimeMark(block.text(), position - block.position()))
        return mark->seconds;
    for (block = block.previous(); block.isValid(); block = block.previous()) {
        if (stateOf(block) == kNoMark)
            continue;
        if (const auto mark = lastTimeMark(block.text(), block.length()))
            return mark->seconds;
    }
    return std::nullopt;
}
