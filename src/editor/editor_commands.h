#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class TranscriptEdit;

// The controls the editor commands read and write.
struct EditorControls {
    TranscriptEdit* textArea = nullptr; // the transcript
    QLabel* positionLabel = nullptr;    // the position clock, the source of time marks
    QLineEdit* timeField = nullptr;     // the go-to-time field
    QLineEdit* keywordField = nullptr;  // the search field
};

// Time marks, the double-click jump, search, the character count, copying, text sizes, and the
// editing parts of the key map.
class EditorCommands {
public:
    using Notice = std::function<void(const QString&)>;
    // Goes to the time in the time field, reports its own failures and tells whether playback
    // went there.
    using GoToTime = std::function<bool()>;

    EditorCommands(const EditorControls& controls, Notice notice, GoToTime goToTime);

    // "-" + the position clock's text + "-" in place of the selection; the focus stays.
    void insertTimeMark();
    // The double-clicked word goes through the clipboard into the time field, then goToTime.
    // After the jump the caret stands after the time mark, nothing selected, so that the next
    // key typed does not replace the mark.
    void jumpToClickedTime();
    // The keyword as typed, from the start; a miss is reported.
    void findFirst();
    // The keyword trimmed, from the end of the selection; a miss is silent.
    void findNext();
    void countCharacters();
    // Selects the whole text and copies it.
    void copyAll();
    void setTextSize(int points);

    // The key map's own edits: F1's character, typed as the typist's own.
    void replaceSelection(const QString& text);
    // F10 and Alt: the clipboard's text emptied, then the warning.
    void warnAboutSystemKeys();
    // A paste whose text did not arrive: the text area was left as it was.
    void reportFailedPaste();

private:
    // The caret after the time mark that holds the selection, nothing selected.
    void leaveTimeMark();
    void selectBytes(const QByteArray& text, qsizetype start, qsizetype length);

    EditorControls m_controls;
    Notice m_notice;
    GoToTime m_goToTime;
    int m_timeFieldLimit; // the time field's limit for typing
};
