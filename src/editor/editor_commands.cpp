#include "editor/editor_commands.h"

#include "editor/text_search.h"
#include "editor/time_mark.h"
#include "editor/transcript_edit.h"
#include "editor/word_count.h"
#include "transcripts/text_codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <stdexcept>

namespace {

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

} // namespace

EditorCommands::EditorCommands(const EditorControls& controls, Notice notice, GoToTime goToTime)
    : m_controls(controls)
    , m_notice(std::move(notice))
    , m_goToTime(std::move(goToTime))
    , m_timeFieldLimit(controls.timeField->maxLength()) {
    // The time field's length limit binds typing only: a longer double-clicked text stays whole,
    // and the limit comes back once the typist has brought the text within it.
    QObject::connect(controls.timeField, &QLineEdit::textEdited, controls.timeField,
                     [this](const QString& text) {
                         if (text.size() <= m_timeFieldLimit)
                             m_controls.timeField->setMaxLength(m_timeFieldLimit);
                     });
}

void EditorCommands::insertTimeMark() {
    // The program's own writing, not the typist's typing.
    m_controls.textArea->insertAsTyped(timeMark(m_controls.positionLabel->text()));
}

void EditorCommands::jumpToClickedTime() {
    try {
        const QString selected = m_controls.textArea->textCursor().selection().toPlainText();
        m_controls.textArea->copy();
        const QString text = clipboard().text();
        // Qt reports no clipboard failure of its own; a copy that did not arrive is one.
        if (!selected.isEmpty() && text != selected)
            throw std::runtime_error("the clipboard did not take the selection");
        if (text.size() > m_controls.timeField->maxLength())
            m_controls.timeField->setMaxLength(int(text.size()));
        m_controls.timeField->setText(text);
        if (m_goToTime() && !selected.isEmpty())
            leaveTimeMark();
    } catch (...) {
        m_notice(QStringLiteral("时间格式有误，请查正！"));
    }
}

void EditorCommands::leaveTimeMark() {
    TranscriptEdit* area = m_controls.textArea;
    QTextCursor cursor = area->textCursor();
    const QTextBlock block = area->document()->findBlock(cursor.selectionEnd());
    const qsizetype end = timeMarkEnd(block.text(), cursor.selectionEnd() - block.position());
    cursor.setPosition(block.position() + int(end));
    area->setTextCursor(cursor);
}

void EditorCommands::findFirst() {
    const QByteArray keyword = toGb18030(m_controls.keywordField->text());
    const QByteArray text = toGb18030(m_controls.textArea->toPlainText());
    const qsizetype found = findKeyword(text, keyword);
    if (found < 0) {
        m_notice(QStringLiteral("对不起，没有找到你输入的关键字。"));
        return;
    }
    selectBytes(text, found, keyword.size());
    m_controls.textArea->setFocus();
}

void EditorCommands::findNext() {
    const QByteArray typed = toGb18030(m_controls.keywordField->text());
    const QByteArrayView keyword = trimmedKeyword(typed);
    const QByteArray text = toGb18030(m_controls.textArea->toPlainText());
    const qsizetype from = byteOffsetOf(text, m_controls.textArea->textCursor().selectionEnd());
    const qsizetype found = findKeyword(text, keyword, from);
    if (found < 0)
        return;
    m_controls.textArea->setFocus();
    selectBytes(text, found, keyword.size());
}

void EditorCommands::selectBytes(const QByteArray& text, qsizetype start, qsizetype length) {
    const qsizetype startPosition = textPositionOf(text, start);
    const qsizetype endPosition = startPosition + textPositionOf(QByteArrayView(text).sliced(start), length);
    QTextCursor cursor = m_controls.textArea->textCursor();
    cursor.setPosition(int(startPosition));
    cursor.setPosition(int(endPosition), QTextCursor::KeepAnchor);
    m_controls.textArea->setTextCursor(cursor);
    m_controls.textArea->ensureCursorVisible();
}

void EditorCommands::countCharacters() {
    const QByteArray text = toGb18030(m_controls.textArea->toPlainText());
    m_notice(characterCountText(::countCharacters(text)));
}

void EditorCommands::copyAll() {
    try {
        m_controls.textArea->selectAll();
        m_controls.textArea->copy();
    } catch (...) {
        m_notice(QStringLiteral("复制失败！"));
        return;
    }
    m_notice(QStringLiteral("复制成功！"));
}

void EditorCommands::setTextSize(int points) {
    QFont font = m_controls.textArea->font();
    font.setPointSize(points);
    m_controls.textArea->setFont(font);
}

void EditorCommands::replaceSelection(const QString& text) {
    m_controls.textArea->typeText(text);
}

void EditorCommands::warnAboutSystemKeys() {
    clipboard().setText(QString());
    m_notice(QStringLiteral("警告！系统热键冲突，请勿乱按系统功能键！\r\n"
                            "为了更加方便准确的按下前进、后退快捷键，你可以在按键上贴一个单面胶！"));
}

void EditorCommands::reportFailedPaste() {
    m_notice(QStringLiteral("粘贴失败：剪贴板中的文字未能完整读取，文本区未作改动。"));
}
