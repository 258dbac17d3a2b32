#include "keys/global_keys.h"

#include "settings/quoted_value.h"
#include "settings/step_settings.h"

#include <algorithm>

#include <utility>

QString globalCommandName(GlobalCommand command) {
    static const char* const names[] = {"bofang", "houtui", "qianjin", "biaoshijian"};
    return QLatin1String(names[size_t(command)]);
}

QString globalCommandTitle(GlobalCommand command) {
    static const char* const titles[] = {"播放/暂停", "返回听", "前进", "标时间"};
    return QString::fromUtf8(titles[size_t(command)]);
}

KeyChord defaultGlobalKey(GlobalCommand command) {
    static const int keys[] = {Qt::Key_F11, Qt::Key_F9, Qt::Key_F12, Qt::Key_F8};
    return {keys[size_t(command)], Qt::ControlModifier};
}

QString globalRefusalOf(const GlobalKeys& keys, GlobalCommand command, const KeyChord& chord) {
    if (const QString reserved = reservedKeyText(chord); !reserved.isEmpty())
        return reserved;
    for (int i = 0; i < kGlobalCommandCount; ++i)
        if (GlobalCommand(i) != command && keys.keys[size_t(i)] == chord)
            return QStringLiteral("%1 已是全局按键“%2”的按键。")
                .arg(keyText(chord), globalCommandTitle(GlobalCommand(i)));
    return {};
}

namespace {

std::optional<Shortcut> windowCommandOf(GlobalCommand command) {
    switch (command) {
    case GlobalCommand::StepBack:
        return Shortcut::StepBack;
    case GlobalCommand::StepForward:
        return Shortcut::StepForward;
    case GlobalCommand::TimeMark:
        return Shortcut::TimeMark;
    case GlobalCommand::TogglePlayback:
        break;
    }
    return std::nullopt;
}

} // namespace

QString globalKeyClashOf(const KeyTable& table, GlobalCommand command, const KeyChord& chord) {
    const auto shortcut = shortcutAt(table, chord.key, chord.modifiers);
    if (!shortcut || shortcut == windowCommandOf(command))
        return {};
    return QStringLiteral("%1 已是“%2”的按键。").arg(keyText(chord), shortcutTitle(*shortcut));
}

QString tableKeyClashOf(const GlobalKeys& keys, Shortcut shortcut, const KeyChord& chord) {
    if (!keys.enabled)
        return {};
    for (int i = 0; i < kGlobalCommandCount; ++i) {
        const GlobalCommand command = GlobalCommand(i);
        if (windowCommandOf(command) == shortcut)
            continue;
        KeyTable alone;
        for (int j = 0; j < kShortcutCount; ++j)
            if (Shortcut(j) != shortcut)
                alone.setKey(Shortcut(j), KeyChord{});
        alone.setKey(shortcut, chord);
        const KeyChord global = keys.keyOf(command);
        if (shortcutAt(alone, global.key, global.modifiers) == shortcut)
            return QStringLiteral("%1 已是全局按键“%2”的按键。")
                .arg(keyText(chord), globalCommandTitle(command));
    }
    return {};
}

std::optional<GlobalCommand> globalCommandAt(const GlobalKeys& keys, const KeyChord& chord) {
    for (int i = 0; i < kGlobalCommandCount; ++i)
        if (keys.keys[size_t(i)] == chord)
            return GlobalCommand(i);
    return std::nullopt;
}

QString globalKeyTakenText(const KeyChord& chord) {
    return QStringLiteral("全局按键 %1 已被其他程序占用。").arg(keyText(chord));
}

QString globalKeysUnsupportedText() {
    return QStringLiteral("当前桌面不支持全局按键。");
}

QString globalKeysSection() {
    return QStringLiteral("全局按键");
}

QString globalEnabledName() {
    return QStringLiteral("qiyong");
}

GlobalKeysRead globalKeysOf(const StoredGlobalKeys& values) {
    GlobalKeysRead read;
    if (values.enabled) {
        const QString flag = values.enabled->trimmed();
        if (flag == QLatin1String("0") || flag == QLatin1String("1"))
            read.keys.enabled = flag == QLatin1String("1");
        else
            read.problems << QStringLiteral("全局按键的启用设置“%1”无效：应为 0 或 1")
                                 .arg(quotedValue(*values.enabled));
    }
    // The section is read as a whole, as the key table is: keys swapped between commands are
    // each free once every key is read.
    std::array<QString, kGlobalCommandCount> problems;
    for (int i = 0; i < kGlobalCommandCount; ++i) {
        const auto& value = values.keys[size_t(i)];
        if (!value)
            continue;
        if (const auto chord = keyChordOf(*value))
            read.keys.keys[size_t(i)] = *chord;
        else
            problems[size_t(i)] = QStringLiteral("“%1”不是按键").arg(quotedValue(*value));
    }
    // A key that is reserved or shared sends its command back to the default (of two commands
    // moved onto one key, the later one), which may in turn take a key from another moved
    // command: until every key is free.
    for (bool reverted = true; reverted;) {
        reverted = false;
        for (int i = kGlobalCommandCount - 1; i >= 0; --i) {
            const GlobalCommand command = GlobalCommand(i);
            const KeyChord chord = read.keys.keyOf(command);
            if (chord == defaultGlobalKey(command))
                continue;
            const QString refusal = globalRefusalOf(read.keys, command, chord);
            if (refusal.isEmpty())
                continue;
            problems[size_t(i)] = refusal;
            read.keys.keys[size_t(i)] = defaultGlobalKey(command);
            reverted = true;
        }
    }
    for (int i = 0; i < kGlobalCommandCount; ++i)
        if (!problems[size_t(i)].isEmpty())
            read.problems << QStringLiteral("全局按键“%1”无效：%2")
                                 .arg(globalCommandTitle(GlobalCommand(i)), problems[size_t(i)]);
    return read;
}

