#pragma once

#include <Qt>

// The editor's key map: which command a key pressed in the text area runs. Keys are the Windows
// virtual-key codes the key map was designed around, translated from Qt's keys.

namespace VirtualKey {
constexpr int Backspace = 8;
constexpr int Enter = 13;
constexpr int Alt = 18;
constexpr int Space = 32;
constexpr int Up = 38;
constexpr int Down = 40;
constexpr int S = 83;
constexpr int F1 = 112;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F12 = 123;
} // namespace VirtualKey

// The virtual-key code of a Qt key (Qt::Key); 0 for a key the key map has no code for.
int virtualKeyCode(int qtKey);

// Which key plays and pauses; the other of the two types as usual.
enum class ToggleKey { Space, Enter };

enum class KeyCommand {
    None,
    StepBack,         // F9
    StepForward,      // F12
    TimeMark,         // F8
    TogglePlayback,   // the toggle key; its character is not typed
    SystemKeyWarning, // F10 or Alt: the clipboard's text emptied, then the warning
    Save,             // Ctrl+S
    SpeedUp,          // Ctrl+Up, the key consumed
    SpeedDown,        // Ctrl+Down, the key consumed
    TypeSpace,        // F1 while the toggle key is Space
    TypeLineBreak,    // F1 while the toggle key is Enter
    // Keys of the key table beyond the key map's own, the key consumed.
    FindReplace, // Ctrl+H: the window "查找和替换"
    LastPlace,   // Ctrl+J: back to where the recording was left
    HearHere,    // F5: plays the words at the caret from their time
};

struct KeyDecision {
    KeyCommand command = KeyCommand::None;
    // The text area does not act on the key once the command has run.
    bool consumesKey = false;

    bool operator==(const KeyDecision&) const = default;
};

// The decision for one key-down. Only Ctrl+S, Ctrl+Up and Ctrl+Down look at the modifiers, and
// they want exactly Ctrl (Shift, Ctrl and Alt counted; other modifiers such as the keypad ignored).
KeyDecision decideKey(int virtualKey, Qt::KeyboardModifiers modifiers, ToggleKey toggleKey);
