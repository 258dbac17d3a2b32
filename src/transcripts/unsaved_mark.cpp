/*
 * Watches each change of the text area's document and calls show only when the unsaved state
 * flips; stored() sets it back to unchanged.
 */
#include "transcripts/unsaved_mark.h"

#include <QPlainTextEdit>
#include <QTextDocument>

UnsavedMark::UnsavedMark(QPlainTextEdit* textArea, std::function<void(const QString&)> show, QObject* parent)
    : QObject(parent)
    , m_textArea(textArea)
    , m_show(std::move(show)) {
    connect(m_textArea->document(), &QTextDocument::contentsChanged, this,
            [this] { set(!m_textArea->document()->isEmpty()); });
}

QString UnsavedMark::note() {
    return QStringLiteral("未保存");
}

void UnsavedMark::stored() {
    set(false);
}

void UnsavedMark::set(bool changed) {
    // A run of edits therefore shows the note once, not once per edit.
    if (changed == m_changed)
        return;
    m_changed = changed;
    if (m_show)
        m_show(changed ? note() : QString());
}
