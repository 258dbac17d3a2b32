// The editor as the typist meets it in the main window: real key events into the real text
// area, the real clipboard and real message boxes, with the fake player taking the calls.
#include "playback/speed_spin_box.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

using Selection = QPair<int, int>;

// Clipboard contents as another program's answers arrive: the formats it offers, the text it
// delivers, and how long the owner keeps the program waiting before the list of formats comes.
class SlowOwnerData : public QMimeData {
public:
    // Keeps the offered formats, the text to deliver and a delay that only the first formats()
    // call will spend.
    SlowOwnerData(QStringList offered, QString delivered, int delayMs)
        : m_offered(std::move(offered))
        , m_delivered(std::move(delivered))
        , m_delayMs(delayMs) {}

    // Sleeps for the stored delay and then sets it to zero, so only the first query of the formats
    // blocks. With 2100 the first call waits 2.1 s, and every later call, including those made
    // through hasFormat, returns the offered list at once.
    QStringList formats() const override {
        QThread::msleep(m_delayMs);
        m_delayMs = 0;
        return m_offered;
    }
    // Goes through formats() so that a hasFormat check meets the same delay and the same list as a
    // direct query.
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    // Yields data only for text/plain and only when the delivered string is non-null. The "text
    // offered, none delivered" row therefore lists text/plain but returns an empty QVariant when
    // the text is read.
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != "text/plain" || m_delivered.isNull())
            return {};
        return m_delivered;
    }

private:
    QStringList m_offered;
    QString m_delivered;
    // Mutable because formats() is const but must clear the delay after the first wait.
    mutable int m_delayMs;
};

// Shorthand for the application's clipboard; tests set it up and then read back what the form left
// on it.
QClipboard& clipboard() {
    return *QApplication::clipboard();
}

} // namespace

