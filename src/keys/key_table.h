#pragma once

#include "editor/key_map.h"
#include "tools/tool_keys.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <optional>

// A key with the modifiers held with it (Ctrl, Shift, Alt and Meta; the keypad's flag is not
// part of a key).
struct KeyChord {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;

    bool operator==(const KeyChord& other) const { return key == other.key && modifiers == other.modifiers; }
};

// Qt's portable text of key sequences ("Ctrl+Up", "Shift+F6", "F4"): one key with its modifiers.
// Modifier names are read in any case; nothing for an empty, unknown or multi-key text.
std::optional<KeyChord> keyChordOf(const QString& text);
// The portable text of a key, modifiers in Qt's order: "Ctrl+Alt+Shift+Meta+".
QString keyText(const KeyChord& chord);
// A button's hint that names the command's default key, naming the key in use instead.
QString hintWithKey(const QString& hint, const KeyChord& defaultKey, const KeyChord& key);

// The commands that a key of the typist's choice runs in the text area.
enum class Shortcut {
    TimeMark,
    StepBack,
    StepForward,
    SpeedUp,
    SpeedDown,
    Save,
    ReplayLoop,
    SlowSpeed,
    UnclearMark,
    NextUnclear,
    PreviousUnclear,
    OtherSpeaker,
    FindReplace,
    LastPlace,
    HearHere,
    Phrase1, // … Phrase9 follow
};
inline constexpr int kShortcutCount = int(Shortcut::Phrase1) + 9;

QString shortcutName(Shortcut shortcut);  // the key in the settings file: "biaoshijian", "duanyu1"
QString shortcutTitle(Shortcut shortcut); // the command as the dialog names it: "标时间", "短语1"
KeyChord defaultKey(Shortcut shortcut);

// Every command's key. A command on its default key F8, F9 or F12 answers to the key with any
// modifiers, as these keys always have; every other key wants exactly its modifiers.
struct KeyTable {
    std::array<KeyChord, kShortcutCount> keys;
    // Alt and F10 empty the clipboard and warn; off, they reach the desktop as in any program
    // (Alt+Tab to another window keeps what was copied there).
    bool systemKeyWarning = true;

    KeyTable();
    KeyChord keyOf(Shortcut shortcut) const { return keys[size_t(shortcut)]; }
    void setKey(Shortcut shortcut, const KeyChord& chord) { keys[size_t(shortcut)] = chord; }
    bool operator==(const KeyTable&) const = default;
};

// The command of a key pressed in the text area; nothing for a key of no command.
std::optional<Shortcut> shortcutAt(const KeyTable& table, int qtKey, Qt::KeyboardModifiers modifiers);

// Why a key cannot be given to a command of the table (or, with global set, to a global key):
// empty when it can. The toggle keys, F1, F10, Alt and the editing keys Ctrl+C/V/X/Z/Y/A keep
// their meaning, a key that types a character is for typing, and a key another command has
// names that command.
QString reservedKeyText(const KeyChord& chord);
QString refusalOf(const KeyTable& table, Shortcut shortcut, const KeyChord& chord);

// The decision for a key pressed in the text area: the toggle key, F1, F10 and Alt by the
// window's key map (F10 and Alt nothing while their warning is off); every other key by the table. tool: the
// time-saver the key runs.
struct TableDecision {
    KeyDecision window;
    ToolKeyDecision tool;

    bool operator==(const TableDecision&) const = default;
};
TableDecision decideTableKey(const KeyTable& table, int qtKey, Qt::KeyboardModifiers modifiers,
                             ToggleKey toggleKey);

// A button's caption that names its key: "标时间" and F4 make "标时间F4".
QString captionWithKey(const QString& command, const KeyChord& chord);

// The section "按键" of the settings file: one value per command, nothing where it is missing.
QString keysSection(); // "按键"
using StoredKeys = std::array<std::optional<QString>, kShortcutCount>;
// The table that the stored values make; problems: the general report's text for each value
// that is there but wrong or taken, which then keeps the command's default.
struct KeyTableRead {
    KeyTable table;
    QStringList problems;
};
// systemKeyWarning: the stored choice for Alt and F10 ("0" or "1"), a wrong one reported and on.
KeyTableRead keyTableOf(const StoredKeys& values, const std::optional<QString>& systemKeyWarning = {});
// The values to store: a line for each command off its default, and for one stored before.
StoredKeys storedKeysOf(const KeyTable& table, const StoredKeys& before);
// The choice for Alt and F10 in the same section, beside the commands' keys; stored like them
// when it is off or was stored before.
QString systemKeyWarningName(); // "altjinggao"
std::optional<QString> storedSystemKeyWarningOf(const KeyTable& table, const std::optional<QString>& before);
