#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class FindReplaceDialog;
class QKeyEvent;
class QPlainTextEdit;
class QWidget;

// What find and replace works with.
struct ReplaceControls {
    QPlainTextEdit* textArea = nullptr;
    // The window the find window stays over.
    QWidget* owner = nullptr;
    // The word of the unclear marks, read afresh at each search: their marks are kept whole.
    std::function<QString()> unclearWord;
    // The strip's note of what a replace did, which the strip lets go after a while.
    std::function<void(const QString& note)> showNote;
    // A command key pressed in the find window, and whether a key is one.
    std::function<void(QKeyEvent*)> forwardKey;
    std::function<bool(const QKeyEvent&)> isCommandKey;
    // Moves the window, sized, to its first place, where it hides no text.
    std::function<void(QWidget*)> placeFirst;
};

// Find and replace in the text area: the window "查找和替换", the count of matches as the search
// changes, one match at a time and all at once. Time marks and unclear marks are never cut in
// half: such a match is left alone and counted. Every replace is one edit of the text, which one
// undo takes back and the journal records as it records typing.
class ReplaceCommands : public QObject {
    Q_OBJECT

public:
    explicit ReplaceCommands(ReplaceControls controls, QObject* parent = nullptr);
    ~ReplaceCommands() override;

    // Opens the window, or brings it to the front, with the text area's selection (within one
    // line) as the text to find.
    void openWindow();
    // Selects the next match after the selection, going round to the first.
    void findNext();
    // Replaces the selection when it is a match that may be replaced, then selects the next one.
    void replace();
    void replaceAll();

    // The window once opened; null before.
    FindReplaceDialog* window() const;

private:
    void count();
    QString text() const;
    void select(qsizetype start, qsizetype length);

    ReplaceControls m_controls;
    QPointer<FindReplaceDialog> m_window;
    // The count follows the search and the text once they pause, so that no key waits for it.
    QTimer m_countTimer;
};