// Each test function gets a freshly built form from init() and loses it in cleanup(). The
// temporary directory lives as long as the test object, so files written into it carry over from
// one test to the next.
class EditorWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds Time.ini, written once in initTestCase, and the recording folder that loadRecording
    // creates; both persist across test functions and data rows.
    QTemporaryDir m_dir;
    // Owns the form, which in turn owns the FakePlayer moved into it; m_player is a non-owning
    // pointer that is valid only between init() and cleanup().
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    // Looks a control up by its objectName. qFatal stops the whole run instead of failing one
    // test, since every later step would otherwise dereference a null pointer.
    template <typename T> T* child(const char* name) {
        auto* found = m_form->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Key events go to the window handle so that Qt routes them to whichever widget has the focus,
    // as a real keyboard would.
    QWindow* window() { return m_form->windowHandle(); }
    // A key as the keyboard sends it: to whichever control has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends a press and a release to the window; the form's own key handling decides what the
        // focused control receives.
        QTest::keyClick(window(), key, modifiers);
    }
    // Text as an input method commits it.
    void typeChinese(const QString& text) {
        // Carries only a commit string and no preedit. Chinese text has no key codes, so it
        // reaches the focused widget this way instead of through QTest::keyClicks.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    // Sets the anchor at start and moves the position to end with KeepAnchor, so start stays as
    // the anchor even if it lies after end.
    void select(int start, int end) {
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
    }
    // Reports the selection as ordered start and end positions; a caret with nothing selected
    // gives equal numbers, such as (2, 2).
    Selection selection() const {
        return {m_memo->textCursor().selectionStart(), m_memo->textCursor().selectionEnd()};
    }
    // Returns the middle of the character that follows position: x is halfway between the caret
    // rectangles before and after it, and y is the centre of that line. In "听不清-01:23:54-这里",
    // pointAt(6) lands on the first colon.
    QPoint pointAt(int position) {
        QTextCursor left = m_memo->textCursor();
        left.setPosition(position);
        QTextCursor right = left;
        right.setPosition(position + 1);
        return {(m_memo->cursorRect(left).left() + m_memo->cursorRect(right).left()) / 2,
                m_memo->cursorRect(left).center().y()};
    }
    // A recording that is loaded and stopped, as after opening it.
    void loadRecording() {
        m_player->setUrlDirectly(m_dir.filePath("录音 1.wav"));
        m_player->state = MediaPlayer::Stopped;
        QVERIFY(QDir().mkpath(m_dir.filePath("录音 1")));
    }
    // The player calls of the commands; the transport bar's own polling of the position and its
    // volume setting left out.
    QStringList commandCalls() const {
        // Drops "position" calls and any call starting with "volume", so tests compare only calls
        // such as "state", "play", "seek 7" or "rate 1.1".
        QStringList calls = m_player->calls;
        calls.removeIf([](const QString& call) { return call == "position" || call.startsWith("volume"); });
        return calls;
    }
    // Lists only the .txt files in the recording's folder, by file name.
    QStringList transcripts() { return QDir(m_dir.filePath("录音 1")).entryList({"*.txt"}, QDir::Files); }

private slots:
    // Runs once before all tests. It writes Time.ini as GB18030 text with CRLF line ends into the
    // temporary directory that every form is given.
    void initTestCase() {
        setUpApplication(*qApp);
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath("Time.ini"),
                  toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n"));
    }

    // Runs before each test. It waits until the window is active so that synthesized keys reach
    // it, and puts the focus in Memo1, so that press() and typeChinese() act on the text area
    // unless a test moves the focus.
    void init() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = child<QPlainTextEdit>("Memo1");
        m_memo->setFocus();
        QVERIFY(m_memo->hasFocus());
    }

    // Closes through closeWithoutAsking and then destroys the form together with the player it
    // owns; m_player stays dangling until the next init() sets it again.
    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    // Checks the start-up state: RadioButton1 is checked and RadioButton2 is not, and the other
    // tests treat RadioButton2 as Enter mode.
    void spaceAtEveryStart() {
        QVERIFY(child<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!child<QRadioButton>("RadioButton2")->isChecked());
    }

    // Each row gives the mode, the key, the selection before the key, and the text, selection and
    // toggle expected after it. For the F1 row in Space mode, the selection (1, 3) in 听不清楚 is
    // replaced by a space, which gives "听 楚" with the caret at 2.
    void toggleKeyModes_data() {
        QTest::addColumn<bool>("enterMode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Selection>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Selection>("after");
        QTest::addColumn<bool>("toggled");
        const int none = Qt::NoModifier;
        const Selection caret{2, 2};
        const Selection some{1, 3};
        QTest::newRow("Space mode: Space toggles")
            << false << int(Qt::Key_Space) << none << caret << "听不清楚" << caret << true;
        QTest::newRow("Space mode: Space over a selection keeps it")
            << false << int(Qt::Key_Space) << none << some << "听不清楚" << some << true;
        QTest::newRow("Space mode: Shift+Space toggles too")
            << false << int(Qt::Key_Space) << int(Qt::ShiftModifier) << caret << "听不清楚" << caret << true;
        QTest::newRow("Space mode: Enter types a line break")
            << false << int(Qt::Key_Return) << none << caret << "听不\n清楚" << Selection(3, 3) << false;
        QTest::newRow("Space mode: F1 types a space")
            << false << int(Qt::Key_F1) << none << some << "听 楚" << Selection(2, 2) << false;
        QTest::newRow("Enter mode: Enter toggles")
            << true << int(Qt::Key_Return) << none << caret << "听不清楚" << caret << true;
        QTest::newRow("Enter mode: keypad Enter toggles")
            << true << int(Qt::Key_Enter) << none << caret << "听不清楚" << caret << true;
        QTest::newRow("Enter mode: Enter over a selection keeps it")
            << true << int(Qt::Key_Return) << none << some << "听不清楚" << some << true;
        QTest::newRow("Enter mode: Space types a space")
            << true << int(Qt::Key_Space) << none << caret << "听不 清楚" << Selection(3, 3) << false;
        QTest::newRow("Enter mode: F1 types a line break")
            << true << int(Qt::Key_F1) << none << some << "听\n楚" << Selection(2, 2) << false;
    }
    // A key that toggles must leave the text and the selection alone, make exactly the calls
    // "state" then "play", and change BitBtn4's caption; a key that types must make no player
    // calls. In both cases the focus stays in the memo.
    void toggleKeyModes() {
        QFETCH(bool, enterMode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(Selection, before);
        QFETCH(QString, text);
        QFETCH(Selection, after);
        QFETCH(bool, toggled);
        // Enter mode is chosen through RadioButton2 before the recording is loaded; the memo's
        // focus is then set again so that the key goes to it.
        if (enterMode)
            child<QRadioButton>("RadioButton2")->setChecked(true);
        m_memo->setFocus();
        loadRecording();
        typeChinese("听不清楚");
        select(before.first, before.second);

        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_memo->toPlainText(), text);
        QCOMPARE(selection(), after);
        QCOMPARE(commandCalls(), (toggled ? QStringList{"state", "play"} : QStringList{}));
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), QString(toggled ? "暂停" : "播  放"));
        QVERIFY(m_memo->hasFocus());
    }

    // Three presses with no release in between act like keyboard auto-repeat. Each one toggles
    // from the state it finds, giving play, pause and play, and the space never reaches the text.
    void heldToggleKeyTogglesWithEachRepeat() {
        loadRecording();
        typeChinese("听");
        for (int i = 0; i < 3; ++i)
            QTest::sendKeyEvent(QTest::Press, window(), Qt::Key_Space, ' ', Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window(), Qt::Key_Space, ' ', Qt::NoModifier);
        QCOMPARE(commandCalls(), (QStringList{"state", "play", "state", "pause", "state", "play"}));
        QCOMPARE(m_memo->toPlainText(), QString("听"));
    }

    // No recording is loaded here, so the toggle only shows its message.
    void toggleWithoutARecording() {
        // The toggle's own message, and the character is still not typed.
        MessageBoxWatcher watcher;
        typeChinese("听不清楚");
        select(1, 3);
        press(Qt::Key_Space);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("没有加载音视频文件或格式不正确！"));
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
        QCOMPARE(selection(), Selection(1, 3));
    }

    // failNext makes the fake's next command fail with that text. Afterwards the space is typed at
    // the caret: at position 2 it gives "听不 清楚" with the caret at 3, and a Critical message box
    // starts with the failure text.
    void failingToggleLeavesItsCharacterTyped() {
        MessageBoxWatcher watcher;
        loadRecording();
        typeChinese("听不清楚");
        select(2, 2);
        m_player->failNext = "播放器没有响应";
        press(Qt::Key_Space);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Critical);
        QVERIFY(watcher.seen.first().text.startsWith("播放器没有响应"));
        QCOMPARE(m_memo->toPlainText(), QString("听不 清楚"));
        QCOMPARE(selection(), Selection(3, 3));
    }

    // The player sits at position 10, so each back row expects a seek 3 earlier and each forward
    // row a seek 5 later, each followed by play. Shift and Ctrl do not change which step is taken.
    void steps_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("calls");
        const QStringList back{"seek 7", "play"};
        const QStringList forward{"seek 15", "play"};
        QTest::newRow("F9") << int(Qt::Key_F9) << int(Qt::NoModifier) << back;
        QTest::newRow("Shift+F9") << int(Qt::Key_F9) << int(Qt::ShiftModifier) << back;
        QTest::newRow("Ctrl+F9") << int(Qt::Key_F9) << int(Qt::ControlModifier) << back;
        QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << forward;
        QTest::newRow("Ctrl+Shift+F12")
            << int(Qt::Key_F12) << int(Qt::ControlModifier | Qt::ShiftModifier) << forward;
    }
    // The step keys leave the text untouched and keep the focus in the memo.
    void steps() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, calls);
        loadRecording();
        m_player->position = 10;
        typeChinese("听不清楚");
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(commandCalls(), calls);
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
        QVERIFY(m_memo->hasFocus());
    }

    // With no recording loaded, the mark holds a zero time. The 10 characters of "-00:00:00-" go
    // in at the caret at 2, so the caret moves to 12.
    void timeMarkKey() {
        typeChinese("听不清楚");
        select(2, 2);
        press(Qt::Key_F8);
        QCOMPARE(m_memo->toPlainText(), QString("听不-00:00:00-清楚"));
        QCOMPARE(selection(), Selection(12, 12));
        QVERIFY(m_memo->hasFocus());
    }

    // The typist presses F8 while pinyin is shown under the caret: the mark follows the
    // characters the composition commits, as if they had been typed before it.
    void timeMarkDuringAComposition_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("text");
        QTest::newRow("committed") << QStringLiteral("清楚") << QStringLiteral("听不清楚-00:00:00-");
        QTest::newRow("cancelled") << QString() << QStringLiteral("听不-00:00:00-");
    }
    // A preedit "qingchu" with no attributes is open when F8 is pressed, so the text still reads
    // 听不 until the composition ends. The caret is then expected at the end: at 14 after the commit
    // of 清楚, or at 12 when a null commit string cancels the composition.
    void timeMarkDuringAComposition() {
        QFETCH(QString, commit);
        QFETCH(QString, text);
        typeChinese("听不");
        QInputMethodEvent composing(QStringLiteral("qingchu"), {});
        QApplication::sendEvent(m_memo, &composing);
        press(Qt::Key_F8);
        QCOMPARE(m_memo->toPlainText(), QString("听不"));
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QApplication::sendEvent(m_memo, &committed);
        QCOMPARE(m_memo->toPlainText(), text);
        QCOMPARE(selection(), Selection(text.size(), text.size()));
    }

    // The mark still goes into the memo: "听" followed by "-00:00:00-". The button keeps the focus
    // and no player call is made.
    void timeMarkButtonKeepsTheFocusOnTheButton() {
        // Space on a focused button presses the button: the key map is not asked.
        typeChinese("听");
        auto* button = child<QPushButton>("BitBtn1");
        button->setFocus();
        press(Qt::Key_Space);
        QCOMPARE(m_memo->toPlainText(), QString("听-00:00:00-"));
        QVERIFY(button->hasFocus());
        QVERIFY(commandCalls().isEmpty());
    }

    // With Edit4 focused, Space types a plain space into it, while F9 and Ctrl+Up neither reach
    // the player nor put anything into the memo.
    void keysInAnotherControlAreNotMapped() {
        loadRecording();
        auto* field = child<QLineEdit>("Edit4");
        field->setFocus();
        press(Qt::Key_Space);
        press(Qt::Key_F9);
        press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(field->text(), QString(" "));
        QVERIFY(commandCalls().isEmpty());
        QCOMPARE(m_memo->toPlainText(), QString());
    }

    // Only Ctrl+S with no other modifier is expected to save.
    void save_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("saves");
        QTest::newRow("Ctrl+S") << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift+S") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Alt+S") << int(Qt::ControlModifier | Qt::AltModifier) << false;
    }
    // Old transcripts are deleted first because the folder persists across rows; a save then shows
    // as exactly one .txt file, and Label17 is visible only when a save happened.
    void save() {
        QFETCH(int, modifiers);
        QFETCH(bool, saves);
        MessageBoxWatcher watcher; // Alt as the first key of a combination warns
        loadRecording();
        for (const QString& old : transcripts())
            QFile::remove(m_dir.filePath("录音 1/" + old));
        typeChinese("听不清楚");
        press(Qt::Key_S, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(transcripts().size(), saves ? 1 : 0);
        QCOMPARE(child<QLabel>("Label17")->isVisible(), saves);
    }

    // The rows imply steps of 0.1 between the bounds 0.1 and 2.0; a key at a bound leaves the
    // value where it was.
    void speedKeys_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("speed");
        QTest::newRow("up") << 1.0 << int(Qt::Key_Up) << 1.1;
        QTest::newRow("down") << 1.0 << int(Qt::Key_Down) << 0.9;
        QTest::newRow("up at the top") << 2.0 << int(Qt::Key_Up) << 2.0;
        QTest::newRow("down at the bottom") << 0.1 << int(Qt::Key_Down) << 0.1;
    }
    // The caret sits at 5, inside the second line, because "第一行\n" takes positions 0 to 3. An Up
    // or Down that reached the memo would move the caret, so an unchanged (5, 5) shows the key was
    // consumed. The rate call is formatted with QString::arg on a double, so 2.0 is expected as
    // "rate 2".
    void speedKeys() {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, speed);
        auto* field = child<SpeedSpinBox>("RzSpinEdit1");
        field->setValue(start);
        m_memo->setFocus();
        typeChinese("第一行\n第二行\n第三行");
        select(5, 5);
        // Calls made by setValue and by the typing are discarded, so last() is the call that the
        // key itself produced.
        m_player->calls.clear();
        press(Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(field->value(), speed);
        QCOMPARE(commandCalls().last(), QString("rate %1").arg(speed));
        QCOMPARE(m_player->rate, speed);
        QCOMPARE(selection(), Selection(5, 5)); // the key is consumed: the caret never moves
        QCOMPARE(m_memo->toPlainText(), QString("第一行\n第二行\n第三行"));
    }

    void speedKeysWithShiftAreNoSpeedSteps_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Shift+Up") << int(Qt::Key_Up);
        QTest::newRow("Ctrl+Shift+Down") << int(Qt::Key_Down);
    }
    // Relies on a new form starting at speed 1.0; with Shift added, the speed must stay put and no
    // rate call may appear.
    void speedKeysWithShiftAreNoSpeedSteps() {
        QFETCH(int, key);
        typeChinese("第一行\n第二行\n第三行");
        select(5, 5);
        press(Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(child<SpeedSpinBox>("RzSpinEdit1")->value(), 1.0);
        QVERIFY(!commandCalls().join(",").contains("rate"));
    }

    void systemKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::NoModifier);
    }
    // A 10 ms timer closes any popup menu that opens and records it. Each key must give exactly
    // one warning titled Tavrilo, leave the text alone, empty the clipboard, and open no menu; the
    // 50 ms wait gives the timer several chances to see one.
    void systemKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MessageBoxWatcher watcher;
        QStringList menus;
        QTimer menuCloser;
        connect(&menuCloser, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menus << menu->objectName();
                menu->close();
            }
        });
        menuCloser.start(10);
        clipboard().setText("what the typist copied");
        typeChinese("听不清楚");
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clipboard().text(), QString());
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(
            watcher.seen.first().text,
            QString("警告！系统热键冲突，请勿乱按系统功能键！\r\n为了更加方便准确的按下前进、后退快捷键，"
                    "你可以在按键上贴一个单面胶！"));
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
        QTest::qWait(50);
        QVERIFY(menus.isEmpty());
    }

    // Context-menu events come both from the mouse, sent to the viewport, and from the keyboard,
    // sent to the memo, and then the Menu key is pressed. Both events must end up accepted while
    // no popup appears and the text stays as it was.
    void noContextMenu() {
        QStringList menus;
        QTimer menuCloser;
        connect(&menuCloser, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menus << "menu";
                menu->close();
            }
        });
        menuCloser.start(10);
        typeChinese("听不清楚");
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(10, 10),
                                  m_memo->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(m_memo->viewport(), &byMouse);
        QContextMenuEvent byKeyboard(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                     m_memo->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(m_memo, &byKeyboard);
        press(Qt::Key_Menu);
        QTest::qWait(50);
        QVERIFY(menus.isEmpty());
        QVERIFY(byMouse.isAccepted());
        QVERIFY(byKeyboard.isAccepted());
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
    }

    // The double-clicked time goes through the clipboard, the time field and the clock; after
    // the jump the caret stands after the mark with nothing selected, so that the next key
    // typed goes in beside the mark instead of replacing it.
    void doubleClickOnATimeMarkJumps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a mark in a line") << "听不清-01:23:54-这里" << 6 << 13 << "听不清-01:23:54-嗯这里";
        QTest::newRow("a mark before a label") << "-01:23:54-答：" << 3 << 10 << "-01:23:54-嗯答：";
        QTest::newRow("a mark at the end") << "答：-01:23:54-" << 5 << 12 << "答：-01:23:54-嗯";
        QTest::newRow("a time without dashes") << "01:23:54 这里" << 3 << 8 << "01:23:54嗯 这里";
    }
    // 01:23:54 becomes seek 5034, since 1×3600 + 23×60 + 54 = 5034. In "听不清-01:23:54-这里" the click
    // lands at 6, on the colon, and the caret ends at 13, just after the closing dash, so 嗯 goes
    // in before 这.
    void doubleClickOnATimeMarkJumps() {
        QFETCH(QString, text);
        QFETCH(int, clicked);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        loadRecording();
        typeChinese(text);
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, {}, pointAt(clicked));
        QCOMPARE(selection(), Selection(caret, caret));
        QCOMPARE(clipboard().text(), QString("01:23:54"));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QString("01:23:54"));
        QCOMPARE(child<QLabel>("Label1")->text(), QString("01:23:54"));
        QCOMPARE(commandCalls(), (QStringList{"seek 5034", "play"}));
        // The toggle key pauses, and what is typed next goes in after the mark.
        press(Qt::Key_Space);
        // The double-click left the player playing, so Space now pauses it.
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        typeChinese("嗯");
        QCOMPARE(m_memo->toPlainText(), typed);
    }

    // select(4, 12) covers exactly the eight characters of 01:23:54 in "听不清-01:23:54-这里", from
    // index 4 up to the dash at 12.
    void toggleKeyKeepsTheSelectedText() {
        loadRecording();
        // A selected time mark plays on with Space and stays selected.
        typeChinese("听不清-01:23:54-这里");
        select(4, 12);
        press(Qt::Key_Space);
        QCOMPARE(m_player->state, int(MediaPlayer::Playing));
        press(Qt::Key_Space);
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        QCOMPARE(m_memo->toPlainText(), QString("听不清-01:23:54-这里"));
        QCOMPARE(selection(), Selection(4, 12));
        // A word found with 第一个 is selected; Enter in Enter mode plays on and keeps it.
        child<QRadioButton>("RadioButton2")->setChecked(true);
        child<QLineEdit>("Edit4")->setText("这里");
        // Clicking Label2 with 这里 in Edit4 selects its occurrence at 13 to 15.
        QTest::mouseClick(child<QLabel>("Label2"), Qt::LeftButton);
        QCOMPARE(selection(), Selection(13, 15));
        press(Qt::Key_Return);
        QCOMPARE(m_player->state, int(MediaPlayer::Playing));
        QCOMPARE(m_memo->toPlainText(), QString("听不清-01:23:54-这里"));
        QCOMPARE(selection(), Selection(13, 15));
        // Typing still replaces the selection.
        typeChinese("那里");
        QCOMPARE(m_memo->toPlainText(), QString("听不清-01:23:54-那里"));
    }

    // The loop stops at the first length of at least 1,000,000 characters. Replacing the two
    // selected characters leaves 听 and 楚, hence length large + 2, and the caret after the pasted
    // block at 1 + large.
    void pasteLargeText() {
        // 2 MB in one paste, over a selection, whole; one undo takes it out again.
        QString large;
        while (large.size() < 1'000'000)
            large += QStringLiteral("这是一段很长的文字 with ASCII 12345。\n");
        clipboard().setText(large);
        typeChinese("听不清楚");
        select(1, 3);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText().size(), large.size() + 2);
        QVERIFY(m_memo->toPlainText() == "听" + large + "楚");
        QCOMPARE(selection(), Selection(1 + int(large.size()), 1 + int(large.size())));
        m_memo->undo();
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
    }

    // A message is expected only when text/plain is offered but nothing arrives, or when the owner
    // took 2100 ms and offered nothing; an empty clipboard or a clipboard without text does
    // nothing silently.
    void pasteThatDoesNotArrive_data() {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("told");
        // The owner did not answer in time: no list of formats at all, after a long wait.
        QTest::newRow("owner gave no answer") << QStringList{} << QString() << 2100 << "听不清楚" << true;
        QTest::newRow("text offered, none delivered")
            << QStringList{"text/plain"} << QString() << 0 << "听不清楚" << true;
        QTest::newRow("nothing on the clipboard") << QStringList{} << QString() << 0 << "听不清楚" << false;
        QTest::newRow("no text on the clipboard")
            << QStringList{"image/png"} << QString() << 0 << "听不清楚" << false;
        QTest::newRow("text delivered") << QStringList{"text/plain"} << "录音" << 0 << "听录音楚" << false;
    }
    void pasteThatDoesNotArrive() {
        QFETCH(QStringList, offered);
        QFETCH(QString, delivered);
        QFETCH(int, delayMs);
        QFETCH(QString, text);
        QFETCH(bool, told);
        MessageBoxWatcher watcher;
        // QClipboard takes ownership of the mime data, so the test never deletes it.
        clipboard().setMimeData(new SlowOwnerData(offered, delivered, delayMs));
        typeChinese("听不清楚");
        select(1, 3);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), text);
        QTest::qWait(300); // the notice comes once the paste has returned
        QCOMPARE(watcher.seen.size(), told ? 1 : 0);
        // When the paste fails, the original selection (1, 3) is still in place along with the
        // text.
        if (told) {
            QCOMPARE(watcher.seen.first().text,
                     QString("粘贴失败：剪贴板中的文字未能完整读取，文本区未作改动。"));
            QCOMPARE(selection(), Selection(1, 3));
        }
    }

    // Right and middle double-clicks on the same colon leave Edit3 at its initial 00:00:00 and
    // make no player call.
    void otherButtonsDoNotJump() {
        loadRecording();
        typeChinese("听不清-01:23:54-这里");
        QTest::mouseDClick(m_memo->viewport(), Qt::RightButton, {}, pointAt(6));
        QTest::mouseDClick(m_memo->viewport(), Qt::MiddleButton, {}, pointAt(6));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QString("00:00:00"));
        QVERIFY(commandCalls().isEmpty());
    }

    // The double-click at 2 picks the whole word Tavrilo, which then appears in the clipboard,
    // Edit3 and Label1 even though it is no time. F8 at the end of the text then writes it between
    // dashes.
    void doubleClickOnAWordThatIsNoTime() {
        // Only the go-to-time command's own message; a time mark made now carries the word.
        MessageBoxWatcher watcher;
        loadRecording();
        typeChinese("Tavrilo 速记");
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, {}, pointAt(2));
        QCOMPARE(clipboard().text(), QString("Tavrilo"));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QString("Tavrilo"));
        QCOMPARE(child<QLabel>("Label1")->text(), QString("Tavrilo"));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text,
                 QString("请查验时间是否输入正确。只能输入形如 01:23:54 小时分钟秒数这种格式的时间。"));
        QVERIFY(commandCalls().isEmpty());
        QTextCursor end = m_memo->textCursor();
        end.movePosition(QTextCursor::End);
        m_memo->setTextCursor(end);
        press(Qt::Key_F8);
        QCOMPARE(m_memo->toPlainText(), QString("Tavrilo 速记-Tavrilo-"));
    }

    // The keyword is " 录音": the space comes from keyClicks and the Chinese from a commit. In
    // "录音A录音" the occurrences sit at 0–2 and 3–5.
    void searchLinks() {
        MessageBoxWatcher watcher;
        typeChinese("录音A录音");
        auto* keyword = child<QLineEdit>("Edit4");
        keyword->setFocus();
        QTest::keyClicks(keyword, " ");
        typeChinese("录音");
        QCOMPARE(keyword->text(), QString(" 录音"));
        // The first occurrence searches with the blank and misses.
        QTest::mouseClick(child<QLabel>("Label2"), Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("对不起，没有找到你输入的关键字。"));
        QCOMPARE(m_form->focusWidget(), keyword);
        // The message box took the activation, so the window is made active again before keys and
        // clicks are sent.
        m_form->activateWindow(); // back from the message box
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // The next occurrence trims it, from the caret, silently.
        select(1, 1);
        keyword->setFocus();
        QTest::mouseClick(child<QLabel>("Label4"), Qt::LeftButton);
        QCOMPARE(selection(), Selection(3, 5));
        QVERIFY(m_memo->hasFocus());
        keyword->setFocus();
        QTest::mouseClick(child<QLabel>("Label4"), Qt::LeftButton);
        QCOMPARE(selection(), Selection(3, 5));
        QCOMPARE(watcher.seen.size(), 1);
        // Without the leading blank, Label2 finds the first occurrence at 0–2.
        keyword->setText("录音");
        QTest::mouseClick(child<QLabel>("Label2"), Qt::LeftButton);
        QCOMPARE(selection(), Selection(0, 2));
        QVERIFY(m_memo->hasFocus());
    }

    // 6 counts 第, 段, ：, 世, 界 and ！; 7 counts 1, the five letters of Hello and the comma, so the
    // space is counted in neither group. The two parts are joined by a lone \r.
    void characterCountMenu() {
        MessageBoxWatcher watcher;
        typeChinese("第1段：Hello, 世界！");
        child<QAction>("N17")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("汉字及中文符号：6\r数字字母及英文符号：7"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::NoIcon);
    }

    // Return in the default Space mode types a line break, so the text is 3 + 1 + 3 = 7
    // characters. N18 selects all of it and puts it on the clipboard.
    void copyAllMenu() {
        MessageBoxWatcher watcher;
        typeChinese("第一行");
        press(Qt::Key_Return);
        typeChinese("第二行");
        child<QAction>("N18")->trigger();
        QCOMPARE(clipboard().text(), QString("第一行\n第二行"));
        QCOMPARE(selection(), Selection(0, 7));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("复制成功！"));
    }

    // Each row pairs a menu item's objectName with the point size expected after it is triggered.
    void sizeMenus_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("points");
        QTest::newRow("大") << "N13" << 40;
        QTest::newRow("中") << "N15" << 32;
        QTest::newRow("小") << "N16" << 24;
        QTest::newRow("极小") << "N10" << 16;
    }
    // Only the font changes; the family is expected to be 宋体, and the selection and the text stay
    // as they were.
    void sizeMenus() {
        QFETCH(QString, item);
        QFETCH(int, points);
        typeChinese("听不清楚");
        select(1, 3);
        child<QAction>(item.toLatin1())->trigger();
        QCOMPARE(m_memo->font().pointSize(), points);
        QCOMPARE(m_memo->font().family(), QString("宋体"));
        QCOMPARE(selection(), Selection(1, 3));
        QCOMPARE(m_memo->toPlainText(), QString("听不清楚"));
    }
};

// Creates the QApplication that the tests run under; the .moc include supplies the meta-object
// code for a Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
