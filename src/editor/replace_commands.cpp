/*
 * Drives the find window from the text area's side. The window is built on first opening, and its
 * signals run findNext, replace, replaceAll or a delayed count here. Each of these reads the text
 * afresh and finds the matches and the marks in it, and only matches that cut no mark are
 * replaced. One single-shot timer serves both the window's edits and the document's changes, so a
 * burst of either ends in one count.
 */
#include "editor/replace_commands.h"

#include "editor/find_replace_dialog.h"
#include "editor/text_replace.h"
#include "transcripts/transcript_file.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The count follows the search text soon, and the text once the typing pauses, as the count of
// unclear marks does.
constexpr int kCountDelayMs = 200;
constexpr int kTextCountDelayMs = 400;

} // namespace

ReplaceCommands::ReplaceCommands(ReplaceControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {
    // Single shot, so each restart pushes the count back until the input pauses, instead of
    // counting on a period.
    m_countTimer.setSingleShot(true);
    connect(&m_countTimer, &QTimer::timeout, this, [this] { count(); });
    // The text changes under an open window: its count follows.
    connect(m_controls.textArea->document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_window && m_window->isVisible())
            m_countTimer.start(kTextCountDelayMs);
    });
}

ReplaceCommands::~ReplaceCommands() {
    // The window's Qt parent is the owner; if that parent destroyed it first, the QPointer is null
    // and this delete does nothing.
    delete m_window;
}

FindReplaceDialog* ReplaceCommands::window() const {
    return m_window;
}

void ReplaceCommands::openWindow() {
    const bool first = !m_window;
    // Connections and placement happen only on the first opening; later calls bring back the same
    // window with its fields as they were left.
    if (first) {
        m_window = new FindReplaceDialog(m_controls.isCommandKey, m_controls.owner);
        connect(m_window, &FindReplaceDialog::searchChanged, this,
                [this] { m_countTimer.start(kCountDelayMs); });
        connect(m_window, &FindReplaceDialog::findNextClicked, this, &ReplaceCommands::findNext);
        connect(m_window, &FindReplaceDialog::replaceClicked, this, &ReplaceCommands::replace);
        connect(m_window, &FindReplaceDialog::replaceAllClicked, this, &ReplaceCommands::replaceAll);
        connect(m_window, &FindReplaceDialog::keyPressed, this, [this](QKeyEvent* event) {
            if (m_controls.forwardKey)
                m_controls.forwardKey(event);
        });
        m_window->adjustSize();
        if (m_controls.placeFirst)
            m_controls.placeFirst(m_window);
    }
    // A selection within a line is what the typist wants to find.
    QString selected = m_controls.textArea->textCursor().selectedText();
    // A multi-line selection is dropped; startSearch then keeps whatever the find field already
    // held instead of emptying it.
    if (selected.contains(QChar::ParagraphSeparator) || selected.contains(QChar::LineSeparator))
        selected.clear();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->startSearch(selected);
    // Counted at once rather than through the timer, so the label is filled as the window appears.
    count();
}

QString ReplaceCommands::text() const {
    return textOfDocument(m_controls.textArea->document()->toRawText());
}

void ReplaceCommands::count() {
    m_countTimer.stop();
    if (!m_window || !m_window->isVisible())
        return;
    const QString needle = m_window->needle();
    if (needle.isEmpty()) {
        m_window->showCount({});
        return;
    }
    const QString all = text();
    const std::vector<qsizetype> matches = matchesOf(all, needle, m_window->widthSensitive());
    const ReplaceableMatches replaceable =
        replaceableMatches(matches, needle.size(), marksIn(all, m_controls.unclearWord()));
    m_window->showCount(matchCountText(qsizetype(matches.size()), replaceable.skipped));
}

void ReplaceCommands::findNext() {
    if (!m_window || m_window->needle().isEmpty())
        return;
    const QString needle = m_window->needle();
    const std::vector<qsizetype> matches = matchesOf(text(), needle, m_window->widthSensitive());
    // Searching from the selection's end skips the match already selected; past the last match,
    // nextMatch goes round to the first.
    const auto found = nextMatch(matches, m_controls.textArea->textCursor().selectionEnd());
    if (!found) {
        m_window->showCount(matchCountText(0, 0));
        return;
    }
    select(*found, needle.size());
}

void ReplaceCommands::replace() {
    if (!m_window || m_window->needle().isEmpty())
        return;
    const QString needle = m_window->needle();
    QTextCursor cursor = m_controls.textArea->textCursor();
    const qsizetype start = cursor.selectionStart();
    // Only a selection exactly one match long, equal to the needle under the current width
    // setting, is replaced; any other selection is left as it is and the search just moves on.
    if (cursor.hasSelection() && cursor.selectionEnd() - start == needle.size()) {
        const QString all = text();
        if (sameText(QStringView(all).sliced(start, needle.size()), needle, m_window->widthSensitive())) {
            const ReplaceableMatches replaceable =
                replaceableMatches({start}, needle.size(), marksIn(all, m_controls.unclearWord()));
            // A match that cuts a time or unclear mark is left unchanged and only reported.
            if (replaceable.skipped > 0) {
                m_controls.showNote(skippedNote(replaceable.skipped));
            } else {
                cursor.beginEditBlock();
                cursor.insertText(replacementText(m_window->replacement()));
                cursor.endEditBlock();
                m_controls.textArea->setTextCursor(cursor);
                m_controls.showNote(replacedNote(1, 0));
            }
        }
    }
    // Runs in every case. After an insert the caret sits at the replacement's end, so the next
    // match after it gets selected.
    findNext();
}

void ReplaceCommands::replaceAll() {
    if (!m_window || m_window->needle().isEmpty())
        return;
    const QString needle = m_window->needle();
    const QString all = text();
    const ReplaceableMatches replaceable =
        replaceableMatches(matchesOf(all, needle, m_window->widthSensitive()), needle.size(),
                           marksIn(all, m_controls.unclearWord()));
    if (!replaceable.starts.empty()) {
        const QString replacement = replacementText(m_window->replacement());
        // From the last match back, so that the positions before each one stay as they were; as
        // one edit, which one undo takes back and the journal hears of once.
        QTextCursor edit(m_controls.textArea->document());
        edit.beginEditBlock();
        // Example: matches at 2 and 8, needle 3 long, replacement 5 long. Replacing at 8 first
        // leaves position 2 valid; going forward would have shifted 8 to 10.
        for (auto start = replaceable.starts.rbegin(); start != replaceable.starts.rend(); ++start) {
            edit.setPosition(int(*start));
            edit.setPosition(int(*start + needle.size()), QTextCursor::KeepAnchor);
            edit.insertText(replacement);
        }
        edit.endEditBlock();
    }
    // The count follows once the text has settled, as after any change.
    m_controls.showNote(replacedNote(qsizetype(replaceable.starts.size()), replaceable.skipped));
}

void ReplaceCommands::select(qsizetype start, qsizetype length) {
    QTextCursor cursor = m_controls.textArea->textCursor();
    // The anchor goes first, then KeepAnchor extends to the end, which leaves the match selected
    // with the caret after it.
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    m_controls.textArea->setTextCursor(cursor);
    m_controls.textArea->ensureCursorVisible();
}
