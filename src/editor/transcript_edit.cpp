#include "editor/transcript_edit.h"

#include "editor/paste_outcome.h"
#include "editor/time_mark.h"
#include "editor/typing_input.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

TranscriptEdit::TranscriptEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A counter is all that typing needs to know: whether a key changed the text.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed != 0 || added != 0)
            ++m_edits;
    });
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
    const quint64 before = m_edits;
    QPlainTextEdit::keyPressEvent(event);
    if (isTyping({TextInput::Key, m_edits != before}))
        emit typed(event->text());
}

void TranscriptEdit::insertAsTyped(const QString& text) {
    if (m_composing)
        m_afterComposition += text;
    else
        insertNow(text);
}

void TranscriptEdit::typeText(const QString& text) {
    insertAsTyped(text);
    emit typed(text);
}

void TranscriptEdit::insertNow(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TranscriptEdit::inputMethodEvent(QInputMethodEvent* event) {
    const bool wasComposing = m_composing;
    const quint64 before = m_edits;
    QPlainTextEdit::inputMethodEvent(event);
    m_composing = !event->preeditString().isEmpty();
    // Told before what waited for the composition goes in: what the typing brings (a time mark
    // at a sentence end) follows the committed text directly.
    if (isTyping({TextInput::InputMethod, m_edits != before, m_composing, wasComposing}))
        emit typed(event->commitString());
    if (!m_composing && !m_afterComposition.isEmpty())
        insertNow(std::exchange(m_afterComposition, QString()));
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

bool TranscriptEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Only asks whether there is text: reading it here would fetch a large text again on every
    // move of a drag.
    return source && !isReadOnly() && source->hasText();
}

void TranscriptEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly())
        return;
    // Qt's own paste reads the clipboard's list of formats and takes the first entry without
    // looking: when the owning program does not answer in time (busy serving others, or stopped),
    // the list is empty and the program crashes. Here the owner is asked for its formats once
    // (each question to a silent owner costs seconds), then the text is fetched once into a copy
    // of our own and goes in whole, or not at all.
    QElapsedTimer waited;
    waited.start();
    const QPointer<const QMimeData> alive(source);
    const bool offered = !source->formats().isEmpty();
    const bool promised = offered && alive && source->hasText();
    const QString text = promised && alive ? source->text() : QString();
    switch (pasteOutcome(promised, text, waited.elapsed())) {
    case PasteOutcome::Insert: {
        QTextCursor cursor = textCursor();
        cursor.insertText(text);
        setTextCursor(cursor);
        ensureCursorVisible();
        break;
    }
    case PasteOutcome::Nothing:
        break;
    case PasteOutcome::Failed:
        emit pasteFailed();
        break;
    }
}
