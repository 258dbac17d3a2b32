#pragma once

#include <QDialog>

#include <functional>

class QKeyEvent;

// A window beside the text, not modal, from which the main window's command keys (the toggle key,
// the steps, the speed…) still work: such a key goes there from whichever control has the focus,
// before the control takes it, unless it is one of the window's own keys. So do the text's undo
// and redo (Ctrl+Z, Ctrl+Y): from the window they undo the text's edits, never a field's own.
class CommandKeyDialog : public QDialog {
    Q_OBJECT

public:
    using IsCommandKey = std::function<bool(const QKeyEvent&)>;
    // Whether a key (Qt::Key) stays the window's: one that types in its fields, moves between its
    // controls or closes it, and the modifiers, which may begin a shortcut (Alt+F4).
    using IsOwnKey = bool (*)(int key);

    // The keys that every such window keeps: closing it, moving between its controls, and the
    // modifiers, which may begin a shortcut of the window system (Alt+F4).
    static bool isKeyOfEveryWindow(int key);

signals:
    // A command key, or the text's undo or redo, pressed in the window.
    void keyPressed(QKeyEvent* event);

protected:
    CommandKeyDialog(IsCommandKey isCommandKey, IsOwnKey isOwnKey, QWidget* parent);
    bool isOwnKey(int key) const { return m_isOwnKey(key); }
    // Lets command keys through from every control made so far: called once they are all made.
    void forwardCommandKeys();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool goesToText(const QKeyEvent& key) const;

    IsCommandKey m_isCommandKey;
    IsOwnKey m_isOwnKey;
};
