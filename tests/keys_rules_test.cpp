// The key rules: the portable key texts, the default table against the window's key map and the
// time-savers' keys, moved keys, the reserved and shared keys, the settings' values, and the
// global keys with their X11 masks.
#include "editor/key_map.h"
#include "keys/global_keys.h"
#include "keys/key_table.h"
#include "settings/step_settings.h"
#include "tools/tool_keys.h"
#include "transcripts/text_codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Shortcut)

namespace {

// The time-savers' keys as they were fixed before the key table (Ctrl and Shift exactly as the key
// wants them, Alt making none): the table's defaults must answer every key the same.
ToolKeyDecision toolKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier && qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return {ToolKey::Phrase, qtKey - Qt::Key_1};
    if (held == Qt::ControlModifier && qtKey == Qt::Key_F6)
        return {ToolKey::NextUnclear};
    if (held == Qt::ShiftModifier && qtKey == Qt::Key_F6)
        return {ToolKey::PreviousUnclear};
    if (held != Qt::NoModifier)
        return {};
    switch (qtKey) {
    case Qt::Key_F2:
        return {ToolKey::ReplayLoop};
    case Qt::Key_F3:
        return {ToolKey::SlowSpeed};
    case Qt::Key_F6:
        return {ToolKey::UnclearMark};
    case Qt::Key_F7:
        return {ToolKey::OtherSpeaker};
    default:
        return {};
    }
}

KeyTable movedTable(Shortcut shortcut, const QString& text) {
    StoredKeys values;
    values[size_t(shortcut)] = text;
    return keyTableOf(values).table;
}

TableDecision decide(const KeyTable& table, int key, Qt::KeyboardModifiers modifiers = {}) {
    return decideTableKey(table, key, modifiers, ToggleKey::Space);
}

} // namespace

