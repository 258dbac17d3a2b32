#include "editor/transcript_edit.h"

#include "editor/time_mark.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTextBlock>

TranscriptEdit::TranscriptEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TranscriptEdit::changeEvent(QEvent* event) {
    // Qt lays out and shapes a whole paragraph again on every keystroke. Chinese and Latin text
    // need no OpenType shaping (scripts that do are still shaped), and skipping it halves the
    // time a key takes in a long paragraph.
    if (event->type() == QEvent::FontChange && !(font().styleStrategy() & QFont::PreferNoShaping)) {
        QFont unshaped = font();
        unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
        setFont(unshaped);
    }
    QPlainTextEdit::changeEvent(event);
}

void TranscriptEdit::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TranscriptEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    // Only the left button selects a word; another button's double-click jumps nowhere.
    if (event->button() != Qt::LeftButton)
        return;
    selectClockWordAt(event->position().toPoint());
    emit doubleClicked();
}

void TranscriptEdit::selectClockWordAt(const QPoint& point) {
    // Qt's own word rule ends words at colons.
    const QTextCursor hit = cursorForPosition(point);
    const QTextBlock block = hit.block();
    const auto span = clockWordAt(block.text(), hit.positionInBlock());
    if (!span)
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position() + int(span->start));
    cursor.setPosition(block.position() + int(span->end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TranscriptEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
    emit contextMenuRequested(event);
    if (event->isAccepted())
        return;
    QPlainTextEdit::contextMenuEvent(event);
}
