// The times of the text in the window, over the fake player: what typing, pasting, commands and
// corrections inside a draft give the characters, and that every other edit keeps the others';
// Ctrl+click and F5 playing a word; the words following the voice and the view following them;
// the times saved beside a transcript and read back; how far a draft's correction has come.
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/input_method.h"
#include "support/test_files.h"
#include "timing/times_file.h"
#include "timing/timing_commands.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"
#include "transcripts/transcript_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// One QObject of test slots, run by QtTest; init builds a fresh window before every slot and
// cleanup tears it down after, so m_form, m_player and m_memo point into the current window only.
class TimingWindowTest : public QObject {
    Q_OBJECT

private:
    // Made once for the whole test object, so its files outlast each slot; savedTimesComeBack
    // keeps its rows apart by putting each recording in a folder named after the row.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    // Not owned: it points into the player moved into m_form, so it is valid only while m_form
    // lives.
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    // Written by openWindow before the form is built; a row that needs other settings reopens the
    // window rather than editing this file.
    QString settingsPath() const { return m_dir.filePath("Time.ini"); }
    // Sent to the window rather than the memo, so the form's shortcuts see the key as well as the
    // focused text area.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }
    // An input method's word, committed.
    void type(const QString& text) { commitText(m_memo, text); }
    // Only the input method's preedit text; nothing is committed until type is called.
    void compose(const QString& pinyin) { composeText(m_memo, pinyin); }
    void openWindow(const QString& listening = {}) {
        // The stepSettings() text comes first, then a [听打] section, GB18030-encoded, with the
        // caller's lines appended to it; each line passed in must end in \r\n, as in the data
        // rows.
        writeFile(settingsPath(), stepSettings() + toGb18030(QStringLiteral("[听打]\r\n") + listening));
        auto player = std::make_unique<FakePlayer>();
        // The raw pointer is taken before the move, because after std::move the unique_ptr is
        // empty.
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Found by object name, then focused so that keys and committed text land in it.
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }
    // "playing", "paused" or "none" (no recording open), at that position.
    void listen(const QString& how, double position) {
        // With "none" no URL is set, so no recording is open, but the state below is still set.
        if (how != "none") {
            m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
            m_player->setDuration(600);
        }
        // Anything but "playing", "none" included, leaves the player paused.
        m_player->state = how == "playing" ? MediaPlayer::Playing : MediaPlayer::Paused;
        m_player->position = position;
    }
    void placeCaret(int start, int end) {
        QTextCursor cursor = m_memo->textCursor();
        // The anchor goes to start and the caret to end, so start == end gives a bare caret and
        // start < end a forward selection.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
    }
    // The draft "今天天气很好" said from 1 s on, a tenth of a second a character.
    void draft() {
        // The text is set before the times, because replacing the whole text leaves every
        // character untimed, as the "load" row of editsKeepTheOthers shows.
        m_memo->setPlainText(QStringLiteral("今天天气很好"));
        const std::vector<CharTime> times{CharTime::draft(100), CharTime::draft(110), CharTime::draft(120),
                                          CharTime::draft(130), CharTime::draft(140), CharTime::draft(150)};
        // The first argument is the index of the first timed character: 0 here, 1 in hearingAWord
        // after the untimed 嗯, and 600 in theViewFollowsAfterARest after 300 pairs of "嗯\n".
        m_form->timing().setDraftTimes(0, times);
    }
    // Each character's time: "d120" the draft's, "t2800" typed, "-" none.
    QString times() const {
        const TextTimes& kept = m_form->timing().times();
        // Wrapped in a lambda called at once because QCOMPARE returns from its function on
        // failure, and times() must return a QString; the size mismatch is still recorded.
        [&] { QCOMPARE(kept.size(), m_memo->toPlainText().size()); }();
        QStringList shown;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const CharTime time = kept.at(i);
            // Draft-origin times print as "d", any other timed origin as "t", followed by the
            // value in centiseconds.
            shown << (!time.has()
                          ? QStringLiteral("-")
                          : (time.origin == TimeOrigin::Draft ? "d" : "t") + QString::number(time.centis));
        }
        return shown.join(' ');
    }

    QStringList playerCalls() const {
        QStringList calls = m_player->calls;
        // The polling calls are dropped, so the expected lists hold only calls such as "seek 1.2"
        // and "play".
        calls.removeIf([](const QString& call) {
            return call == "position" || call == "state" || call.startsWith("volume");
        });
        return calls;
    }
    QString notes() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    // Where the character at position stands in the text area.
    QPoint pointOf(int position) const {
        QTextCursor cursor(m_memo->document());
        cursor.setPosition(position);
        // The caret rectangle sits at the left edge of the character at position; 2 px to the
        // right lands on that character's left half.
        return m_memo->cursorRect(cursor).center() + QPoint(2, 0);
    }

    // The text highlighted as following the voice, a range a part.
    QStringList followed() const {
        QStringList shown;
        // One entry per extra selection, so separate followed ranges stay separate strings.
        for (const QTextEdit::ExtraSelection& selection : m_memo->extraSelections())
            shown << selection.cursor.selectedText();
        return shown;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() { openWindow(); }

    // Also called from inside slots that reopen the window, so it tolerates a form that is already
    // gone.
    void cleanup() {
        if (!m_form)
            return;
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void typedCharacters_data() {
        QTest::addColumn<QString>("listening");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // At 30.0 s a key gives t2800, while zhuizongyanchi=0 gives t3000, so with no setting 200
        // centiseconds are taken off; zhuizongyanchi=5 takes off 500, giving t2500.
        QTest::newRow("a key while playing, less the lag") << "playing" << 30.0 << ""
                                                           << "key"
                                                           << "- t2800";
        QTest::newRow("a word of the input method") << "playing" << 30.0 << ""
                                                    << "word"
                                                    << "- t2800 t2800";
        QTest::newRow("paused: the pause's place") << "paused" << 30.0 << ""
                                                   << "key"
                                                   << "- t2800";
        // 1.5 s less the 200 would be −50 centiseconds; the time is held at t0.
        QTest::newRow("never before the start") << "playing" << 1.5 << ""
                                                << "key"
                                                << "- t0";
        QTest::newRow("the typist's own lag") << "playing" << 30.0 << "zhuizongyanchi=5\r\n"
                                              << "key"
                                              << "- t2500";
        QTest::newRow("no lag") << "playing" << 30.0 << "zhuizongyanchi=0\r\n"
                                << "word"
                                << "- t3000 t3000";
        // Each expected string starts with "-" for the untimed 我 and has one more entry per
        // inserted character, because times() checks that the counts agree.
        QTest::newRow("no recording open") << "none" << 30.0 << ""
                                           << "word"
                                           << "- - -";
        QTest::newRow("pasted") << "playing" << 30.0 << ""
                                << "paste"
                                << "- - -";
        QTest::newRow("a phrase") << "playing" << 30.0 << ""
                                  << "phrase"
                                  << "- - - -";
        // F8 and the Return row insert marks of 10 and 11 characters, none of them timed.
        QTest::newRow("a time mark") << "playing" << 30.0 << ""
                                     << "mark"
                                     << "- - - - - - - - - - -";
        QTest::newRow("a new paragraph's mark") << "playing" << 30.0 << "huanhangbiaoshi=1\r\n"
                                                << "enter"
                                                << "- - - - - - - - - - - -";
        QTest::newRow("typed and taken back") << "playing" << 30.0 << ""
                                              << "backspace"
                                              << "-";
    }
    void typedCharacters() {
        QFETCH(QString, listening);
        QFETCH(double, position);
        QFETCH(QString, settings);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The settings are read into a window built after they are written, so a row with its own
        // settings rebuilds the window first.
        if (!settings.isEmpty()) {
            cleanup();
            openWindow(settings);
        }
        listen(listening, position);
        // The single untimed character gives the first "-"; the caret after it is where the input
        // goes.
        m_memo->setPlainText(QStringLiteral("我"));
        placeCaret(1, 1);
        if (input == "key") {
            press(Qt::Key_A);
        } else if (input == "word") {
            type(QStringLiteral("你好"));
        } else if (input == "paste") {
            QApplication::clipboard()->setText(QStringLiteral("你好"));
            m_memo->paste();
        } else if (input == "phrase") {
            press(Qt::Key_1, Qt::ControlModifier);
        } else if (input == "mark") {
            press(Qt::Key_F8);
        } else if (input == "enter") {
            press(Qt::Key_Return);
        } else {
            type(QStringLiteral("好"));
            press(Qt::Key_Backspace);
        }
        QCOMPARE(times(), expected);
    }

    // A correction inside the draft's words keeps their place in the recording; typing elsewhere
    // is typing.
    void correctionsInADraft_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        // Typing over 天气 (2..4) gives both new characters d120, the time of the first character
        // replaced.
        QTest::newRow("a word typed over") << 2 << 4 << "田七"
                                           << "d100 d110 d120 d120 d140 d150";
        // A character put in at 5 takes the time of the character before it, 很 at d140; after the
        // last character, it takes 好's d150.
        QTest::newRow("a character put in") << 5 << 5 << "真"
                                            << "d100 d110 d120 d130 d140 d140 d150";
        QTest::newRow("after the last") << 6 << 6 << "啊"
                                        << "d100 d110 d120 d130 d140 d150 d150";
        // At index 0 there is no character before it, so the new one is typed: 300 s gives 30000 −
        // 200 = t29800.
        QTest::newRow("at the line's start: typing") << 0 << 0 << "嗯"
                                                     << "t29800 d100 d110 d120 d130 d140 d150";
    }
    void correctionsInADraft() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        // 300 s keeps typed times (t29800) clearly apart from the draft's d100–d150.
        listen("playing", 300);
        draft();
        placeCaret(start, end);
        type(word);
        QCOMPARE(times(), expected);
    }

    // The input method shows its pinyin in the line before it commits: the line keeps its times.
    void composingKeepsTheLine() {
        listen("playing", 300);
        draft();
        placeCaret(4, 4);
        compose(QStringLiteral("hen"));
        compose(QStringLiteral("hen z"));
        type(QStringLiteral("很"));
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("今天天气很很好"));
        // The preedit shown during compose left the times untouched; the committed 很 at 4 took
        // d130 from 气 at index 3.
        QCOMPARE(times(), QStringLiteral("d100 d110 d120 d130 d130 d140 d150"));
    }

    void editsKeepTheOthers_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("expected");
        // With 天气 (2..4) selected: delete drops their two times, undo brings the characters back
        // untimed, and redo deletes them again.
        QTest::newRow("delete") << "delete"
                                << "d100 d110 d140 d150";
        QTest::newRow("undo") << "undo"
                              << "d100 d110 - - d140 d150";
        QTest::newRow("redo") << "redo"
                              << "d100 d110 d140 d150";
        // The pasted character replaces two and is itself untimed; replacing the whole text leaves
        // every character untimed.
        QTest::newRow("paste") << "paste"
                               << "d100 d110 - d140 d150";
        QTest::newRow("the whole text again") << "load"
                                              << "- -";
    }
    void editsKeepTheOthers() {
        QFETCH(QString, edit);
        QFETCH(QString, expected);
        draft();
        placeCaret(2, 4);
        if (edit == "load") {
            m_memo->setPlainText(QStringLiteral("你好"));
        } else if (edit == "paste") {
            QApplication::clipboard()->setText(QStringLiteral("晴"));
            m_memo->paste();
        } else {
            press(Qt::Key_Delete);
            // Undo and redo go straight to the memo after the Delete key, so they act on that one
            // edit.
            if (edit != "delete")
                m_memo->undo();
            if (edit == "redo")
                m_memo->redo();
        }
        QCOMPARE(times(), expected);
    }

    // Ctrl+click on a character, or F5 at the caret, plays from its time or the nearest before;
    // with none before, the strip says so and nothing plays.
    void hearingAWord_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("noTime");
        // The text is 嗯 then the draft from index 1, so index 3 is the second 天 at d120, which
        // seeks to 1.2 s.
        const QStringList fromTianqi{"seek 1.2", "play"};
        QTest::newRow("a click on a word") << "click" << 3 << fromTianqi << false;
        QTest::newRow("the key at the caret") << "key" << 3 << fromTianqi << false;
        // Index 8 is past the last character 啊, which is untimed; the nearest time before it is 好
        // at index 6, d150, so playback seeks to 1.5 s.
        QTest::newRow("a click on a word typed after")
            << "click" << 8 << QStringList{"seek 1.5", "play"} << false;
        // On its right half the caret goes after the character, and the character is still the one heard.
        QTest::newRow("a click on a word's right half") << "right half" << 4 << fromTianqi << false;
        // 嗯 at index 0 is untimed, with nothing before it, so nothing plays and the strip shows
        // the no-time note.
        QTest::newRow("a click before any time") << "click" << 0 << QStringList{} << true;
        QTest::newRow("the key before any time") << "key" << 0 << QStringList{} << true;
    }
    void hearingAWord() {
        QFETCH(QString, how);
        QFETCH(int, position);
        QFETCH(QStringList, calls);
        QFETCH(bool, noTime);
        listen("paused", 30);
        // An untimed word, the draft, and a word pasted after it.
        m_memo->setPlainText(QStringLiteral("嗯今天天气很好啊"));
        const std::vector<CharTime> times{CharTime::draft(100), CharTime::draft(110), CharTime::draft(120),
                                          CharTime::draft(130), CharTime::draft(140), CharTime::draft(150)};
        m_form->timing().setDraftTimes(1, times);
        // The replay note is checked now; after a successful jump it must be gone, and after a
        // failed one it must still be there, as checked at the end.
        press(Qt::Key_F2); // the replay loop, which the jump ends
        QVERIFY(notes().contains(QStringLiteral("重听")));
        // Cleared so that only the calls made by the jump itself are compared.
        m_player->calls.clear();
        if (how == "click") {
            // A selection over the whole text is set first, so the test shows that the Ctrl+click
            // collapses it to a caret at the character.
            placeCaret(0, 8);
            QTest::mouseClick(m_memo->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOf(position));
        } else if (how == "right half") {
            placeCaret(0, 8);
            // 6 px left of pointOf(4) is 4 px left of the caret before index 4, on the right half
            // of index 3, so the caret lands at 4 while d120 is still heard.
            QTest::mouseClick(m_memo->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              pointOf(position) - QPoint(6, 0));
        } else {
            placeCaret(position, position);
            press(Qt::Key_F5);
        }
        QCOMPARE(playerCalls(), calls);
        QCOMPARE(m_memo->textCursor().position(), position);
        QVERIFY(!m_memo->textCursor().hasSelection());
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("嗯今天天气很好啊"));
        QCOMPARE(notes().contains(QStringLiteral("这里没有时间信息")), noTime);
        QCOMPARE(notes().contains(QStringLiteral("重听")), noTime);
    }

    // The characters said in the last 0.3 s, by [听打] gensui: a draft's, every timed one, none.
    void theWordsFollowTheVoice_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<double>("position");
        QTest::addColumn<QStringList>("expected");
        // At 1.35 s the window runs from above 1.05 s to 1.35 s: d110, d120 and d130, the
        // characters 天天气.
        QTest::newRow("the draft's at first") << "" << 1.35 << QStringList{"天天气"};
        QTest::newRow("typed ones too") << "gensui=2\r\n" << 1.35 << QStringList{"天天气", "啊"};
        // At 1.5 s the character at exactly 1.2 s is left out, so only d130, d140 and d150 (气很好)
        // follow.
        QTest::newRow("further on") << "" << 1.5 << QStringList{"气很好"};
        QTest::newRow("where nothing was said") << "" << 5.0 << QStringList{};
        QTest::newRow("none followed") << "gensui=0\r\n" << 1.35 << QStringList{};
    }
    void theWordsFollowTheVoice() {
        QFETCH(QString, settings);
        QFETCH(double, position);
        QFETCH(QStringList, expected);
        if (!settings.isEmpty()) {
            cleanup();
            openWindow(settings);
        }
        m_memo->setPlainText(QStringLiteral("今天天气很好\n"));
        const std::vector<CharTime> said{CharTime::draft(100), CharTime::draft(110), CharTime::draft(120),
                                         CharTime::draft(130), CharTime::draft(140), CharTime::draft(150)};
        m_form->timing().setDraftTimes(0, said);
        // Playing at 3.3 s, the typed 啊 gets 330 − 200 = t130, the same time as 气, so with
        // gensui=2 it falls in the same window.
        listen("playing", 3.3);
        placeCaret(7, 7);
        type(QStringLiteral("啊"));
        QCOMPARE(times(), QStringLiteral("d100 d110 d120 d130 d140 d150 - t130"));
        // Another moment first: the highlight moves on with the voice.
        m_player->position = 1.45;
        // Reaching the 1.45 s range (d120–d140, 天气很) first shows that the highlight moves; with
        // gensui=0 nothing is ever highlighted, so the wait ends at once.
        QVERIFY(
            QTest::qWaitFor([&] { return followed().value(0) == "天气很" || settings == "gensui=0\r\n"; }));
        m_player->position = position;
        // An empty result cannot be waited for as a change, so a fixed wait is used before the
        // comparison.
        if (expected.isEmpty())
            QTest::qWait(300);
        else
            QVERIFY(QTest::qWaitFor([&] { return followed() == expected; }));
        QCOMPARE(followed(), expected);
        // Paused: nothing follows.
        m_player->state = MediaPlayer::Paused;
        QVERIFY(QTest::qWaitFor([&] { return followed().isEmpty(); }));
        QCOMPARE(times(), QStringLiteral("d100 d110 d120 d130 d140 d150 - t130"));
        // The highlight was no edit: the last undo takes the typed character back.
        m_memo->undo();
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("今天天气很好\n"));
    }

    // The view goes where the voice is, but not while the typist works elsewhere.
    void theViewFollowsAfterARest() {
        // 300 pairs of "嗯\n" make 600 characters, so the draft starts at index 600, far below the
        // first screen.
        m_memo->setPlainText(QString(QStringLiteral("嗯\n")).repeated(300) + QStringLiteral("今天天气很好"));
        const std::vector<CharTime> said{CharTime::draft(100), CharTime::draft(110), CharTime::draft(120),
                                         CharTime::draft(130), CharTime::draft(140), CharTime::draft(150)};
        m_form->timing().setDraftTimes(600, said);
        placeCaret(0, 0);
        QScrollBar* scroll = m_memo->verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        listen("playing", 1.35);
        // Moving the caret counts as the typist working near the top, so the highlight appears
        // while the scroll stays at 0.
        press(Qt::Key_Right);
        QVERIFY(QTest::qWaitFor([&] { return followed() == QStringList{"天天气"}; }));
        QCOMPARE(scroll->value(), 0);
        // Once the typist rests, the view shows the words; the caret stays.
        QTextCursor words(m_memo->document());
        // Index 602 is the second 天, inside the followed 天天气 (601..603).
        words.setPosition(602);
        // The long timeout leaves room for the rest period the view waits for before it moves.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return scroll->value() > 0 && m_memo->viewport()->rect().contains(m_memo->cursorRect(words));
            },
            6000));
        // The caret is still where the Right key left it.
        QCOMPARE(m_memo->textCursor().position(), 1);
    }

    // Saved beside the transcript, the times come back with it; a transcript changed elsewhere
    // keeps those of its unchanged lines, and a times file that cannot be read is passed over.
    void savedTimesComeBack_data() {
        QTest::addColumn<QString>("afterSave");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("note");
        const QString saved = QStringLiteral("今天天气很好\n啊");
        // Return at 6 inserts a newline after the last draft character, which takes d150; 啊 then
        // starts a new line, so it is typed: paused at 30 s gives t2800.
        QTest::newRow("as saved") << "" << saved << "d100 d110 d120 d130 d140 d150 d150 t2800"
                                  << "";
        QTest::newRow("a line changed elsewhere")
            << "edited" << QStringLiteral("今天天气不好\n啊") << "- - - - - - - t2800"
            << "";
        QTest::newRow("a foreign file") << "foreign" << saved << "- - - - - - - -"
                                        << "时间信息文件不是速记助手的格式，已忽略";
        QTest::newRow("a file cut short") << "cut" << saved << "- - - - - - - -"
                                          << "时间信息文件已损坏，已忽略";
        QTest::newRow("a folder in its place") << "folder" << saved << "- - - - - - - -"
                                               << "时间信息文件已损坏，已忽略";
    }
    void savedTimesComeBack() {
        QFETCH(QString, afterSave);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, note);
        const QString recording =
            m_dir.filePath(QStringLiteral("录音 %1/talk.wav").arg(QTest::currentDataTag()));
        // The transcript list expects a "talk" folder beside the recording; the transcript's path
        // is built the same way below.
        QVERIFY(QDir().mkpath(QFileInfo(recording).path() + "/talk"));
        m_player->setUrlDirectly(recording);
        m_player->state = MediaPlayer::Paused;
        m_player->position = 30;
        draft();
        placeCaret(6, 6);
        press(Qt::Key_Return);
        type(QStringLiteral("啊"));
        // Ctrl+S saves the transcript, and the list is then expected to show exactly one entry.
        press(Qt::Key_S, Qt::ControlModifier);
        auto* list = m_form->findChild<QListWidget*>("ListBox1");
        QCOMPARE(list->count(), 1);
        const QString transcript = QFileInfo(recording).path() + "/talk/" + list->item(0)->text();
        const QString timesPath = timesFilePath(transcript);
        QVERIFY(QFile::exists(timesPath));
        // The transcript itself is as it always was, and the times file is no transcript.
        QCOMPARE(contentOf(transcript), encodeTranscript(QStringLiteral("今天天气很好\n啊")));
        if (afterSave == "edited") {
            writeFile(transcript, encodeTranscript(text));
        } else if (afterSave == "foreign") {
            writeFile(timesPath, "hello");
        } else if (afterSave == "cut") {
            // Dropping the last 10 bytes leaves a times file that cannot be read in full.
            writeFile(timesPath, contentOf(timesPath).chopped(10));
        } else if (afterSave == "folder") {
            QVERIFY(QFile::remove(timesPath));
            QVERIFY(QDir().mkpath(timesPath));
        }
        // Other text is put in first, so the load below visibly brings the saved text back.
        m_memo->setPlainText(QStringLiteral("别的"));
        list->setCurrentRow(0);
        m_form->transcripts().loadSelectedEntry();
        QCOMPARE(m_memo->toPlainText(), text);
        QCOMPARE(times(), expected);
        // An empty note is contained in any string, so for those rows the next line, which checks
        // that 时间信息 is absent, does the real work.
        QCOMPARE(notes().contains(note), true);
        QCOMPARE(notes().contains(QStringLiteral("时间信息")), !note.isEmpty());
    }

    // Where the text holds a draft, the note says how far its correction has come, not how far
    // the marks have.
    void howFarTheCorrectionHasCome() {
        listen("paused", 0);
        m_player->setDuration(10);
        // With no draft, the note reports how far the marks go, here 9 s of a 10 s recording.
        m_memo->setPlainText(QStringLiteral("-00:00:09-"));
        QTRY_VERIFY(notes().contains(QStringLiteral("已听打至 00:00:09")));
        // A draft of a word a second.
        m_memo->setPlainText(QStringLiteral("今天天气很好"));
        const std::vector<CharTime> said{CharTime::draft(100), CharTime::draft(200), CharTime::draft(300),
                                         CharTime::draft(400), CharTime::draft(500), CharTime::draft(600)};
        m_form->timing().setDraftTimes(0, said);
        QTRY_VERIFY(!notes().contains(QStringLiteral("已听打至")));
        // 呀 goes in after 气 (d400) and takes its time, so the correction reaches 4 s of 10: 40%.
        placeCaret(4, 4);
        type(QStringLiteral("呀"));
        QTRY_VERIFY2(notes().contains(QStringLiteral("已校对至 00:00:04 / 00:00:10（40%）")),
                     qPrintable(notes()));
        // The caret on words the recording has played: further, without an edit; not on words
        // still to come.
        listen("playing", 2.0);
        // The duration is set again because listen sets it to 600.
        m_player->setDuration(10);
        // The caret after 好 (d600) is on words not yet played at 2.0 s, so after the fixed wait
        // the note must still say 4 s.
        placeCaret(7, 7);
        QTest::qWait(600);
        QVERIFY2(notes().contains(QStringLiteral("已校对至 00:00:04 / 00:00:10（40%）")),
                 qPrintable(notes()));
        // At 6.5 s, 好 at 6 s has been played, so the caret's word moves the note to 6 s, 60%, with
        // no edit.
        m_player->position = 6.5;
        QTRY_VERIFY2(notes().contains(QStringLiteral("已校对至 00:00:06 / 00:00:10（60%）")),
                     qPrintable(notes()));
        // The draft gone, the marks' note is back.
        m_memo->setPlainText(QStringLiteral("-00:00:09-"));
        QTRY_VERIFY(notes().contains(QStringLiteral("已听打至 00:00:09")));
    }

    // The choices of 听打工具 apply at once: the lag of the next character typed, and the following.
    void theDialogAppliesAtOnce() {
        listen("playing", 30);
        m_memo->setPlainText(QStringLiteral("今天天气很好\n"));
        const std::vector<CharTime> said{CharTime::draft(100), CharTime::draft(110), CharTime::draft(120),
                                         CharTime::draft(130), CharTime::draft(140), CharTime::draft(150)};
        m_form->timing().setDraftTimes(0, said);
        // The dialog is modal, so it is driven from a timer queued before the trigger, which fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A lag of 4 gives the next typed character 3000 − 400 = t2600 at 30 s; follow mode 0
            // leaves nothing highlighted at 1.35 s, where the default would show 天天气.
            dialog->findChild<QSpinBox*>("typingLag")->setValue(4);
            dialog->findChild<QComboBox*>("followMode")->setCurrentIndex(0);
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        m_form->findChild<QAction*>("ToolsSettingsItem")->trigger();
        placeCaret(7, 7);
        type(QStringLiteral("啊"));
        QCOMPARE(times(), QStringLiteral("d100 d110 d120 d130 d140 d150 - t2600"));
        m_player->position = 1.35;
        QTest::qWait(300);
        QCOMPARE(followed(), QStringList{});
    }
};

QTEST_MAIN(TimingWindowTest)
#include "timing_window_test.moc"
