// The editor's rules that need no window: the key map's decision, the byte search, the character
// count, the double-click rule for clock texts, the time marks read back from a text, and what
// counts as typing.
#include "editor/key_map.h"
#include "editor/paste_outcome.h"
#include "editor/text_search.h"
#include "editor/time_mark.h"
#include "editor/typing_input.h"
#include "editor/word_count.h"
#include "transcripts/text_codec.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

// Registering these enums lets QTest data columns hold them and QFETCH read them back.
Q_DECLARE_METATYPE(KeyCommand)
Q_DECLARE_METATYPE(ToggleKey)
Q_DECLARE_METATYPE(TextInput)

namespace {

// Short aliases for the modifier flags, to keep the data rows on one line.
constexpr auto None = Qt::NoModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;

// Search, count and trim work on GB18030 bytes, so the test texts are encoded before they are
// passed in.
QByteArray gb(const QString& text) {
    return toGb18030(text);
}

// The first match at or after from that starts and ends where a walk by the character rule
// stops, found the slow way.
qsizetype naiveFind(const QByteArray& bytes, const QByteArray& keyword, qsizetype from) {
    // Every offset where the walk stops goes into the set, from 0 up to and including bytes.size()
    // itself.
    QSet<qsizetype> boundaries{0};
    for (qsizetype i = 0; i < bytes.size();) {
        i += gb18030CharLength(bytes, i);
        boundaries << i;
    }
    // Each raw match is tried in order, overlapping ones included, since the next search starts at
    // p + 1. For 啊啊 (B0 A1 B0 A1) and the keyword A1 B0, the only raw match is at 1; the
    // boundaries are {0, 2, 4}, so -1 comes back.
    for (qsizetype p = bytes.indexOf(keyword, from); p >= 0; p = bytes.indexOf(keyword, p + 1)) {
        if (boundaries.contains(p) && boundaries.contains(p + keyword.size()))
            return p;
    }
    return -1;
}

} // namespace

