#pragma once

#include "keys/global_keys.h"
#include "keys/key_table.h"

#include <QDialog>
#include <QKeySequenceEdit>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QTableWidget;

// A key field that takes one key with its modifiers, at once, and tells which.
class KeyField : public QKeySequenceEdit {
    Q_OBJECT

public:
    using QKeySequenceEdit::QKeySequenceEdit;

signals:
    void chosen(const KeyChord& chord);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The dialog "快捷键": every command with its key, the choice for Alt and F10, and the global keys
// with their check box.
// A key that is reserved or another command's is refused at once with a text naming why, and
// the field shows the command's key again. "恢复默认" puts every default back, "确定" saves (a
// failed save is reported and the dialog stays open), "取消" closes.
class KeysDialog : public QDialog {
    Q_OBJECT

public:
    // Saves and applies the keys; answers what is then to say of the global keys (keys that
    // another program holds), which keeps the dialog open to be read once.
    using Save = std::function<QString(const KeyTable&, const GlobalKeys&)>;

    KeysDialog(const KeyTable& table, const GlobalKeys& global, const QString& globalStatus, Save save,
               QWidget* parent = nullptr);

    const KeyTable& table() const { return m_table; }
    const GlobalKeys& global() const;

private:
    void tableKeyChosen(int index, const KeyChord& chord);
    void globalKeyChosen(int index, const KeyChord& chord);
    void showKeys();
    void saveAndClose();

    Save m_save;
    KeyTable m_table;
    mutable GlobalKeys m_global;
    QTableWidget* m_commands;
    std::array<KeyField*, kShortcutCount> m_edits{};
    std::array<KeyField*, kGlobalCommandCount> m_globalEdits{};
    QCheckBox* m_systemKeyWarning;
    QCheckBox* m_enabled;
    QLabel* m_message;
    QLabel* m_globalStatus;
};
