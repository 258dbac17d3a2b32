#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

// What an input method does in a field: a word committed, as a typist's pinyin becomes it.
inline void commitText(QWidget* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// Pinyin composed under the caret, nothing in the text yet.
inline void composeText(QWidget* field, const QString& pinyin) {
    QInputMethodEvent event(pinyin, {});
    QApplication::sendEvent(field, &event);
}