// Each function under test takes plain values, and QTEST_APPLESS_MAIN below creates no application
// object, so none of them may need one.
class EditorRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Return and keypad Enter share code 13, and both Alt keys share 18; any key outside the
    // table, such as a Qt key equal to a Chinese character's code point, gives 0.
    void virtualKeyCodes_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        QTest::newRow("F1") << int(Qt::Key_F1) << 112;
        QTest::newRow("F8") << int(Qt::Key_F8) << 119;
        QTest::newRow("F9") << int(Qt::Key_F9) << 120;
        QTest::newRow("F10") << int(Qt::Key_F10) << 121;
        QTest::newRow("F12") << int(Qt::Key_F12) << 123;
        QTest::newRow("Space") << int(Qt::Key_Space) << 32;
        QTest::newRow("Return") << int(Qt::Key_Return) << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
        QTest::newRow("Up") << int(Qt::Key_Up) << 38;
        QTest::newRow("Down") << int(Qt::Key_Down) << 40;
        QTest::newRow("S") << int(Qt::Key_S) << 83;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << 18;
        QTest::newRow("right Alt") << int(Qt::Key_AltGr) << 18;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8;
        QTest::newRow("unknown key") << int(Qt::Key_unknown) << 0;
        QTest::newRow("a Chinese character") << int(0x4E2D) << 0;
    }
    void virtualKeyCodes() {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        QCOMPARE(virtualKeyCode(qtKey), code);
    }

    // Rows pass the numeric codes from the table above (120 for F9, 32 for Space, 13 for Enter).
    // In these rows only the current mode's toggle key and Ctrl+Up or Ctrl+Down consume the key;
    // every other command leaves the key to pass on.
    void keyDecisions_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<ToggleKey>("toggle");
        QTest::addColumn<KeyCommand>("command");
        QTest::addColumn<bool>("consumed");
        const auto space = ToggleKey::Space;
        const auto enter = ToggleKey::Enter;
        using C = KeyCommand;

        // Step and time-mark keys give the same command whatever the modifiers and whatever the
        // toggle mode.
        QTest::newRow("F9") << 120 << Qt::KeyboardModifiers(None) << space << C::StepBack << false;
        QTest::newRow("Shift+F9") << 120 << Qt::KeyboardModifiers(Shift) << space << C::StepBack << false;
        QTest::newRow("Ctrl+F9") << 120 << Qt::KeyboardModifiers(Ctrl) << enter << C::StepBack << false;
        QTest::newRow("Alt+F12") << 123 << Qt::KeyboardModifiers(Alt) << space << C::StepForward << false;
        QTest::newRow("F8") << 119 << Qt::KeyboardModifiers(None) << space << C::TimeMark << false;
        QTest::newRow("Shift+F8") << 119 << Qt::KeyboardModifiers(Shift) << enter << C::TimeMark << false;

        // Which key toggles depends on the mode, and the other mode's key gives no command, so it
        // is typed as usual.
        QTest::newRow("Space toggles in Space mode")
            << 32 << Qt::KeyboardModifiers(None) << space << C::TogglePlayback << true;
        QTest::newRow("Shift+Space toggles too")
            << 32 << Qt::KeyboardModifiers(Shift) << space << C::TogglePlayback << true;
        QTest::newRow("Space types in Enter mode")
            << 32 << Qt::KeyboardModifiers(None) << enter << C::None << false;
        QTest::newRow("Enter toggles in Enter mode")
            << 13 << Qt::KeyboardModifiers(None) << enter << C::TogglePlayback << true;
        QTest::newRow("Enter types in Space mode")
            << 13 << Qt::KeyboardModifiers(None) << space << C::None << false;

        // F10 with or without Shift, and Alt pressed alone, give the warning; none of them is
        // consumed.
        QTest::newRow("F10") << 121 << Qt::KeyboardModifiers(None) << space << C::SystemKeyWarning << false;
        QTest::newRow("Shift+F10") << 121 << Qt::KeyboardModifiers(Shift) << space << C::SystemKeyWarning
                                   << false;
        QTest::newRow("Alt alone") << 18 << Qt::KeyboardModifiers(Alt) << enter << C::SystemKeyWarning
                                   << false;

        // Only Ctrl alone with S saves; the keypad flag is ignored, but an added Shift or Alt
        // gives no command.
        QTest::newRow("Ctrl+S") << 83 << Qt::KeyboardModifiers(Ctrl) << space << C::Save << false;
        QTest::newRow("Ctrl+S on the keypad modifier too")
            << 83 << Qt::KeyboardModifiers(Ctrl | Qt::KeypadModifier) << space << C::Save << false;
        QTest::newRow("S") << 83 << Qt::KeyboardModifiers(None) << space << C::None << false;
        QTest::newRow("Ctrl+Shift+S") << 83 << (Ctrl | Shift) << space << C::None << false;
        QTest::newRow("Ctrl+Alt+S") << 83 << (Ctrl | Alt) << space << C::None << false;

        // Speed changes need Ctrl alone; adding Shift or Alt, or pressing the arrow bare, gives
        // nothing.
        QTest::newRow("Ctrl+Up") << 38 << Qt::KeyboardModifiers(Ctrl) << space << C::SpeedUp << true;
        QTest::newRow("Ctrl+Down") << 40 << Qt::KeyboardModifiers(Ctrl) << enter << C::SpeedDown << true;
        QTest::newRow("Up") << 38 << Qt::KeyboardModifiers(None) << space << C::None << false;
        QTest::newRow("Ctrl+Shift+Up") << 38 << (Ctrl | Shift) << space << C::None << false;
        QTest::newRow("Ctrl+Shift+Down") << 40 << (Ctrl | Shift) << space << C::None << false;
        QTest::newRow("Ctrl+Alt+Down") << 40 << (Ctrl | Alt) << space << C::None << false;

        // F1 asks for the character of the current toggle key to be typed, a space or a line
        // break, and leaves the key unconsumed.
        QTest::newRow("F1 in Space mode")
            << 112 << Qt::KeyboardModifiers(None) << space << C::TypeSpace << false;
        QTest::newRow("F1 in Enter mode")
            << 112 << Qt::KeyboardModifiers(None) << enter << C::TypeLineBreak << false;
        QTest::newRow("Backspace") << 8 << Qt::KeyboardModifiers(None) << space << C::None << false;
        // Code 0 gives no command even with a modifier held.
        QTest::newRow("no key code") << 0 << Qt::KeyboardModifiers(Ctrl) << space << C::None << false;
    }
    void keyDecisions() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(ToggleKey, toggle);
        QFETCH(KeyCommand, command);
        QFETCH(bool, consumed);
        const KeyDecision decision = decideKey(key, modifiers, toggle);
        QCOMPARE(int(decision.command), int(command));
        QCOMPARE(decision.consumesKey, consumed);
    }

    // Offsets are in GB18030 bytes, two per Chinese character here. In 速记助手速记, 速记 sits at 0 and 8,
    // so starting from 4 finds 8, and starting from 10 finds nothing.
    void findKeyword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("found"); // byte offset
        QTest::newRow("start of the text") << "速记助手速记"
                                           << "速记" << 0 << 0;
        QTest::newRow("the next one") << "速记助手速记"
                                      << "速记" << 4 << 8;
        QTest::newRow("after the last") << "速记助手速记"
                                        << "速记" << 10 << -1;
        QTest::newRow("from the very end") << "速记"
                                           << "速记" << 4 << -1;
        // An empty keyword finds nothing, not a match at 0.
        QTest::newRow("empty keyword") << "abc"
                                       << "" << 0 << -1;
        QTest::newRow("empty text") << ""
                                    << "a" << 0 << -1;
        QTest::newRow("case-sensitive") << "Tavrilo tavrilo"
                                        << "tavrilo" << 0 << 8;
        // The two full-width letters take two bytes each and the space one more, so the ASCII AB
        // starts at byte 5.
        QTest::newRow("full-width differs") << "ＡＢ AB"
                                            << "AB" << 0 << 5;
        // 录音 is four bytes and the first space is at 4, but 文 follows it; the space at 9 is the
        // one followed by 录音.
        QTest::newRow("spaces are part of the keyword") << "录音 文稿 录音"
                                                        << " 录音" << 0 << 9;
        // 第, 段 and ： take two bytes each and 1 takes one, so the dash is at 7 and the clock digits
        // at 8.
        QTest::newRow("mixed text") << "第1段：-00:01:23-开始"
                                    << "00:01" << 0 << 8;
        // Matches may overlap: starting from 1 in aaaa finds aa at 1, not at 2.
        QTest::newRow("overlapping occurrences") << "aaaa"
                                                 << "aa" << 1 << 1;
        // 啊啊 is B0 A1 B0 A1: the character written A1 B0 occurs only across the two.
        QTest::newRow("across two characters") << "啊啊" << fromGb18030("\xA1\xB0") << 0 << -1;
        // 丂 = 81 40: its second byte is "@", which is no match inside the character.
        QTest::newRow("ASCII byte inside a character") << "丂@"
                                                       << "@" << 0 << 2;
        // B0 D2 then 乙 (D2 D2): the first D2 D2 lies across the two characters.
        QTest::newRow("first byte match across two characters") << fromGb18030("\xB0\xD2") + "乙"
                                                                << "乙" << 0 << 2;
        // € is A2 E3 in GB18030; 𠀀 takes four bytes (95 32 82 36): its "2" bytes are no match.
        QTest::newRow("inside a four-byte character") << "𠀀2"
                                                      << "2" << 0 << 4;
        // 😀 takes four bytes, so 录音 starts at byte 4.
        QTest::newRow("after a four-byte character") << "😀录音"
                                                     << "录音" << 0 << 4;
    }
    // The global function is named with :: because the test slot has the same name.
    void findKeyword() {
        QFETCH(QString, text);
        QFETCH(QString, keyword);
        QFETCH(int, from);
        QFETCH(int, found);
        QCOMPARE(::findKeyword(gb(text), gb(keyword), from), qsizetype(found));
    }

    void aByteMatchInsideACharacterIsSkipped() {
        // 啊 (B0 A1) and 隘 (B0 AC): the bytes A1 B0 occur across 啊隘 and are the character 啊's
        // tail and 隘's head. "\xA1\xB0" is 啊 written half a character off.
        const QByteArray text = gb("啊隘") + "\xA1\xB0";
        // A raw byte search would report 1 first, inside the two characters; the search has to go
        // on to the copy at 4, which starts and ends on character boundaries.
        QCOMPARE(::findKeyword(text, "\xA1\xB0"), qsizetype(4));
        // The same keyword with nothing at a boundary: no match at all.
        QCOMPARE(::findKeyword(gb("啊隘"), "\xA1\xB0"), qsizetype(-1));
    }

    // Byte strings that no text encodes; the character walk and the real search must still agree
    // on where characters lie.
    void findKeywordInBytesThatAreNoText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<int>("found");
        // A lead byte that no trail byte follows stands alone, as the decoder reads it.
        QTest::newRow("lead byte before a control byte") << QByteArray("\xA1\x0D") << QByteArray("\xA1") << 0;
        // A lead byte as the last byte has no trail byte, so it counts as a character of its own
        // and is found at 1.
        QTest::newRow("lead byte at the end") << QByteArray("x\xA1") << QByteArray("\xA1") << 1;
        // A1 is cut short by 0D and stands alone, so B0 A1 begins at boundary 2.
        QTest::newRow("after a lone lead byte")
            << QByteArray("\xA1\x0D\xB0\xA1") << QByteArray("\xB0\xA1") << 2;
        // The expected 2 means the walk stops at 2 and at 4 in these bytes, so 81 41 there counts
        // as one whole character.
        QTest::newRow("lead, digit, lead, letter")
            << QByteArray("\x81\x30\x81\x41") << QByteArray("\x81\x41") << 2;
        // A1 A1 is one character, so a lone A1 matches at 0 or 1 without both ends falling on
        // boundaries.
        QTest::newRow("a pair is still one character")
            << QByteArray("\xA1\xA1\x0D") << QByteArray("\xA1") << -1;
    }
    void findKeywordInBytesThatAreNoText() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keyword);
        QFETCH(int, found);
        // The slow search is checked against the same rows, so the oracle used by the random tests
        // is pinned as well.
        QCOMPARE(naiveFind(text, keyword, 0), qsizetype(found));
        QCOMPARE(::findKeyword(text, keyword, 0), qsizetype(found));
    }

    // The fixed seed makes each of the 3000 rounds repeat exactly; the alphabet mixes lead bytes,
    // trail bytes, digits, a carriage return and ASCII letters, so most strings are not valid
    // text.
    void findKeywordAgreesWithACharacterWalkOnAnyBytes() {
        QRandomGenerator random(20261213);
        const char alphabet[] = "\x81\xA1\xB0\xFE\xFF\x80\x7F\x30\x39\x40\x0D a";
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            for (int i = random.bounded(1, 40); i > 0; --i)
                bytes += alphabet[random.bounded(int(sizeof alphabet - 1))];
            // The text is at least one byte long and the start lies inside it, so the keyword is
            // never empty; mid shortens it at the end of the text.
            const QByteArray keyword = bytes.mid(random.bounded(int(bytes.size())), random.bounded(1, 4));
            // The start may be any offset, the end included.
            const qsizetype from = random.bounded(int(bytes.size()) + 1);
            // from must be a boundary: the end of the character that the walk reaches there.
            qsizetype boundary = 0;
            // The start is moved up to the next boundary: for B0 A1 41 and a start of 1, the walk
            // steps 0 to 2.
            while (boundary < from)
                boundary += gb18030CharLength(bytes, boundary);
            QCOMPARE(::findKeyword(bytes, keyword, boundary), naiveFind(bytes, keyword, boundary));
        }
    }

    void findKeywordAgreesWithACharacterWalk_data() {
        QTest::addColumn<QString>("alphabet");
        // 丂 ends in "@"; 𠀀 and 😀 take four bytes with digits in them; long runs of Chinese
        // are searched eight bytes at a time.
        QTest::newRow("Chinese, digits, four-byte") << "啊隘乙丂𠀀😀12:-@a ";
        QTest::newRow("Chinese only") << "啊隘乙吧八巴";
        QTest::newRow("digits next to Chinese") << "啊3丂0𠀀9";
    }
    void findKeywordAgreesWithACharacterWalk() {
        QFETCH(QString, alphabet);
        QList<QString> pieces;
        for (qsizetype i = 0; i < alphabet.size(); ++i)
            pieces << (alphabet[i].isHighSurrogate() ? alphabet.mid(i++, 2) : alphabet.mid(i, 1));
        QRandomGenerator random(20260613);
        for (int round = 0; round < 300; ++round) {
            QString text;
            // Between 1 and 59 pieces, so the text is never empty.
            const int length = random.bounded(1, 60);
            for (int i = 0; i < length; ++i)
                text += pieces[random.bounded(int(pieces.size()))];
            const QByteArray bytes = gb(text);
            QSet<qsizetype> boundaries{0};
            QList<qsizetype> ordered{0};
            // The set answers whether an offset is a boundary; the ordered list is used to pick
            // one at random.
            for (qsizetype i = 0; i < bytes.size();) {
                i += gb18030CharLength(bytes, i);
                boundaries << i;
                ordered << i;
            }
            // On properly encoded text the walk must land exactly on the end, with no character
            // running past it.
            QCOMPARE(ordered.last(), bytes.size());
            // Any slice of the bytes, on boundaries or not.
            const qsizetype start = random.bounded(int(bytes.size()));
            // The keyword may start or end inside a character; the expected result is computed
            // inline by the same rule as naiveFind.
            const QByteArray keyword = bytes.mid(start, random.bounded(1, 6));
            // The start is always a boundary, possibly the end of the text.
            const qsizetype from = ordered[random.bounded(int(ordered.size()))];
            qsizetype expected = -1;
            for (qsizetype p = bytes.indexOf(keyword, from); p >= 0; p = bytes.indexOf(keyword, p + 1)) {
                if (boundaries.contains(p) && boundaries.contains(p + keyword.size())) {
                    expected = p;
                    break;
                }
            }
            QCOMPARE(::findKeyword(bytes, keyword, from), expected);
        }
    }

    // Bytes up to and including 0x20 are trimmed from both ends only; the blank inside ab c stays.
    // The ideographic space is a two-byte character, not an ASCII blank, so it is kept.
    void trimmedKeyword_data() {
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("blanks") << QByteArray("  ab c ") << QByteArray("ab c");
        QTest::newRow("control bytes") << QByteArray("\x01\t\r\nab\x1f\x20") << QByteArray("ab");
        QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray();
        QTest::newRow("ideographic space stays") << gb("　录音　") << gb("　录音　");
        QTest::newRow("nothing to trim") << gb("录音") << gb("录音");
    }
    void trimmedKeyword() {
        QFETCH(QByteArray, keyword);
        QFETCH(QByteArray, trimmed);
        QCOMPARE(::trimmedKeyword(keyword).toByteArray(), trimmed);
    }

    // Positions count UTF-16 units, so a character outside the BMP takes two positions; the last
    // row has characters inside the BMP that take four bytes in GB18030.
    void textPositions_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << "abc 12:30";
        QTest::newRow("Chinese") << "汉字及中文符号，";
        QTest::newRow("mixed") << "第1段：-00:01:23-开始\n下一行";
        QTest::newRow("outside the BMP") << "a😀b𠀀c";
        QTest::newRow("four-byte inside the BMP") << "ßà€¤";
    }
    void textPositions() {
        // Every character boundary's byte offset maps back to the position the codec gives.
        QFETCH(QString, text);
        const QByteArray bytes = gb(text);
        for (qsizetype position = 0; position <= text.size(); ++position) {
            // A position before a low surrogate splits a pair and is no character boundary, so it
            // is skipped; the end position itself is still checked.
            if (position < text.size() && text[position].isLowSurrogate())
                continue;
            // The expected offset is the byte length of the encoded prefix: in a😀b, position 3
            // lies after the pair and maps to 1 + 4 = 5.
            const qsizetype offset = gb(text.left(position)).size();
            QCOMPARE(textPositionOf(bytes, offset), position);
            QCOMPARE(byteOffsetOf(bytes, position), offset);
        }
    }

    // Blanks, line breaks and control bytes count as neither kind. In the mixed row, 第, 段, ：, 世, 界
    // and ！ make 6; 1, Hello, the comma and the ten characters of -00:01:23- make 17.
    void characterCount_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("chinese");
        QTest::addColumn<qint64>("other");
        QTest::newRow("empty") << QByteArray() << 0LL << 0LL;
        QTest::newRow("blanks and line breaks") << QByteArray(" \t\r\n\x01") << 0LL << 0LL;
        QTest::newRow("mixed") << gb("第1段：Hello, 世界！\r\n-00:01:23-") << 6LL << 17LL;
        // A lone 0x80 counts as nothing, while two 0x7F bytes count as one Chinese character.
        QTest::newRow("one high byte") << QByteArray("\x80") << 0LL << 0LL;
        QTest::newRow("DEL counts as Chinese") << QByteArray("\x7F\x7F") << 1LL << 0LL;
        // 丂 = 81 40: a first byte of half a character and an "@".
        QTest::newRow("second byte in the ASCII range") << gb("丂") << 0LL << 1LL;
        // Full-width punctuation counts on the Chinese side.
        QTest::newRow("full-width punctuation") << gb("，。！") << 3LL << 0LL;
    }
    void characterCount() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, chinese);
        QFETCH(qint64, other);
        QCOMPARE(countCharacters(text), (CharacterCount{chinese, other}));
    }

    void characterCountText() {
        // The two labelled counts are separated by a bare carriage return, and the numbers carry
        // no digit grouping.
        QCOMPARE(::characterCountText({0, 0}), QString("汉字及中文符号：0\r数字字母及英文符号：0"));
        QCOMPARE(::characterCountText({1234567, 89}),
                 QString("汉字及中文符号：1234567\r数字字母及英文符号：89"));
    }

    void timeMarks() {
        // Any text is wrapped in dashes as it is; nothing checks that it is a clock.
        QCOMPARE(timeMark("00:00:00"), QString("-00:00:00-"));
        QCOMPARE(timeMark("01:23:54"), QString("-01:23:54-"));
        QCOMPARE(timeMark("abc"), QString("-abc-"));
    }

    // Positions are caret positions in QChars. In the marked text the clock covers 4 to 12, and
    // both the start 4 and the end 12 select it; at 3 and 13 the caret touches only a dash or
    // Chinese, so the span is empty.
    void clockWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("start"); // -1: the text area's own rule applies
        QTest::addColumn<int>("end");
        const QString marked = "听不清-01:23:54-这里";
        QTest::newRow("inside the clock") << marked << 6 << 4 << 12;
        QTest::newRow("at the clock's start") << marked << 4 << 4 << 12;
        QTest::newRow("at the clock's end") << marked << 12 << 4 << 12;
        QTest::newRow("before the first dash") << marked << 3 << -1 << -1;
        QTest::newRow("after the last dash") << marked << 13 << -1 << -1;
        QTest::newRow("on a Chinese word") << marked << 1 << -1 << -1;
        // A run of digits needs no colons: 2023 spans 1 to 5. Colons alone form no span, and a run
        // longer than a clock is taken whole.
        QTest::newRow("a number") << "共2023年" << 2 << 1 << 5;
        QTest::newRow("colons only") << "a::b" << 2 << -1 << -1;
        QTest::newRow("longer than a clock") << "01:23:54:99" << 0 << 0 << 11;
        QTest::newRow("empty text") << "" << 0 << -1 << -1;
        QTest::newRow("out of range") << "12" << 5 << -1 << -1;
    }
    void clockWords() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, start);
        QFETCH(int, end);
        // No span means the caller falls back to the text area's own double-click rule.
        const std::optional<TextSpan> span = clockWordAt(text, position);
        if (start < 0) {
            QVERIFY(!span);
            return;
        }
        QVERIFY(span);
        QCOMPARE(*span, (TextSpan{start, end}));
    }

    // The end moves one past clockEnd only when a dash stands there; otherwise, and at the end of
    // the text, it stays at clockEnd.
    void timeMarkEnds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clockEnd");
        QTest::addColumn<int>("end");
        QTest::newRow("after the closing dash") << "-00:01:23-答：" << 9 << 10;
        QTest::newRow("a clock without dashes") << "00:01:23 答：" << 8 << 8;
        QTest::newRow("at the text's end") << "-00:01:23" << 9 << 9;
        QTest::newRow("a dash at the text's end") << "-00:01:23-" << 9 << 10;
    }
    void timeMarkEnds() {
        QFETCH(QString, text);
        QFETCH(int, clockEnd);
        QFETCH(int, end);
        QCOMPARE(timeMarkEnd(text, clockEnd), qsizetype(end));
    }

    // The marks read back: the last one that ends before a position, and the greatest time.
    void timeMarksReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("lastStart"); // -1: none
        QTest::addColumn<int>("lastSeconds");
        QTest::addColumn<int>("greatest"); // -1: none
        // A mark counts only if it ends at or before end. 你好-00:01:23-再见 has its mark from 2 to
        // 12, so end 11 finds none, end 12 finds it, and 00:01:23 gives 83 seconds; the greatest
        // ignores end.
        QTest::newRow("no mark") << "你好。" << 3 << -1 << 0 << -1;
        QTest::newRow("one mark") << "你好-00:01:23-再见" << 16 << 2 << 83 << 83;
        QTest::newRow("the end inside the mark") << "你好-00:01:23-再见" << 11 << -1 << 0 << 83;
        QTest::newRow("the end right after it") << "你好-00:01:23-再见" << 12 << 2 << 83 << 83;
        // The second mark starts at 11 after 甲, so the last one is 1800 seconds while the greatest
        // is the earlier 3600.
        QTest::newRow("out of order: the last is not the greatest")
            << "-01:00:00-甲-00:30:00-乙" << 22 << 11 << 1800 << 3600;
        // Two dashes in a row: the second mark opens with its own dash at 10.
        QTest::newRow("two marks touching") << "-00:00:01--00:00:02-" << 20 << 10 << 2 << 2;
        // The dash at 9 closes the first mark and cannot also open the next, so 00:00:02 has no
        // opening dash.
        QTest::newRow("a closing dash opens no mark") << "-00:00:01-00:00:02-" << 19 << 0 << 1 << 1;
        QTest::newRow("a dash before a mark") << "--00:00:05-" << 11 << 1 << 5 << 5;
        // Minutes over 59, a missing dash, full-width digits and a bracketed clock all leave the
        // text without a mark.
        QTest::newRow("minutes past 59 are no time") << "-00:61:00-" << 10 << -1 << 0 << -1;
        QTest::newRow("no closing dash") << "-00:01:00" << 9 << -1 << 0 << -1;
        QTest::newRow("a clock without dashes") << "00:01:00" << 8 << -1 << 0 << -1;
        QTest::newRow("full-width digits are no time") << "-００:01:00-" << 10 << -1 << 0 << -1;
        QTest::newRow("an unclear mark is no time mark") << "[听不清 00:01:23]" << 15 << -1 << 0 << -1;
        // The largest clock reads as 99 × 3600 + 59 × 60 + 59 = 359999 seconds.
        QTest::newRow("the largest clock") << "-99:59:59-" << 10 << 0 << 359999 << 359999;
    }
    void timeMarksReadBack() {
        QFETCH(QString, text);
        QFETCH(int, end);
        QFETCH(int, lastStart);
        QFETCH(int, lastSeconds);
        QFETCH(int, greatest);
        const std::optional<FoundTimeMark> last = lastTimeMark(text, end);
        QCOMPARE(last.has_value(), lastStart >= 0);
        if (last)
            QCOMPARE(*last, (FoundTimeMark{lastStart, lastSeconds}));
        // value_or(-1) turns "no mark" into the column's -1.
        QCOMPARE(greatestTimeMark(text).value_or(-1), greatest);
    }

    // What reached the text area, and whether it was typing: the change of the text decides for
    // keys, never for the program's command keys, and an input method's composition is typing
    // though the text only changes when it ends.
    void typingOrNot_data() {
        QTest::addColumn<TextInput>("input");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("wasComposing");
        QTest::addColumn<bool>("typing");
        const auto key = TextInput::Key;
        const auto command = TextInput::CommandKey;
        const auto method = TextInput::InputMethod;
        // From these rows: a key is typing only if the text changed, a command key never is, and
        // input-method events are typing if the text changed, a composition is running, or one was
        // running before.
        QTest::newRow("a character") << key << true << false << false << true;
        QTest::newRow("Backspace") << key << true << false << false << true;
        QTest::newRow("Backspace at the start of the text") << key << false << false << false << false;
        QTest::newRow("a caret move") << key << false << false << false << false;
        QTest::newRow("Shift+Left selects") << key << false << false << false << false;
        QTest::newRow("Ctrl+C") << key << false << false << false << false;
        QTest::newRow("F8 writes a mark") << command << true << false << false << false;
        QTest::newRow("a phrase key") << command << true << false << false << false;
        QTest::newRow("F9 steps back") << command << false << false << false << false;
        QTest::newRow("pinyin begins") << method << false << true << false << true;
        QTest::newRow("pinyin goes on") << method << false << true << true << true;
        QTest::newRow("the word committed") << method << true << false << true << true;
        QTest::newRow("committed, the next word begun") << method << true << true << true << true;
        QTest::newRow("the composition cancelled") << method << false << false << true << true;
        QTest::newRow("committed without composing") << method << true << false << false << true;
        QTest::newRow("an empty event as the focus comes") << method << false << false << false << false;
    }
    void typingOrNot() {
        QFETCH(TextInput, input);
        QFETCH(bool, changed);
        QFETCH(bool, composing);
        QFETCH(bool, wasComposing);
        QFETCH(bool, typing);
        QCOMPARE(isTyping({input, changed, composing, wasComposing}), typing);
    }

    // Text that arrived always inserts, however long the wait. With no text, a promised format
    // fails at once; an unpromised one fails at kClipboardGaveUpMs or later and gives Nothing just
    // below it.
    void pasteOutcomes_data() {
        QTest::addColumn<bool>("promised");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("waitedMs");
        QTest::addColumn<int>("outcome");
        const int insert = int(PasteOutcome::Insert);
        const int nothing = int(PasteOutcome::Nothing);
        const int failed = int(PasteOutcome::Failed);
        QTest::newRow("text arrived") << true << "录音" << 10 << insert;
        QTest::newRow("text arrived slowly") << true << "录音" << 6000 << insert;
        QTest::newRow("text promised, none came") << true << "" << 10 << failed;
        QTest::newRow("no answer after the owner's time-out") << false << "" << 5000 << failed;
        QTest::newRow("just at the limit") << false << "" << int(kClipboardGaveUpMs) << failed;
        QTest::newRow("an empty clipboard answers quickly")
            << false << "" << int(kClipboardGaveUpMs) - 1 << nothing;
    }
    void pasteOutcomes() {
        QFETCH(bool, promised);
        QFETCH(QString, text);
        QFETCH(int, waitedMs);
        QFETCH(int, outcome);
        QCOMPARE(int(pasteOutcome(promised, text, waitedMs)), outcome);
    }
};

// No QApplication is created, which is why every function here must work without one.
QTEST_APPLESS_MAIN(EditorRulesTest)
#include "editor_rules_test.moc"
