#include "editor/transcript_edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

TranscriptEdit::TranscriptEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    emit doubleClicked();
}

void TranscriptEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
    emit contextMenuRequested(event);
    if (event->isAccepted())
        return;
    QPlainTextEdit::contextMenuEvent(event);
}
