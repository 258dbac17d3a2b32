#pragma once

#include "keys/key_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The keys that act whatever program has the focus: play/pause, the steps back and forward and
// the time mark.
enum class GlobalCommand { TogglePlayback, StepBack, StepForward, TimeMark };
inline constexpr int kGlobalCommandCount = 4;

QString globalCommandName(GlobalCommand command);  // "bofang", "houtui", "qianjin", "biaoshijian"
QString globalCommandTitle(GlobalCommand command); // "播放/暂停", "返回听", "前进", "标时间"
KeyChord defaultGlobalKey(GlobalCommand command);  // Ctrl+F11, Ctrl+F9, Ctrl+F12, Ctrl+F8

struct GlobalKeys {
    bool enabled = false;
    std::array<KeyChord, kGlobalCommandCount> keys{
        defaultGlobalKey(GlobalCommand::TogglePlayback), defaultGlobalKey(GlobalCommand::StepBack),
        defaultGlobalKey(GlobalCommand::StepForward), defaultGlobalKey(GlobalCommand::TimeMark)};

    KeyChord keyOf(GlobalCommand command) const { return keys[size_t(command)]; }
    bool operator==(const GlobalKeys&) const = default;
};

// Why a key cannot be the global key of command: the reserved keys as in the table, or a key
// that another global key has. Empty when it can.
QString globalRefusalOf(const GlobalKeys& keys, GlobalCommand command, const KeyChord& chord);

// While the global keys are on they come first, in the window too: a global key must not be a key
// of the table's other commands, nor a table key one of another global command. Empty when the
// two agree (Ctrl+F9 stepping back both ways).
QString globalKeyClashOf(const KeyTable& table, GlobalCommand command, const KeyChord& chord);
QString tableKeyClashOf(const GlobalKeys& keys, Shortcut shortcut, const KeyChord& chord);

// The command of a global key pressed; nothing for another key. Exactly its modifiers.
std::optional<GlobalCommand> globalCommandAt(const GlobalKeys& keys, const KeyChord& chord);

// "全局按键 Ctrl+F11 已被其他程序占用。"
QString globalKeyTakenText(const KeyChord& chord);
// "当前桌面不支持全局按键。"
QString globalKeysUnsupportedText();

// The section "全局按键": qiyong (0 or 1) and a key per command.
QString globalKeysSection(); // "全局按键"
QString globalEnabledName(); // "qiyong"
struct StoredGlobalKeys {
    std::optional<QString> enabled;
    std::array<std::optional<QString>, kGlobalCommandCount> keys;
};
struct GlobalKeysRead {
    GlobalKeys keys;
    QStringList problems;
};
GlobalKeysRead globalKeysOf(const StoredGlobalKeys& values);
StoredGlobalKeys storedGlobalKeysOf(const GlobalKeys& keys);

// X11's modifier masks of a key's modifiers, and the same with Num Lock, Caps Lock and both held,
// which a grab must name one by one. numLockMask: the modifier that Num Lock sets (usually Mod2).
inline constexpr unsigned kX11Shift = 1u << 0;
inline constexpr unsigned kX11Lock = 1u << 1;
inline constexpr unsigned kX11Control = 1u << 2;
inline constexpr unsigned kX11Mod1 = 1u << 3; // Alt
inline constexpr unsigned kX11Mod4 = 1u << 6; // the Win key
unsigned x11ModifiersOf(Qt::KeyboardModifiers modifiers);
QList<unsigned> x11GrabMasks(Qt::KeyboardModifiers modifiers, unsigned numLockMask);
// The X11 key symbol of a Qt key (a letter's small one); 0 for a key without one.
unsigned x11KeysymOf(int qtKey);
// The modifiers of an X11 key event's state, Num Lock and Caps Lock left out.
Qt::KeyboardModifiers modifiersOfX11State(unsigned state);

struct SettingsFiles;

// Both sections of the settings files, by the rules of the step durations; "时间" is never
// touched. Writing throws std::runtime_error "Unable to write to <path>" on failure.
KeyTableRead readKeyTable(const SettingsFiles& files);
void writeKeyTable(const SettingsFiles& files, const KeyTable& table);
GlobalKeysRead readGlobalKeys(const SettingsFiles& files);
void writeGlobalKeys(const SettingsFiles& files, const GlobalKeys& keys);
