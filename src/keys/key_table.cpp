/*
 * Maps the typist's commands to key chords and back. A fixed row per built-in command gives its
 * settings name, title and default key, while the nine phrases derive all three from their index.
 * keyChordOf and keyText convert between Qt's portable key text and KeyChord, and shortcutAt and
 * decideTableKey turn a press in the text area into a window decision or a tool key.
 * reservedKeyText and refusalOf judge whether a chord may go to a command; keyTableOf uses them to
 * repair a stored table, and storedKeysOf and storedSystemKeyWarningOf choose what is written
 * back.
 */
#include "keys/key_table.h"

#include "settings/quoted_value.h"

#include <algorithm>
#include <utility>

namespace {

// Only these modifiers count when a press is matched; Meta and the keypad flag are masked away, so
// a table chord holding Meta never equals a masked press.
constexpr Qt::KeyboardModifiers kCounted = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

struct ShortcutRow {
    const char* name;
    const char* title;
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Indexed by the enum value: the static_assert demands exactly one row per command before Phrase1,
// in enum order, so a new command without a row does not compile.
const ShortcutRow& rowOf(Shortcut shortcut) {
    static const ShortcutRow rows[] = {
        {"biaoshijian", "标时间", Qt::Key_F8, {}},
        {"houtui", "返回听", Qt::Key_F9, {}},
        {"qianjin", "前进", Qt::Key_F12, {}},
        {"jiasu", "加速", Qt::Key_Up, Qt::ControlModifier},
        {"jiansu", "减速", Qt::Key_Down, Qt::ControlModifier},
        {"baocun", "保存", Qt::Key_S, Qt::ControlModifier},
        {"chongting", "重听", Qt::Key_F2, {}},
        {"mansu", "慢速切换", Qt::Key_F3, {}},
        {"tingbuqing", "听不清", Qt::Key_F6, {}},
        {"xiayigetingbuqing", "下一个听不清", Qt::Key_F6, Qt::ControlModifier},
        {"shangyigetingbuqing", "上一个听不清", Qt::Key_F6, Qt::ShiftModifier},
        {"huanren", "换说话人", Qt::Key_F7, {}},
        {"chazhaotihuan", "查找和替换", Qt::Key_H, Qt::ControlModifier},
        {"shangcitingdao", "回到上次听到处", Qt::Key_J, Qt::ControlModifier},
        {"tingciwei", "听此处", Qt::Key_F5, {}},
    };
    static_assert(std::size(rows) == size_t(Shortcut::Phrase1));
    return rows[size_t(shortcut)];
}

// The keys whose portable names are words; letters, digits and marks are their own character.
const std::pair<int, const char*> kNamedKeys[] = {
    {Qt::Key_Escape, "Esc"},          {Qt::Key_Tab, "Tab"},       {Qt::Key_Backtab, "Backtab"},
    {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"},
    {Qt::Key_Insert, "Ins"},          {Qt::Key_Delete, "Del"},    {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "Print"},         {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},
    {Qt::Key_Left, "Left"},           {Qt::Key_Up, "Up"},         {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},           {Qt::Key_PageUp, "PgUp"},   {Qt::Key_PageDown, "PgDown"},
    {Qt::Key_Space, "Space"},         {Qt::Key_Menu, "Menu"},     {Qt::Key_ScrollLock, "ScrollLock"},
    {Qt::Key_NumLock, "NumLock"},     {Qt::Key_Alt, "Alt"},       {Qt::Key_CapsLock, "CapsLock"},
};

// Tries the word names first in any case, then F1 to F35, then one printable ASCII character
// upper-cased, so "s" gives Qt::Key_S and "pgup" gives Qt::Key_PageUp.
std::optional<int> keyOfName(const QString& name) {
    for (const auto& [key, text] : kNamedKeys)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return key;
    // Two or more characters starting with F can only be a function key: "f7" gives Key_F7, while
    // "F0", "F07", "F36" and "Foo" give nothing; "F" alone falls through and is the letter.
    if (name.size() >= 2 && (name[0] == QLatin1Char('F') || name[0] == QLatin1Char('f'))) {
        bool isNumber = false;
        const int number = name.mid(1).toInt(&isNumber);
        if (isNumber && number >= 1 && number <= 35 && !name.mid(1).startsWith(QLatin1Char('0')))
            return Qt::Key_F1 + number - 1;
        return std::nullopt;
    }
    // Space (32) is left out here because it has the word name Space.
    if (name.size() == 1 && name[0].unicode() > 32 && name[0].unicode() < 127)
        return int(name[0].toUpper().unicode());
    return std::nullopt;
}

// The reverse of keyOfName; a key outside its three ranges gives an empty name, so keyText then
// ends with its modifiers only.
QString nameOfKey(int key) {
    for (const auto& [named, text] : kNamedKeys)
        if (named == key)
            return QLatin1String(text);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Qt's codes for printable ASCII keys are the characters themselves, letters upper-case, so
    // Qt::Key_S names as "S".
    if (key > 32 && key < 127)
        return QString(QChar(key));
    return {};
}

bool isFunctionKey(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

// Whether the table's command answers to the key as the key is pressed.
bool answers(Shortcut shortcut, const KeyChord& chord, int key, Qt::KeyboardModifiers held) {
    if (chord.key != key)
        return false;
    const bool anyModifiers =
        chord == defaultKey(shortcut) && (shortcut == Shortcut::TimeMark || shortcut == Shortcut::StepBack ||
                                          shortcut == Shortcut::StepForward);
    return anyModifiers || chord.modifiers == held;
}

} // namespace

// A comma would separate several keys in Qt's text and is refused. Every part before the last must
// be a distinct modifier word; an unknown word or a repeat such as "Ctrl+Ctrl+S" refuses the whole
// text.
std::optional<KeyChord> keyChordOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(',')))
        return std::nullopt;
    // "Ctrl++" is Ctrl with the plus key: the last part may be the "+" itself.
    QStringList parts = trimmed.split(QLatin1Char('+'));
    // "Ctrl++" splits into "Ctrl", "", ""; dropping the last and setting the new last to "+"
    // leaves "Ctrl", "+". A lone "+" splits into two empty parts and becomes the single part "+".
    if (trimmed.endsWith(QLatin1String("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    } else if (trimmed == QLatin1String("+")) {
        parts = {QStringLiteral("+")};
    }
    KeyChord chord;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        Qt::KeyboardModifier modifier;
        if (part.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0)
            modifier = Qt::ControlModifier;
        else if (part.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            modifier = Qt::ShiftModifier;
        else if (part.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            modifier = Qt::AltModifier;
        else if (part.compare(QLatin1String("Meta"), Qt::CaseInsensitive) == 0)
            modifier = Qt::MetaModifier;
        else
            return std::nullopt;
        if (chord.modifiers & modifier)
            return std::nullopt;
        chord.modifiers |= modifier;
    }
    // Parts are trimmed, so "Ctrl + S" reads as Ctrl with S.
    const auto key = keyOfName(parts.last().trimmed());
    if (!key)
        return std::nullopt;
    chord.key = *key;
    return chord;
}

// The modifier order is fixed, so one chord always gives one text; hintWithKey and the stored
// values depend on that when they compare or replace texts.
QString keyText(const KeyChord& chord) {
    QString text;
    if (chord.modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (chord.modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (chord.modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (chord.modifiers & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    return text + nameOfKey(chord.key);
}

// Phrases are numbered from 1: Phrase1 gives "duanyu1" and the ninth phrase "duanyu9".
QString shortcutName(Shortcut shortcut) {
    const int index = int(shortcut);
    if (index >= int(Shortcut::Phrase1))
        return QStringLiteral("duanyu%1").arg(index - int(Shortcut::Phrase1) + 1);
    return QLatin1String(rowOf(shortcut).name);
}

QString shortcutTitle(Shortcut shortcut) {
    const int index = int(shortcut);
    if (index >= int(Shortcut::Phrase1))
        return QStringLiteral("短语%1").arg(index - int(Shortcut::Phrase1) + 1);
    return QString::fromUtf8(rowOf(shortcut).title);
}

// The phrases default to Ctrl+1 up to Ctrl+9, since Qt's digit keys follow one another: the third
// phrase gets Key_3 with Ctrl.
KeyChord defaultKey(Shortcut shortcut) {
    const int index = int(shortcut);
    if (index >= int(Shortcut::Phrase1))
        return {Qt::Key_1 + index - int(Shortcut::Phrase1), Qt::ControlModifier};
    return {rowOf(shortcut).key, rowOf(shortcut).modifiers};
}

// Every command starts on its default key.
KeyTable::KeyTable() {
    for (int i = 0; i < kShortcutCount; ++i)
        keys[size_t(i)] = defaultKey(Shortcut(i));
}

// Scans in enum order and returns the first command that answers, so if two commands could answer
// one press, the earlier one wins.
std::optional<Shortcut> shortcutAt(const KeyTable& table, int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & kCounted;
    // The keypad's keys are the same keys.
    const int key = qtKey == Qt::Key_Enter ? int(Qt::Key_Return) : qtKey;
    for (int i = 0; i < kShortcutCount; ++i)
        if (answers(Shortcut(i), table.keys[size_t(i)], key, held))
            return Shortcut(i);
    return std::nullopt;
}

// Checks in order: Space, Return, Enter, F1, F10 and Alt by key; then any chord holding Alt or
// Meta; then the editing letters with exactly Ctrl; then any chord without Ctrl that is not F1 to
// F35. Shift+A is refused as a typing key, while Ctrl+Shift+C and Shift+F5 pass.
QString reservedKeyText(const KeyChord& chord) {
    const QString text = keyText(chord);
    switch (chord.key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("%1 留给播放/暂停和打字，不能用作快捷键。").arg(text);
    case Qt::Key_F1:
        return QStringLiteral("%1 留给输入空格或换行，不能用作快捷键。").arg(text);
    case Qt::Key_F10:
    case Qt::Key_Alt:
        return QStringLiteral("%1 是系统菜单键，不能用作快捷键。").arg(text);
    default:
        break;
    }
    if (chord.modifiers & Qt::AltModifier)
        return QStringLiteral("%1 含 Alt 键，Alt 是系统菜单键，不能用作快捷键。").arg(text);
    if (chord.modifiers & Qt::MetaModifier)
        return QStringLiteral("%1 含 Win 键，Win 键留给桌面，不能用作快捷键。").arg(text);
    if (chord.modifiers == Qt::ControlModifier) {
        static const std::pair<int, const char*> editing[] = {{Qt::Key_C, "复制"}, {Qt::Key_V, "粘贴"},
                                                              {Qt::Key_X, "剪切"}, {Qt::Key_Z, "撤销"},
                                                              {Qt::Key_Y, "重做"}, {Qt::Key_A, "全选"}};
        for (const auto& [key, what] : editing)
            if (chord.key == key)
                return QStringLiteral("%1 留给%2，不能用作快捷键。").arg(text, QString::fromUtf8(what));
    }
    // Apart from function keys, a chord is only accepted if Ctrl is among its modifiers.
    if (!(chord.modifiers & Qt::ControlModifier) && !isFunctionKey(chord.key))
        return QStringLiteral("%1 用于打字和编辑，不能用作快捷键：请选功能键或与 Ctrl 一起按的键。")
            .arg(text);
    return {};
}

// Reserved keys are refused first; then each other command is tested both ways because answers is
// not symmetric.
QString refusalOf(const KeyTable& table, Shortcut shortcut, const KeyChord& chord) {
    if (const QString reserved = reservedKeyText(chord); !reserved.isEmpty())
        return reserved;
    // The command itself is skipped, so choosing again the key it already has is no clash.
    for (int i = 0; i < kShortcutCount; ++i) {
        const Shortcut other = Shortcut(i);
        if (other == shortcut)
            continue;
        // Each one's key pressed: whichever of the two answers, they share it.
        const KeyChord otherKey = table.keyOf(other);
        // With TimeMark on F8, giving Ctrl+F8 to another command is refused by the first test;
        // giving F9 back to StepBack while another command holds Ctrl+F9 is refused by the second,
        // since StepBack on F9 would answer Ctrl+F9.
        const bool shared = answers(other, otherKey, chord.key, chord.modifiers & kCounted) ||
                            answers(shortcut, chord, otherKey.key, otherKey.modifiers & kCounted);
        if (shared)
            return QStringLiteral("%1 已是“%2”的按键。").arg(keyText(chord), shortcutTitle(other));
    }
    return {};
}

// Space, Return, Enter and F1 always go to the window's key map, whatever the table holds; F10,
// Alt and AltGr go there only while systemKeyWarning is on and otherwise give an empty decision.
// Every other key is looked up in the table, and a key of no command gives an empty decision.
TableDecision decideTableKey(const KeyTable& table, int qtKey, Qt::KeyboardModifiers modifiers,
                             ToggleKey toggleKey) {
    switch (qtKey) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
        return {decideKey(virtualKeyCode(qtKey), modifiers, toggleKey), {}};
    case Qt::Key_F10:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        if (!table.systemKeyWarning)
            return {};
        return {decideKey(virtualKeyCode(qtKey), modifiers, toggleKey), {}};
    default:
        break;
    }
    const auto shortcut = shortcutAt(table, qtKey, modifiers);
    if (!shortcut)
        return {};
    switch (*shortcut) {
    case Shortcut::TimeMark:
        return {{KeyCommand::TimeMark}, {}};
    case Shortcut::StepBack:
        return {{KeyCommand::StepBack}, {}};
    case Shortcut::StepForward:
        return {{KeyCommand::StepForward}, {}};
    case Shortcut::SpeedUp:
        return {{KeyCommand::SpeedUp, true}, {}};
    case Shortcut::SpeedDown:
        return {{KeyCommand::SpeedDown, true}, {}};
    case Shortcut::Save:
        return {{KeyCommand::Save}, {}};
    case Shortcut::FindReplace:
        return {{KeyCommand::FindReplace, true}, {}};
    case Shortcut::LastPlace:
        return {{KeyCommand::LastPlace, true}, {}};
    case Shortcut::HearHere:
        return {{KeyCommand::HearHere, true}, {}};
    case Shortcut::ReplayLoop:
        return {{}, {ToolKey::ReplayLoop}};
    case Shortcut::SlowSpeed:
        return {{}, {ToolKey::SlowSpeed}};
    case Shortcut::UnclearMark:
        return {{}, {ToolKey::UnclearMark}};
    case Shortcut::NextUnclear:
        return {{}, {ToolKey::NextUnclear}};
    case Shortcut::PreviousUnclear:
        return {{}, {ToolKey::PreviousUnclear}};
    case Shortcut::OtherSpeaker:
        return {{}, {ToolKey::OtherSpeaker}};
    // All fifteen named commands have a case above, so only the phrases reach this one, with their
    // zero-based number: the third phrase gives 2.
    default:
        return {{}, {ToolKey::Phrase, int(*shortcut) - int(Shortcut::Phrase1)}};
    }
}

// Every occurrence of the default key's text is replaced, case-sensitively: with default F8 and
// key Ctrl+F8, "F8" in the hint becomes "Ctrl+F8". A hint without that text comes back unchanged.
QString hintWithKey(const QString& hint, const KeyChord& defaultKey, const KeyChord& key) {
    if (key == defaultKey)
        return hint;
    QString named = hint;
    return named.replace(keyText(defaultKey), keyText(key));
}

QString captionWithKey(const QString& command, const KeyChord& chord) {
    return command + keyText(chord);
}

QString keysSection() {
    return QStringLiteral("按键");
}

// A missing value leaves its default with no problem reported; a flag that is neither "0" nor "1"
// after trimming is reported and stays on.
KeyTableRead keyTableOf(const StoredKeys& values, const std::optional<QString>& systemKeyWarning) {
    KeyTableRead read;
    KeyTable& table = read.table;
    if (systemKeyWarning) {
        const QString flag = systemKeyWarning->trimmed();
        if (flag == QLatin1String("0") || flag == QLatin1String("1"))
            table.systemKeyWarning = flag == QLatin1String("1");
        else
            read.problems << QStringLiteral("“按 Alt 或 F10 时清空剪贴板并提示”的设置“%1”无效：应为 0 或 1")
                                 .arg(*systemKeyWarning);
    }
    for (int i = 0; i < kShortcutCount; ++i) {
        const auto& value = values[size_t(i)];
        if (!value)
            continue;
        // A value that does not parse is reported, and its command keeps its default key.
        if (const auto chord = keyChordOf(*value))
            table.setKey(Shortcut(i), *chord);
        else
            read.problems
                << QStringLiteral("“%1”的按键“%2”无效").arg(shortcutTitle(Shortcut(i)), quotedValue(*value));
    }
    // A key that is reserved or shared sends its command back to the default (of two commands
    // moved onto one key, the later one), which may in turn take a key from another moved
    // command: until every key is free.
    std::array<QString, kShortcutCount> refused;
    // Commands on their default key are never checked, and each pass sends at least one moved
    // command back to its default, where later passes skip it, so the loop ends. A further pass is
    // needed because a returned default can now clash with another moved command.
    for (bool reverted = true; reverted;) {
        reverted = false;
        // Walking from the last command down is what leaves the earlier of two clashing moved
        // commands on the shared key.
        for (int i = kShortcutCount - 1; i >= 0; --i) {
            const Shortcut shortcut = Shortcut(i);
            if (table.keyOf(shortcut) == defaultKey(shortcut))
                continue;
            const QString refusal = refusalOf(table, shortcut, table.keyOf(shortcut));
            if (refusal.isEmpty())
                continue;
            // Each command goes back at most once, so it has at most one message, and the array
            // reports them in command order, whatever pass found them.
            refused[size_t(i)] = QStringLiteral("“%1”的按键无效：%2").arg(shortcutTitle(shortcut), refusal);
            table.setKey(shortcut, defaultKey(shortcut));
            reverted = true;
        }
    }
    for (const QString& problem : refused)
        if (!problem.isEmpty())
            read.problems << problem;
    return read;
}

// A command off its default gets a line with its key; a command that had a stored value keeps a
// line, now with its current key even when that is the default; any other command gets none.
StoredKeys storedKeysOf(const KeyTable& table, const StoredKeys& before) {
    StoredKeys values;
    for (int i = 0; i < kShortcutCount; ++i) {
        const Shortcut shortcut = Shortcut(i);
        if (table.keyOf(shortcut) != defaultKey(shortcut) || before[size_t(i)])
            values[size_t(i)] = keyText(table.keyOf(shortcut));
    }
    return values;
}

QString systemKeyWarningName() {
    return QStringLiteral("altjinggao");
}

// Nothing is written only while the flag is on and was never stored; otherwise "1" or "0" is
// written, so once stored the choice is always written again.
std::optional<QString> storedSystemKeyWarningOf(const KeyTable& table, const std::optional<QString>& before) {
    if (table.systemKeyWarning && !before)
        return std::nullopt;
    return table.systemKeyWarning ? QStringLiteral("1") : QStringLiteral("0");
}