class KeysRulesTest : public QObject {
    Q_OBJECT

private slots:
    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("function key") << "F4" << int(Qt::Key_F4) << 0 << "F4";
        QTest::newRow("Ctrl and an arrow")
            << "Ctrl+Up" << int(Qt::Key_Up) << int(Qt::ControlModifier) << "Ctrl+Up";
        QTest::newRow("any case, Qt's order")
            << "shift+ctrl+f6" << int(Qt::Key_F6) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << "Ctrl+Shift+F6";
        QTest::newRow("a letter") << "Ctrl+k" << int(Qt::Key_K) << int(Qt::ControlModifier) << "Ctrl+K";
        QTest::newRow("a digit") << "Ctrl+7" << int(Qt::Key_7) << int(Qt::ControlModifier) << "Ctrl+7";
        QTest::newRow("the plus key")
            << "Ctrl++" << int(Qt::Key_Plus) << int(Qt::ControlModifier) << "Ctrl++";
        QTest::newRow("page keys") << "Ctrl+PgDown" << int(Qt::Key_PageDown) << int(Qt::ControlModifier)
                                   << "Ctrl+PgDown";
        QTest::newRow("blanks around") << "  F12 " << int(Qt::Key_F12) << 0 << "F12";
        QTest::newRow("F35") << "F35" << int(Qt::Key_F35) << 0 << "F35";
        QTest::newRow("empty") << "" << 0 << 0 << "";
        QTest::newRow("a modifier alone") << "Ctrl+" << 0 << 0 << "";
        QTest::newRow("unknown name") << "Ctrl+Banana" << 0 << 0 << "";
        QTest::newRow("unknown modifier") << "Hyper+F4" << 0 << 0 << "";
        QTest::newRow("twice Ctrl") << "Ctrl+Ctrl+F4" << 0 << 0 << "";
        QTest::newRow("F0") << "F0" << 0 << 0 << "";
        QTest::newRow("F36") << "F36" << 0 << 0 << "";
        QTest::newRow("two keys") << "Ctrl+K, Ctrl+L" << 0 << 0 << "";
        QTest::newRow("Chinese") << "标时间" << 0 << 0 << "";
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, canonical);
        const auto chord = keyChordOf(text);
        if (key == 0) {
            QVERIFY(!chord);
            return;
        }
        QVERIFY(chord);
        QCOMPARE(chord->key, key);
        QCOMPARE(int(chord->modifiers), modifiers);
        QCOMPARE(keyText(*chord), canonical);
        QCOMPARE(keyChordOf(keyText(*chord)), chord);
    }

    // The default table decides every key as the key map and the time-savers' keys did, with
    // every combination of the modifiers and both toggle keys.
    void defaultsDecideAsTheKeyMap() {
        const KeyTable table;
        const int keys[] = {Qt::Key_F1,    Qt::Key_F2,     Qt::Key_F3,    Qt::Key_F4,   Qt::Key_F6,
                            Qt::Key_F7,    Qt::Key_F8,     Qt::Key_F9,    Qt::Key_F10,  Qt::Key_F11,
                            Qt::Key_F12,   Qt::Key_S,      Qt::Key_Up,    Qt::Key_Down, Qt::Key_Left,
                            Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Alt,  Qt::Key_1,
                            Qt::Key_5,     Qt::Key_9,      Qt::Key_0,     Qt::Key_A,    Qt::Key_C};
        const Qt::KeyboardModifier single[] = {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier,
                                               Qt::KeypadModifier, Qt::MetaModifier};
        for (const ToggleKey toggle : {ToggleKey::Space, ToggleKey::Enter})
            for (const int key : keys)
                for (int combination = 0; combination < 32; ++combination) {
                    Qt::KeyboardModifiers modifiers;
                    for (int bit = 0; bit < 5; ++bit)
                        if (combination & (1 << bit))
                            modifiers |= single[bit];
                    const KeyDecision window = decideKey(virtualKeyCode(key), modifiers, toggle);
                    const ToolKeyDecision tool =
                        window.command == KeyCommand::None ? toolKeyOf(key, modifiers) : ToolKeyDecision{};
                    const TableDecision expected{window, tool};
                    if (decideTableKey(table, key, modifiers, toggle) != expected)
                        QFAIL(
                            qPrintable(QStringLiteral("key %1 with modifiers %2").arg(key).arg(combination)));
                }
    }

    void specKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("tool");
        QTest::newRow("Shift+F9 steps back")
            << int(Qt::Key_F9) << int(Qt::ShiftModifier) << int(KeyCommand::StepBack) << 0;
        QTest::newRow("Ctrl+F9 steps back")
            << int(Qt::Key_F9) << int(Qt::ControlModifier) << int(KeyCommand::StepBack) << 0;
        QTest::newRow("Alt+F12 steps forward")
            << int(Qt::Key_F12) << int(Qt::AltModifier) << int(KeyCommand::StepForward) << 0;
        QTest::newRow("Ctrl+Shift+F8 marks")
            << int(Qt::Key_F8) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(KeyCommand::TimeMark)
            << 0;
        QTest::newRow("Ctrl+S saves")
            << int(Qt::Key_S) << int(Qt::ControlModifier) << int(KeyCommand::Save) << 0;
        QTest::newRow("Ctrl+Shift+S does not")
            << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(KeyCommand::None) << 0;
        QTest::newRow("Ctrl+Up on the keypad")
            << int(Qt::Key_Up) << int(Qt::ControlModifier | Qt::KeypadModifier) << int(KeyCommand::SpeedUp)
            << 0;
        QTest::newRow("Ctrl+Alt+Down does not")
            << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::AltModifier) << int(KeyCommand::None) << 0;
        QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier) << 0
                                  << int(ToolKey::PreviousUnclear);
        QTest::newRow("Ctrl+Shift+F6 is nothing")
            << int(Qt::Key_F6) << int(Qt::ShiftModifier | Qt::ControlModifier) << 0 << 0;
        QTest::newRow("Ctrl+9") << int(Qt::Key_9) << int(Qt::ControlModifier) << 0 << int(ToolKey::Phrase);
        QTest::newRow("Ctrl+H finds and replaces")
            << int(Qt::Key_H) << int(Qt::ControlModifier) << int(KeyCommand::FindReplace) << 0;
        QTest::newRow("Ctrl+Shift+H does not")
            << int(Qt::Key_H) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(KeyCommand::None) << 0;
        QTest::newRow("Ctrl+J goes back to the last place")
            << int(Qt::Key_J) << int(Qt::ControlModifier) << int(KeyCommand::LastPlace) << 0;
        QTest::newRow("F5 plays the words at the caret")
            << int(Qt::Key_F5) << 0 << int(KeyCommand::HearHere) << 0;
        QTest::newRow("Shift+F5 does not")
            << int(Qt::Key_F5) << int(Qt::ShiftModifier) << int(KeyCommand::None) << 0;
    }
    void specKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        QFETCH(int, tool);
        const TableDecision decision = decide(KeyTable(), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(decision.window.command), command);
        QCOMPARE(int(decision.tool.key), tool);
    }

    void movedKeys() {
        const KeyTable table = movedTable(Shortcut::TimeMark, QStringLiteral("F4"));
        QCOMPARE(decide(table, Qt::Key_F4).window.command, KeyCommand::TimeMark);
        // The moved key wants its own modifiers; the old one does nothing at all.
        QCOMPARE(decide(table, Qt::Key_F4, Qt::ShiftModifier), TableDecision{});
        QCOMPARE(decide(table, Qt::Key_F8), TableDecision{});
        QCOMPARE(decide(table, Qt::Key_F8, Qt::ShiftModifier), TableDecision{});

        // The find window's and the last place's keys move as every other; they consume the key.
        const KeyTable find = movedTable(Shortcut::FindReplace, QStringLiteral("Ctrl+F"));
        QCOMPARE(decide(find, Qt::Key_F, Qt::ControlModifier).window,
                 (KeyDecision{KeyCommand::FindReplace, true}));
        QCOMPARE(decide(find, Qt::Key_H, Qt::ControlModifier), TableDecision{});
        const KeyTable place = movedTable(Shortcut::LastPlace, QStringLiteral("F11"));
        QCOMPARE(decide(place, Qt::Key_F11).window, (KeyDecision{KeyCommand::LastPlace, true}));
        QCOMPARE(decide(place, Qt::Key_J, Qt::ControlModifier), TableDecision{});
        const KeyTable hear = movedTable(Shortcut::HearHere, QStringLiteral("Ctrl+K"));
        QCOMPARE(decide(hear, Qt::Key_K, Qt::ControlModifier).window,
                 (KeyDecision{KeyCommand::HearHere, true}));
        QCOMPARE(decide(hear, Qt::Key_F5), TableDecision{});

        const KeyTable phrase = movedTable(Shortcut(int(Shortcut::Phrase1) + 2), QStringLiteral("Ctrl+F5"));
        QCOMPARE(decide(phrase, Qt::Key_F5, Qt::ControlModifier).tool, (ToolKeyDecision{ToolKey::Phrase, 2}));
        QCOMPARE(decide(phrase, Qt::Key_3, Qt::ControlModifier), TableDecision{});
        QCOMPARE(decide(phrase, Qt::Key_2, Qt::ControlModifier).tool, (ToolKeyDecision{ToolKey::Phrase, 1}));

        // A key that was a default of any modifiers is taken exactly by the command moved there.
        const KeyTable speed = movedTable(Shortcut::SpeedUp, QStringLiteral("F11"));
        QCOMPARE(decide(speed, Qt::Key_F11).window, (KeyDecision{KeyCommand::SpeedUp, true}));
        QCOMPARE(decide(speed, Qt::Key_Up, Qt::ControlModifier), TableDecision{});
    }

    void refusals_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("free key") << Shortcut::TimeMark << "F4"
                                  << "";
        QTest::newRow("its own default") << Shortcut::Save << "Ctrl+S"
                                         << "";
        QTest::newRow("another's key") << Shortcut::TimeMark << "F9"
                                       << "F9 已是“返回听”的按键。";
        QTest::newRow("a key another answers to with any modifiers") << Shortcut::Save << "Ctrl+F12"
                                                                     << "Ctrl+F12 已是“前进”的按键。";
        QTest::newRow("a phrase's key") << Shortcut::Save << "Ctrl+4"
                                        << "Ctrl+4 已是“短语4”的按键。";
        QTest::newRow("a time-saver's key") << Shortcut::StepBack << "Shift+F6"
                                            << "Shift+F6 已是“上一个听不清”的按键。";
        QTest::newRow("Space") << Shortcut::TimeMark << "Space"
                               << "Space 留给播放/暂停和打字，不能用作快捷键。";
        QTest::newRow("Ctrl+Space") << Shortcut::TimeMark << "Ctrl+Space"
                                    << "Ctrl+Space 留给播放/暂停和打字，不能用作快捷键。";
        QTest::newRow("Enter") << Shortcut::Save << "Return"
                               << "Return 留给播放/暂停和打字，不能用作快捷键。";
        QTest::newRow("F1") << Shortcut::TimeMark << "F1"
                            << "F1 留给输入空格或换行，不能用作快捷键。";
        QTest::newRow("F10") << Shortcut::TimeMark << "Shift+F10"
                             << "Shift+F10 是系统菜单键，不能用作快捷键。";
        QTest::newRow("Alt with a key") << Shortcut::TimeMark << "Alt+F4"
                                        << "Alt+F4 含 Alt 键，Alt 是系统菜单键，不能用作快捷键。";
        QTest::newRow("Ctrl+C") << Shortcut::Save << "Ctrl+C"
                                << "Ctrl+C 留给复制，不能用作快捷键。";
        QTest::newRow("Ctrl+V") << Shortcut::Save << "Ctrl+V"
                                << "Ctrl+V 留给粘贴，不能用作快捷键。";
        QTest::newRow("Ctrl+X") << Shortcut::Save << "Ctrl+X"
                                << "Ctrl+X 留给剪切，不能用作快捷键。";
        QTest::newRow("Ctrl+Z") << Shortcut::Save << "Ctrl+Z"
                                << "Ctrl+Z 留给撤销，不能用作快捷键。";
        QTest::newRow("Ctrl+Y") << Shortcut::Save << "Ctrl+Y"
                                << "Ctrl+Y 留给重做，不能用作快捷键。";
        QTest::newRow("Ctrl+A") << Shortcut::Save << "Ctrl+A"
                                << "Ctrl+A 留给全选，不能用作快捷键。";
        QTest::newRow("a letter that types")
            << Shortcut::Save << "K"
            << "K 用于打字和编辑，不能用作快捷键：请选功能键或与 Ctrl 一起按的键。";
        QTest::newRow("an editing key")
            << Shortcut::Save << "Shift+Left"
            << "Shift+Left 用于打字和编辑，不能用作快捷键：请选功能键或与 Ctrl 一起按的键。";
        QTest::newRow("Ctrl with a letter") << Shortcut::Save << "Ctrl+K"
                                            << "";
        QTest::newRow("Ctrl+Shift+C is free") << Shortcut::Save << "Ctrl+Shift+C"
                                              << "";
    }
    void refusals() {
        QFETCH(Shortcut, shortcut);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        QCOMPARE(refusalOf(KeyTable(), shortcut, *keyChordOf(key)), refusal);
    }

    void aMovedDefaultFreesItsKey() {
        // Once F8 is no longer the time mark's, any F8 can be another command's; F4 is then taken.
        KeyTable table = movedTable(Shortcut::TimeMark, QStringLiteral("F4"));
        QCOMPARE(refusalOf(table, Shortcut::Save, *keyChordOf("Ctrl+F8")), QString());
        QCOMPARE(refusalOf(table, Shortcut::Save, *keyChordOf("F4")),
                 QStringLiteral("F4 已是“标时间”的按键。"));
    }

    void storedValues() {
        StoredKeys values;
        values[size_t(Shortcut::TimeMark)] = QStringLiteral("F9"); // swapped with the step back
        values[size_t(Shortcut::StepBack)] = QStringLiteral("F8");
        values[size_t(Shortcut::SpeedUp)] = QStringLiteral("Ctrl+PageUpp");
        values[size_t(Shortcut::SpeedDown)] = QStringLiteral("Ctrl+C");
        values[size_t(Shortcut::Save)] = QStringLiteral("ctrl+shift+s");
        values[size_t(Shortcut::SlowSpeed)] = QStringLiteral("Ctrl+Shift+S"); // the save's now
        const KeyTableRead read = keyTableOf(values);
        QCOMPARE(keyText(read.table.keyOf(Shortcut::TimeMark)), QStringLiteral("F9"));
        QCOMPARE(keyText(read.table.keyOf(Shortcut::StepBack)), QStringLiteral("F8"));
        QCOMPARE(read.table.keyOf(Shortcut::SpeedUp), defaultKey(Shortcut::SpeedUp));
        QCOMPARE(read.table.keyOf(Shortcut::SpeedDown), defaultKey(Shortcut::SpeedDown));
        QCOMPARE(keyText(read.table.keyOf(Shortcut::Save)), QStringLiteral("Ctrl+Shift+S"));
        QCOMPARE(read.table.keyOf(Shortcut::SlowSpeed), defaultKey(Shortcut::SlowSpeed));
        QCOMPARE(read.problems, (QStringList{
                                    QStringLiteral("“加速”的按键“Ctrl+PageUpp”无效"),
                                    QStringLiteral("“减速”的按键无效：Ctrl+C 留给复制，不能用作快捷键。"),
                                    QStringLiteral("“慢速切换”的按键无效：Ctrl+Shift+S 已是“保存”的按键。"),
                                }));
        // A swapped time mark answers to F9 exactly; F8 steps back exactly.
        QCOMPARE(decide(read.table, Qt::Key_F9, Qt::ShiftModifier), TableDecision{});
        QCOMPARE(decide(read.table, Qt::Key_F8).window.command, KeyCommand::StepBack);

        // One line per changed command, and one for a command stored before.
        StoredKeys before;
        before[size_t(Shortcut::Save)] = QStringLiteral("Ctrl+K");
        KeyTable table;
        table.setKey(Shortcut::TimeMark, *keyChordOf("F4"));
        const StoredKeys stored = storedKeysOf(table, before);
        for (int i = 0; i < kShortcutCount; ++i) {
            const Shortcut shortcut = Shortcut(i);
            if (shortcut == Shortcut::TimeMark)
                QCOMPARE(stored[size_t(i)], std::optional<QString>(QStringLiteral("F4")));
            else if (shortcut == Shortcut::Save)
                QCOMPARE(stored[size_t(i)], std::optional<QString>(QStringLiteral("Ctrl+S")));
            else
                QVERIFY(!stored[size_t(i)]);
        }
    }

    void names() {
        const QStringList expected{"biaoshijian",
                                   "houtui",
                                   "qianjin",
                                   "jiasu",
                                   "jiansu",
                                   "baocun",
                                   "chongting",
                                   "mansu",
                                   "tingbuqing",
                                   "xiayigetingbuqing",
                                   "shangyigetingbuqing",
                                   "huanren",
                                   "chazhaotihuan",
                                   "shangcitingdao",
                                   "tingciwei",
                                   "duanyu1",
                                   "duanyu2",
                                   "duanyu3",
                                   "duanyu4",
                                   "duanyu5",
                                   "duanyu6",
                                   "duanyu7",
                                   "duanyu8",
                                   "duanyu9"};
        QStringList names;
        for (int i = 0; i < kShortcutCount; ++i)
            names << shortcutName(Shortcut(i));
        QCOMPARE(names, expected);
        QCOMPARE(captionWithKey(QStringLiteral("保存"), defaultKey(Shortcut::Save)),
                 QStringLiteral("保存Ctrl+S"));
        QCOMPARE(captionWithKey(QStringLiteral("标时间"), *keyChordOf("Shift+F4")),
                 QStringLiteral("标时间Shift+F4"));
    }

    void globalKeys() {
        const GlobalKeys defaults;
        QVERIFY(!defaults.enabled);
        QCOMPARE(keyText(defaults.keyOf(GlobalCommand::TogglePlayback)), QStringLiteral("Ctrl+F11"));
        QCOMPARE(keyText(defaults.keyOf(GlobalCommand::StepBack)), QStringLiteral("Ctrl+F9"));
        QCOMPARE(keyText(defaults.keyOf(GlobalCommand::StepForward)), QStringLiteral("Ctrl+F12"));
        QCOMPARE(keyText(defaults.keyOf(GlobalCommand::TimeMark)), QStringLiteral("Ctrl+F8"));
        QCOMPARE(globalCommandAt(defaults, *keyChordOf("Ctrl+F9")), GlobalCommand::StepBack);
        QVERIFY(!globalCommandAt(defaults, *keyChordOf("Ctrl+Shift+F9")));

        StoredGlobalKeys values;
        values.enabled = QStringLiteral("1");
        values.keys[size_t(GlobalCommand::TogglePlayback)] = QStringLiteral("Ctrl+F9"); // the step back's
        values.keys[size_t(GlobalCommand::StepForward)] = QStringLiteral("Ctrl+Shift+F12");
        values.keys[size_t(GlobalCommand::TimeMark)] = QStringLiteral("Ctrl+V");
        const GlobalKeysRead read = globalKeysOf(values);
        QVERIFY(read.keys.enabled);
        QCOMPARE(read.keys.keyOf(GlobalCommand::TogglePlayback),
                 defaultGlobalKey(GlobalCommand::TogglePlayback));
        QCOMPARE(keyText(read.keys.keyOf(GlobalCommand::StepForward)), QStringLiteral("Ctrl+Shift+F12"));
        QCOMPARE(read.keys.keyOf(GlobalCommand::TimeMark), defaultGlobalKey(GlobalCommand::TimeMark));
        QCOMPARE(read.problems,
                 (QStringList{
                     QStringLiteral("全局按键“播放/暂停”无效：Ctrl+F9 已是全局按键“返回听”的按键。"),
                     QStringLiteral("全局按键“标时间”无效：Ctrl+V 留给粘贴，不能用作快捷键。"),
                 }));
        QCOMPARE(globalKeysOf({QStringLiteral("yes"), {}}).problems,
                 QStringList{QStringLiteral("全局按键的启用设置“yes”无效：应为 0 或 1")});
        QCOMPARE(globalKeysOf(storedGlobalKeysOf(read.keys)).keys, read.keys);
        QCOMPARE(globalKeyTakenText(*keyChordOf("Ctrl+F11")),
                 QStringLiteral("全局按键 Ctrl+F11 已被其他程序占用。"));
    }

    // The section is read as a whole: a key is refused only for a key that another command keeps.
    void globalKeysReadAsAWhole_data() {
        QTest::addColumn<QStringList>("stored"); // bofang, houtui, qianjin, biaoshijian; "" for none
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("two swapped") << QStringList{"Ctrl+F9", "Ctrl+F11", "", ""}
                                     << QStringList{"Ctrl+F9", "Ctrl+F11", "Ctrl+F12", "Ctrl+F8"}
                                     << QStringList{};
        QTest::newRow("three rotated")
            << QStringList{"Ctrl+F12", "Ctrl+F11", "Ctrl+F9", ""}
            << QStringList{"Ctrl+F12", "Ctrl+F11", "Ctrl+F9", "Ctrl+F8"} << QStringList{};
        QTest::newRow("a later command's default, that command moved")
            << QStringList{"Ctrl+F8", "", "", "Ctrl+Shift+F8"}
            << QStringList{"Ctrl+F8", "Ctrl+F9", "Ctrl+F12", "Ctrl+Shift+F8"} << QStringList{};
        QTest::newRow("a default that stays")
            << QStringList{"", "", "Ctrl+F8", ""} << QStringList{"Ctrl+F11", "Ctrl+F9", "Ctrl+F12", "Ctrl+F8"}
            << QStringList{"全局按键“前进”无效：Ctrl+F8 已是全局按键“标时间”的按键。"};
        QTest::newRow("two on one key: the later goes back")
            << QStringList{"Ctrl+F5", "", "Ctrl+F5", ""}
            << QStringList{"Ctrl+F5", "Ctrl+F9", "Ctrl+F12", "Ctrl+F8"}
            << QStringList{"全局按键“前进”无效：Ctrl+F5 已是全局按键“播放/暂停”的按键。"};
        QTest::newRow("a refused key's default taken back from a swap")
            << QStringList{"Ctrl+F9", "Ctrl+V", "", ""}
            << QStringList{"Ctrl+F11", "Ctrl+F9", "Ctrl+F12", "Ctrl+F8"}
            << QStringList{"全局按键“播放/暂停”无效：Ctrl+F9 已是全局按键“返回听”的按键。",
                           "全局按键“返回听”无效：Ctrl+V 留给粘贴，不能用作快捷键。"};
        QTest::newRow("no key at all") << QStringList{"", "Ctrl+Nothing", "", ""}
                                       << QStringList{"Ctrl+F11", "Ctrl+F9", "Ctrl+F12", "Ctrl+F8"}
                                       << QStringList{"全局按键“返回听”无效：“Ctrl+Nothing”不是按键"};
    }
    void globalKeysReadAsAWhole() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, problems);
        StoredGlobalKeys values;
        values.enabled = QStringLiteral("1");
        for (int i = 0; i < kGlobalCommandCount; ++i)
            if (!stored[i].isEmpty())
                values.keys[size_t(i)] = stored[i];
        const GlobalKeysRead read = globalKeysOf(values);
        QStringList readKeys;
        for (int i = 0; i < kGlobalCommandCount; ++i)
            readKeys << keyText(read.keys.keyOf(GlobalCommand(i)));
        QCOMPARE(readKeys, keys);
        QCOMPARE(read.problems, problems);
    }

    // Alt and F10 empty the clipboard and warn unless the typist chose otherwise; off, they are
    // no command at all, and the choice is no command's key.
    void systemKeyWarning_data() {
        QTest::addColumn<QVariant>("stored"); // a string, or nothing stored
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("not stored") << QVariant() << true << QStringList{};
        QTest::newRow("on") << QVariant("1") << true << QStringList{};
        QTest::newRow("off") << QVariant(" 0 ") << false << QStringList{};
        QTest::newRow("wrong") << QVariant("no") << true
                               << QStringList{
                                      "“按 Alt 或 F10 时清空剪贴板并提示”的设置“no”无效：应为 0 或 1"};
    }
    void systemKeyWarning() {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QFETCH(QStringList, problems);
        StoredKeys values;
        values[size_t(Shortcut::Save)] = QStringLiteral("Ctrl+K");
        const std::optional<QString> flag =
            stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
        const KeyTableRead read = keyTableOf(values, flag);
        QCOMPARE(read.table.systemKeyWarning, on);
        QCOMPARE(read.problems, problems);
        QCOMPARE(keyText(read.table.keyOf(Shortcut::Save)), QStringLiteral("Ctrl+K"));
        const KeyCommand warning = on ? KeyCommand::SystemKeyWarning : KeyCommand::None;
        QCOMPARE(decide(read.table, Qt::Key_Alt, Qt::AltModifier), (TableDecision{{warning}, {}}));
        QCOMPARE(decide(read.table, Qt::Key_AltGr), (TableDecision{{warning}, {}}));
        QCOMPARE(decide(read.table, Qt::Key_F10), (TableDecision{{warning}, {}}));
        QCOMPARE(decide(read.table, Qt::Key_F10, Qt::ShiftModifier), (TableDecision{{warning}, {}}));
        // The other keys are as ever.
        QCOMPARE(decide(read.table, Qt::Key_F9).window.command, KeyCommand::StepBack);
        QCOMPARE(decide(read.table, Qt::Key_Space).window.command, KeyCommand::TogglePlayback);
        // Stored when off, or when it was stored before; the keys' lines are not its.
        QCOMPARE(storedSystemKeyWarningOf(read.table, flag),
                 on && !flag ? std::nullopt : std::optional<QString>(on ? "1" : "0"));
        QCOMPARE(storedKeysOf(read.table, values), values);
    }

    // The table as read from the settings file: every key's line under its own name, the first
    // and the last of the table and the warning's flag after them included.
    void readFromSettingsFile_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("keys"); // the first and the last shortcut's key texts
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("problems");
        const QString first = keyText(KeyTable().keyOf(Shortcut(0)));
        const QString last = keyText(KeyTable().keyOf(Shortcut(kShortcutCount - 1)));
        QTest::newRow("nothing stored") << QString() << QStringList{first, last} << true << 0;
        QTest::newRow("the first and the last moved, the warning off")
            << QStringLiteral("%1=Ctrl+K\r\n%2=Ctrl+Shift+9\r\naltjinggao=0\r\n")
                   .arg(shortcutName(Shortcut(0)), shortcutName(Shortcut(kShortcutCount - 1)))
            << QStringList{"Ctrl+K", "Ctrl+Shift+9"} << false << 0;
        QTest::newRow("a key that is none")
            << QStringLiteral("%1=Ctrl+Nothing\r\n").arg(shortcutName(Shortcut(0)))
            << QStringList{first, last} << true << 1;
    }
    void readFromSettingsFile() {
        QFETCH(QString, lines);
        QFETCH(QStringList, keys);
        QFETCH(bool, warning);
        QFETCH(int, problems);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Time.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toGb18030(QStringLiteral("[时间]\r\nhoutui=3\r\n[按键]\r\n") + lines));
        file.close();
        const KeyTableRead read =
            readKeyTable(SettingsFiles{path, folder.filePath(QStringLiteral("user.ini"))});
        QCOMPARE(keyText(read.table.keyOf(Shortcut(0))), keys.first());
        QCOMPARE(keyText(read.table.keyOf(Shortcut(kShortcutCount - 1))), keys.last());
        QCOMPARE(read.table.systemKeyWarning, warning);
        QCOMPARE(read.problems.size(), problems);
    }

    void globalAndWindowKeys() {
        const KeyTable table;
        GlobalKeys keys;
        // The defaults agree: Ctrl+F9 steps back both ways, Ctrl+F11 is no window key.
        for (int i = 0; i < kGlobalCommandCount; ++i)
            QCOMPARE(globalKeyClashOf(table, GlobalCommand(i), keys.keyOf(GlobalCommand(i))), QString());
        QCOMPARE(globalKeyClashOf(table, GlobalCommand::TogglePlayback, *keyChordOf("Ctrl+S")),
                 QStringLiteral("Ctrl+S 已是“保存”的按键。"));
        QCOMPARE(globalKeyClashOf(table, GlobalCommand::TogglePlayback, *keyChordOf("Ctrl+F8")),
                 QStringLiteral("Ctrl+F8 已是“标时间”的按键。"));
        QCOMPARE(globalKeyClashOf(table, GlobalCommand::TimeMark, *keyChordOf("Shift+F8")), QString());
        // A window key that a global key of another command would take first, while they are on.
        QCOMPARE(tableKeyClashOf(keys, Shortcut::Save, *keyChordOf("Ctrl+F11")), QString());
        keys.enabled = true;
        QCOMPARE(tableKeyClashOf(keys, Shortcut::Save, *keyChordOf("Ctrl+F11")),
                 QStringLiteral("Ctrl+F11 已是全局按键“播放/暂停”的按键。"));
        QCOMPARE(tableKeyClashOf(keys, Shortcut::SpeedUp, *keyChordOf("F11")), QString());
        QCOMPARE(tableKeyClashOf(keys, Shortcut::StepBack, *keyChordOf("Ctrl+F9")), QString());
        QCOMPARE(tableKeyClashOf(keys, Shortcut::SpeedUp, *keyChordOf("Ctrl+F9")),
                 QStringLiteral("Ctrl+F9 已是全局按键“返回听”的按键。"));
    }

    void x11Masks() {
        const unsigned mod2 = 1u << 4;
        QCOMPARE(x11GrabMasks(Qt::ControlModifier, mod2),
                 (QList<unsigned>{kX11Control, kX11Control | kX11Lock, kX11Control | mod2,
                                  kX11Control | mod2 | kX11Lock}));
        QCOMPARE(x11GrabMasks(Qt::ControlModifier | Qt::ShiftModifier, 0),
                 (QList<unsigned>{kX11Control | kX11Shift, kX11Control | kX11Shift | kX11Lock}));
        QCOMPARE(modifiersOfX11State(kX11Control | kX11Lock | mod2),
                 Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(x11KeysymOf(Qt::Key_F11), 0xffc8u);
        QCOMPARE(x11KeysymOf(Qt::Key_F1), 0xffbeu);
        QCOMPARE(x11KeysymOf(Qt::Key_K), unsigned('k'));
        QCOMPARE(x11KeysymOf(Qt::Key_7), unsigned('7'));
        QCOMPARE(x11KeysymOf(Qt::Key_PageDown), 0xff56u);
        QCOMPARE(modifiersOfX11State(kX11Shift | kX11Mod1), Qt::ShiftModifier | Qt::AltModifier);
    }
};

QTEST_GUILESS_MAIN(KeysRulesTest)
#include "keys_rules_test.moc"
