#pragma once

#include <QObject>

#include <optional>

class QTextBlock;
class QTextDocument;

// The time marks of a long transcript, found without reading the whole text at each key: each
// paragraph keeps the greatest time of its marks (its block's user state), and only the
// paragraphs changed since the last question are read again.
class TimeMarkIndex : public QObject {
    Q_OBJECT

public:
    explicit TimeMarkIndex(QTextDocument* document, QObject* parent = nullptr);

    // The greatest time among all marks of the text, in seconds.
    std::optional<int> greatest();
    // The time of the last mark that ends at or before the position (the caret).
    std::optional<int> lastBefore(int position);
    // How many changes of the text it has seen.
    quint64 changes() const { return m_changes; }

private:
    void changed(int position, int removed, int added);
    // Reads the changed paragraphs again.
    void refresh();
    // The paragraph's greatest mark time, read now where it is not known.
    int stateOf(QTextBlock& block);

    QTextDocument* m_document;
    // The changed span, in positions of the text as it is now; none when start > end.
    int m_dirtyStart = 0;
    int m_dirtyEnd = -1;
    quint64 m_changes = 0;
};
