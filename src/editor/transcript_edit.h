#pragma once

#include <QPlainTextEdit>

// The transcript text area. Its key, double-click and context-menu events go to the window's
// handlers first; a handler that accepts a key or context-menu event consumes it.
// A double-click on a clock text (01:23:54) selects it whole, without the dashes of a time mark;
// elsewhere the double-click selects words as usual.
// Every paste (keys, middle button, drop) takes the text once into a copy of its own and inserts
// it whole; when the text does not arrive, nothing changes and pasteFailed() is raised.
class TranscriptEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TranscriptEdit(QWidget* parent = nullptr);

    // Inserts text at the caret as typing does, replacing a selection. While an input method
    // composes (pinyin shown under the caret, not yet in the text), the text goes in once the
    // composition ends: after what it commits, where the composition was shown.
    void insertAsTyped(const QString& text);
    // The same for a character that one of the program's keys types in place of the typist
    // (F1's space or line break): it counts as typed.
    void typeText(const QString& text);
    // An input method composes: what it shows under the caret is not in the text yet.
    bool composing() const { return m_composing; }

signals:
    void keyDown(QKeyEvent* event);
    void doubleClicked();
    void contextMenuRequested(QContextMenuEvent* event);
    // The clipboard promised text, or kept the program waiting, and delivered none.
    void pasteFailed();
    // The typist typed (see isTyping): text is what went in, a key's character or an input
    // method's commit; empty for a deletion or a composition that commits nothing yet. Caret
    // moves, selections and the program's command keys raise nothing.
    void typed(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void selectClockWordAt(const QPoint& point);
    void insertNow(const QString& text);

    bool m_composing = false;
    QString m_afterComposition; // waits for the composition to end
    quint64 m_edits = 0;        // changes of the text so far
};