StoredGlobalKeys storedGlobalKeysOf(const GlobalKeys& keys) {
    StoredGlobalKeys values;
    values.enabled = keys.enabled ? QStringLiteral("1") : QStringLiteral("0");
    for (int i = 0; i < kGlobalCommandCount; ++i)
        values.keys[size_t(i)] = keyText(keys.keys[size_t(i)]);
    return values;
}

unsigned x11ModifiersOf(Qt::KeyboardModifiers modifiers) {
    unsigned mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= kX11Shift;
    if (modifiers & Qt::ControlModifier)
        mask |= kX11Control;
    if (modifiers & Qt::AltModifier)
        mask |= kX11Mod1;
    if (modifiers & Qt::MetaModifier)
        mask |= kX11Mod4;
    return mask;
}

QList<unsigned> x11GrabMasks(Qt::KeyboardModifiers modifiers, unsigned numLockMask) {
    const unsigned base = x11ModifiersOf(modifiers);
    QList<unsigned> masks{base, base | kX11Lock};
    if (numLockMask != 0 && numLockMask != kX11Lock)
        masks << (base | numLockMask) << (base | numLockMask | kX11Lock);
    return masks;
}

unsigned x11KeysymOf(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return 0xffbe + unsigned(qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return unsigned(qtKey - Qt::Key_A) + 'a';
    if (qtKey > 32 && qtKey < 127)
        return unsigned(qtKey); // digits and marks are their own symbols
    static const std::pair<int, unsigned> named[] = {
        {Qt::Key_Space, 0x20},       {Qt::Key_Escape, 0xff1b}, {Qt::Key_Tab, 0xff09},
        {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d}, {Qt::Key_Enter, 0xff8d},
        {Qt::Key_Insert, 0xff63},    {Qt::Key_Delete, 0xffff}, {Qt::Key_Pause, 0xff13},
        {Qt::Key_Print, 0xff61},     {Qt::Key_Home, 0xff50},   {Qt::Key_End, 0xff57},
        {Qt::Key_Left, 0xff51},      {Qt::Key_Up, 0xff52},     {Qt::Key_Right, 0xff53},
        {Qt::Key_Down, 0xff54},      {Qt::Key_PageUp, 0xff55}, {Qt::Key_PageDown, 0xff56},
        {Qt::Key_Menu, 0xff67},
    };
    for (const auto& [key, keysym] : named)
        if (key == qtKey)
            return keysym;
    return 0;
}

Qt::KeyboardModifiers modifiersOfX11State(unsigned state) {
    Qt::KeyboardModifiers modifiers;
    if (state & kX11Shift)
        modifiers |= Qt::ShiftModifier;
    if (state & kX11Control)
        modifiers |= Qt::ControlModifier;
    if (state & kX11Mod1)
        modifiers |= Qt::AltModifier;
    if (state & kX11Mod4)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

KeyTableRead readKeyTable(const SettingsFiles& files) {
    // One reading of the file for the whole table: the window reads it while it starts, and under
    // Wine each opening of a file waits on the server.
    QStringList names;
    for (int i = 0; i < kShortcutCount; ++i)
        names << shortcutName(Shortcut(i));
    names << systemKeyWarningName();
    const QList<std::optional<QString>> stored = readSettings(files, keysSection(), names);
    StoredKeys values;
    std::copy(stored.begin(), stored.begin() + kShortcutCount, values.begin());
    return keyTableOf(values, stored.last());
}

void writeKeyTable(const SettingsFiles& files, const KeyTable& table) {
    StoredKeys before;
    for (int i = 0; i < kShortcutCount; ++i)
        before[size_t(i)] = readSetting(files, keysSection(), shortcutName(Shortcut(i)));
    const StoredKeys values = storedKeysOf(table, before);
    for (int i = 0; i < kShortcutCount; ++i)
        if (values[size_t(i)] && values[size_t(i)] != before[size_t(i)])
            writeSetting(files, keysSection(), shortcutName(Shortcut(i)), *values[size_t(i)]);
    const auto warningBefore = readSetting(files, keysSection(), systemKeyWarningName());
    if (const auto warning = storedSystemKeyWarningOf(table, warningBefore);
        warning && warning != warningBefore)
        writeSetting(files, keysSection(), systemKeyWarningName(), *warning);
}

GlobalKeysRead readGlobalKeys(const SettingsFiles& files) {
    QStringList names{globalEnabledName()};
    for (int i = 0; i < kGlobalCommandCount; ++i)
        names << globalCommandName(GlobalCommand(i));
    const QList<std::optional<QString>> stored = readSettings(files, globalKeysSection(), names);
    StoredGlobalKeys values;
    values.enabled = stored[0];
    std::copy(stored.begin() + 1, stored.end(), values.keys.begin());
    return globalKeysOf(values);
}

void writeGlobalKeys(const SettingsFiles& files, const GlobalKeys& keys) {
    const StoredGlobalKeys values = storedGlobalKeysOf(keys);
    SettingValues stored{{globalEnabledName(), *values.enabled}};
    for (int i = 0; i < kGlobalCommandCount; ++i)
        stored.append({globalCommandName(GlobalCommand(i)), *values.keys[size_t(i)]});
    writeSettings(files, globalKeysSection(), stored);
}
