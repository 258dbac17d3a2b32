#pragma once

#include "delivery/check_settings.h"
#include "delivery/format_check.h"
#include "tools/tools_settings.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class CheckWindow;
class MediaPlayer;
class QKeyEvent;
class QPlainTextEdit;
class QWidget;

// What the format check works with.
struct CheckControls {
    QPlainTextEdit* textArea = nullptr; // the text checked, where a finding's place is selected
    MediaPlayer* player = nullptr;      // the recording's length
    QWidget* owner = nullptr;           // the window the check's window stays over
    // The rules switched on (a wrong value reported by the caller), and storing them (throws on
    // failure).
    std::function<CheckSettings()> readSettings;
    std::function<void(const CheckSettings&)> writeSettings;
    // The unclear marks' word, the phrases, whose tags are allowed, and the periodic time marks'
    // minutes.
    std::function<ToolSettings()> readTools;
    std::function<void(const QString&)> notice;
    // A note of the player strip's note line.
    std::function<void(const QString&)> showNote;
    // Moves the window, sized, to its first place, where it hides no text.
    std::function<void(QWidget*)> placeFirst;
    // Simplified and traditional characters (OpenCC); throws when it cannot convert.
    ConvertScript convert;
    // A key for the text pressed in the window (a command key, undo or redo), and whether a key
    // is a command key.
    std::function<void(QKeyEvent*)> forwardKey;
    std::function<bool(const QKeyEvent&)> isCommandKey;
};

// 更多功能 → 格式检查: the window "格式检查" with the findings of the text as it is when the window
// opens, shows again or 重新检查 is pressed (never while the typist types), the jump to a
// finding's place and 修正.
class CheckCommands : public QObject {
    Q_OBJECT

public:
    explicit CheckCommands(CheckControls controls, QObject* parent = nullptr);
    ~CheckCommands() override;
    // Its menu item (格式检查) opens it.
    void attachMenuItem(QAction* item);

    // Opens the window with the findings of the text now, or brings it to the front checked again.
    void openWindow();
    // Checks the text again and lists what is found.
    void check();
    // Selects the finding's place in the text area. When the text has changed since the check, it
    // is checked again first and the same finding is looked for nearest its line.
    void jumpTo(qsizetype row);
    // Puts right what the punctuation rule finds, as one change that one undo takes back; the
    // strip says how many places changed.
    void fix();

    // The window once opened; null before.
    CheckWindow* window() const;

private:
    void chooseRules(const CheckRules& rules);
    CheckContext context() const;

    CheckControls m_controls;
    QPointer<CheckWindow> m_window;
    CheckRules m_rules = kEveryCheckRule;
    bool m_textChanged = false;
};
