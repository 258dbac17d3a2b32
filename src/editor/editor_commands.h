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
    using Command = std::function<void()>;

    // goToTime goes to the time in the time field and reports its own failures.
    EditorCommands(const EditorControls& controls, Notice notice, Command goToTime);

    // "-" + the position clock's text + "-" in place of the selection; the focus stays.
    void insertTimeMark();
    // The double-clicked word goes through the clipboard into the time field, then goToTime.
    void jumpToClickedTime();
    // The keyword as typed, from the start; a miss is reported.
    void findFirst();
    // The keyword trimmed, from the end of the selection; a miss is silent.
    void findNext();
    void countCharacters();
    // Selects the whole text and copies it.
    void copyAll();
    void setTextSize(int points);

    // The key map's own edits.
    void replaceSelection(const QString& text);
    // F10 and Alt: the clipboard's text emptied, then the warning.
    void warnAboutSystemKeys();
    // A paste whose text did not arrive: the text area was left as it was.
    void reportFailedPaste();

private:
    void selectBytes(const QByteArray& text, qsizetype start, qsizetype length);

    EditorControls m_controls;
    Notice m_notice;
    Command m_goToTime;
    int m_timeFieldLimit; // the time field's limit for typing
};
