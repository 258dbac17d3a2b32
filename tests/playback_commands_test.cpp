// The playback commands over real widgets and the fake player: toggle, clock, steps, go-to-time
// and the speed field.
#include "playback/playback_commands.h"
#include "playback/speed_spin_box.h"
#include "support/fake_player.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// One set of controls in a window, the fake player and the commands over them.
struct Fixture {
    // Declared first so it is destroyed last. The commands and the fake player go before it, and
    // every raw control pointer below is a child that it deletes.
    QWidget window;
    QPlainTextEdit* text = new QPlainTextEdit(&window);
    // The starting caption, with its two spaces, is the exact text the tests compare against when
    // a command must leave the button alone.
    QPushButton* play = new QPushButton(QStringLiteral("播  放"), &window);
    QLabel* position = new QLabel(QStringLiteral("00:00:00"), &window);
    QLabel* length = new QLabel(QStringLiteral("00:00:00"), &window);
    QTimer* clock = new QTimer(&window);
    QLineEdit* time = new QLineEdit(QStringLiteral("00:00:00"), &window);
    SpeedSpinBox* speed = new SpeedSpinBox(&window);
    // The tests drive the fake through state, position and failNext. They read back calls, the
    // ordered log of what the commands asked of it, and rate.
    FakePlayer player;
    // Collects every notice the commands raise, in order, so a test can check both their text and
    // their count.
    QStringList notices;
    // The forward step reads shijian1 (5) and the back step reads shijian2 (3). The lookup given
    // to the commands returns the key itself for a missing key, so removing shijian2 makes the
    // step read the text "shijian2".
    QMap<QString, QString> settings{{"shijian1", "5"}, {"shijian2", "3"}};
    // Built in the constructor body once the controls exist. As the last member it is destroyed
    // first, before the player and widgets it refers to.
    std::unique_ptr<PlaybackCommands> commands;

    Fixture() {
        // The clock gets its one-second period but is not started, so the toggle tests can check
        // whether a command started it.
        clock->setInterval(1000);
        // The commands get the seven controls, the player, a sink that appends to notices and a
        // lookup into settings.
        commands = std::make_unique<PlaybackCommands>(
            PlaybackControls{text, play, position, length, clock, time, speed}, player,
            [this](const QString& text) { notices << text; },
            [this](const QString& key) { return settings.value(key, key); });
        // The window wires the field's change event to the speed command.
        QObject::connect(speed, &SpeedSpinBox::textChanged, [this] { commands->applySpeed(); });
        // Shown and exposed so that focus can move; the focus checks after a command only hold in
        // a visible, active window.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class PlaybackCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // With no recording loaded, the toggle refuses before asking the player anything.
    void toggleWithoutRecording() {
        Fixture f;
        f.time->setFocus();
        f.commands->togglePlayPause();
        QCOMPARE(f.notices, QStringList{"没有加载音视频文件或格式不正确！"});
        // Focus goes back to the text editor even though the time field had it.
        QVERIFY(f.text->hasFocus());
        QCOMPARE(f.play->text(), QString("播  放"));
        QVERIFY(!f.clock->isActive());
        // The log is empty, not even a state query, because the loaded check comes before the
        // player is asked anything.
        QCOMPARE(f.player.calls, QStringList{});
    }

    // Each row gives a state, the player call the toggle should make after its state query (empty
    // for none), and the caption that follows.
    void toggleByState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("caption");
        QTest::newRow("stopped") << int(MediaPlayer::Stopped) << "play"
                                 << "暂停";
        QTest::newRow("paused") << int(MediaPlayer::Paused) << "play"
                                << "暂停";
        QTest::newRow("ready") << int(MediaPlayer::Ready) << "play"
                               << "暂停";
        QTest::newRow("playing") << int(MediaPlayer::Playing) << "pause"
                                 << "继续";
        // States without a row of their own fall through: no call is made and the caption is left
        // as it was.
        QTest::newRow("nothing the program acts on") << int(MediaPlayer::Undefined) << ""
                                                     << "播  放";
        // A raw value outside the named states, labelled buffering by the row, behaves the same
        // way.
        QTest::newRow("buffering") << 6 << ""
                                   << "播  放";
    }
    void toggleByState() {
        QFETCH(int, state);
        QFETCH(QString, call);
        QFETCH(QString, caption);
        Fixture f;
        f.player.setUrlDirectly("/rec/a.mp3");
        f.player.state = state;
        // Every row starts from 继续, so a matching caption proves the state chose it. For rows that
        // leave the caption alone, the expected 播  放 is rewritten to this 继续.
        f.play->setText("继续"); // the caption never decides
        if (caption == "播  放")
            caption = "继续";
        f.commands->togglePlayPause();
        // Each toggle with a recording makes one state query first. For example, the playing row
        // expects {"state", "pause"} and the undefined row expects just {"state"}.
        QStringList expected{"state"};
        if (!call.isEmpty())
            expected << call;
        QCOMPARE(f.player.calls, expected);
        QCOMPARE(f.play->text(), caption);
        // The clock runs after every toggle with a recording, even when no play or pause was made.
        QVERIFY(f.clock->isActive());
        QVERIFY(f.notices.isEmpty());
    }

    // failNext makes the fake's next call throw. Here that is the state query, so the exception
    // leaves the toggle before the caption or the clock is touched.
    void toggleFailureEndsTheCommand() {
        Fixture f;
        f.player.setUrlDirectly("/rec/a.mp3");
        f.player.state = MediaPlayer::Paused;
        f.player.failNext = "player gone";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.commands->togglePlayPause());
        // The caption is still the fixture's own and the clock is still stopped, since nothing
        // changed before the failure.
        QCOMPARE(f.play->text(), QString("播  放"));
        QVERIFY(!f.clock->isActive());
    }

    // Both labels use hh:mm:ss even under an hour: 205 s shows 00:03:25, and 12.5 s drops its
    // fraction to 00:00:12.
    void clockRefresh_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("lengthText");
        QTest::addColumn<QString>("positionText");
        QTest::newRow("under an hour") << 205.0 << 12.5 << "00:03:25"
                                       << "00:00:12";
        // 3723 s is 1 h 2 min 3 s.
        QTest::newRow("over an hour") << 3723.0 << 3600.0 << "01:02:03"
                                      << "01:00:00";
    }
    void clockRefresh() {
        QFETCH(double, length);
        QFETCH(double, position);
        QFETCH(QString, lengthText);
        QFETCH(QString, positionText);
        Fixture f;
        f.player.setDuration(length);
        f.player.position = position;
        f.commands->refreshClock();
        QCOMPARE(f.length->text(), lengthText);
        QCOMPARE(f.position->text(), positionText);
    }

    // The caption follows the player's state only when the clock ticks; go-to-time and the steps
    // play without touching it.
    void playButtonFollowsThePlayerAtEachTick() {
        Fixture f;
        f.player.setUrlDirectly("/rec/a.mp3");
        f.player.setDuration(100);
        f.player.state = MediaPlayer::Stopped;
        // Go-to-time plays: the next tick says 暂停.
        f.time->setText("00:00:30");
        f.commands->goToTime();
        // Go-to-time has played, but the caption waits for the tick.
        QCOMPARE(f.play->text(), QString("播  放"));
        f.commands->refreshClock();
        QCOMPARE(f.play->text(), QString("暂停"));
        // Paused with the transport bar, then a step forward plays again.
        f.player.pause();
        f.commands->refreshClock();
        QCOMPARE(f.play->text(), QString("继续"));
        // The step plays again, but the caption still says 继续 until the next tick.
        f.commands->stepForward();
        f.commands->refreshClock();
        QCOMPARE(f.play->text(), QString("暂停"));
        // A state in between leaves it; the end of the recording stops the player.
        f.player.state = 6;
        f.commands->refreshClock();
        QCOMPARE(f.play->text(), QString("暂停"));
        f.player.state = MediaPlayer::Stopped;
        f.commands->refreshClock();
        QCOMPARE(f.play->text(), QString("播  放"));
        // The toggle still goes by the state: stopped plays.
        f.play->setText("继续");
        f.commands->togglePlayPause();
        QCOMPARE(f.player.state, int(MediaPlayer::Playing));
        QCOMPARE(f.play->text(), QString("暂停"));
    }

    // A position read that throws leaves the position label as it was, while the length still
    // updates. The test reaches its comparisons, so refreshClock lets no exception out.
    void clockKeepsWhatWasSetWhenThePositionFails() {
        Fixture f;
        f.player.setDuration(205);
        f.position->setText("00:09:09");
        f.player.failNext = "no position"; // the duration is read without a recorded call
        f.commands->refreshClock();
        QCOMPARE(f.length->text(), QString("00:03:25"));
        QCOMPARE(f.position->text(), QString("00:09:09"));
    }

    // Each row steps from a position by the stored number of seconds, with no clamp at 0 or at the
    // end. Back 5 from 3.2 seeks -1.8, and forward 5 from 58 seeks 63.
    void steps_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("from");
        QTest::addColumn<QString>("seek");
        QTest::newRow("back below zero, unbounded") << false << "5" << 3.2 << "seek -1.8";
        QTest::newRow("back") << false << "3" << 10.0 << "seek 7";
        QTest::newRow("forward past the end, unbounded") << true << "5" << 58.0 << "seek 63";
        // A negative stored step moves the other way: forward -2 from 10 seeks 8.
        QTest::newRow("negative forward") << true << "-2" << 10.0 << "seek 8";
    }
    void steps() {
        QFETCH(bool, forward);
        QFETCH(QString, stored);
        QFETCH(double, from);
        QFETCH(QString, seek);
        Fixture f;
        // Only the key for the tested direction is overwritten; the other keeps its default.
        f.settings[forward ? "shijian1" : "shijian2"] = stored;
        f.player.position = from;
        f.player.state = MediaPlayer::Paused;
        f.play->setText("继续");
        forward ? f.commands->stepForward() : f.commands->stepBack();
        // The order is: read the position, seek to it plus or minus the step, then play, even
        // though the player was paused.
        QCOMPARE(f.player.calls, (QStringList{"position", seek, "play"}));
        QCOMPARE(f.play->text(), QString("继续")); // the caption is the toggle's alone
    }

    // The stored step must parse as a whole number. Otherwise the step throws, with a message
    // quoting the text it got.
    void stepWithAValueThatIsNoWholeNumber_data() {
        QTest::addColumn<QString>("stored"); // "<missing>": the key is not in the file
        QTest::addColumn<QString>("failure");
        QTest::newRow("letters") << "5s"
                                 << "'5s' is not a valid integer value";
        QTest::newRow("empty") << ""
                               << "'' is not a valid integer value";
        // With the key gone, the lookup returns the key itself, so the message quotes shijian2.
        QTest::newRow("missing key") << "<missing>"
                                     << "'shijian2' is not a valid integer value";
    }
    void stepWithAValueThatIsNoWholeNumber() {
        QFETCH(QString, stored);
        QFETCH(QString, failure);
        Fixture f;
        if (stored == "<missing>")
            f.settings.remove("shijian2");
        else
            f.settings["shijian2"] = stored;
        f.player.position = 10;
        // A try block is used rather than an exception check so that the message text can be
        // compared.
        try {
            f.commands->stepBack();
            QFAIL("the step did not fail");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), failure);
        }
        // The position is read before the value is parsed, so the failure comes before any seek or
        // play.
        QCOMPARE(f.player.calls, QStringList{"position"}); // not moved, nothing played
    }

    // A typed time seeks to its seconds and plays; 01:23:54 is 3600 + 23 × 60 + 54 = 5034.
    void goToTime_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("seek"); // empty: the notice
        QTest::newRow("01:23:54") << "01:23:54"
                                  << "seek 5034";
        QTest::newRow("start") << "00:00:00"
                               << "seek 0";
        // Out-of-range fields, fractions and words bring the notice instead of a seek.
        QTest::newRow("hour 24") << "24:00:00"
                                 << "";
        QTest::newRow("minute 60") << "01:60:00"
                                   << "";
        QTest::newRow("fraction") << "00:00:01.5"
                                  << "";
        // A trailing blank is accepted, so 01:02:03 followed by a space seeks 3723.
        QTest::newRow("long double-clicked text") << "01:02:03 "
                                                  << "seek 3723";
        QTest::newRow("words") << "hello"
                               << "";
    }
    void goToTime() {
        QFETCH(QString, typed);
        QFETCH(QString, seek);
        Fixture f;
        f.time->setMaxLength(32767);
        f.time->setText(typed);
        f.time->setFocus();
        f.commands->goToTime();
        QCOMPARE(f.position->text(), typed); // shown at once, even when it is no time
        // Unlike the toggle, go-to-time leaves focus in the time field.
        QVERIFY(f.time->hasFocus());
        if (seek.isEmpty()) {
            QCOMPARE(
                f.notices,
                QStringList{"请查验时间是否输入正确。只能输入形如 01:23:54 小时分钟秒数这种格式的时间。"});
            // A rejected time makes no player call at all.
            QCOMPARE(f.player.calls, QStringList{});
        } else {
            QVERIFY(f.notices.isEmpty());
            QCOMPARE(f.player.calls, (QStringList{seek, "play"}));
        }
    }

    // A player failure during go-to-time becomes a single notice rather than an escaping
    // exception.
    void goToTimeFailingPlayerIsOneNotice() {
        Fixture f;
        f.time->setText("00:00:05");
        f.player.failNext = "seek refused";
        f.commands->goToTime();
        QCOMPARE(f.notices.size(), 1);
    }

    // The field runs from 0.1 to 2.0 in steps of 0.1. A step that would leave the range changes
    // nothing, so it raises no change event.
    void speedSteps_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changeEvents");
        QTest::newRow("five down from 1.0") << 1.0 << -0.1 << 5 << "0.5" << 5;
        QTest::newRow("up at the top") << 2.0 << 0.1 << 1 << "2.0" << 0;
        QTest::newRow("down at the bottom") << 0.1 << -0.1 << 1 << "0.1" << 0;
        // From 1.8, two presses reach 1.9 and 2.0, and the last two are refused, giving 4 step
        // calls plus 2 change events.
        QTest::newRow("up to the top") << 1.8 << 0.1 << 4 << "2.0" << 2;
        // Ten additions of 0.1 to 1.0 must show exactly 2.0, not a value off by rounding.
        QTest::newRow("no drift after many steps") << 1.0 << 0.1 << 10 << "2.0" << 10;
    }
    void speedSteps() {
        QFETCH(double, start);
        QFETCH(double, delta);
        QFETCH(int, presses);
        QFETCH(QString, shown);
        QFETCH(int, changeEvents);
        Fixture f;
        // Setting the start value can itself raise a change event and a rate call, so the log is
        // cleared after it.
        f.speed->setValue(start);
        f.player.calls.clear();
        for (int i = 0; i < presses; ++i)
            f.commands->stepSpeed(delta);
        QCOMPARE(f.speed->text(), shown);
        QCOMPARE(f.player.rate, shown.toDouble());
        // The change event sets the rate, then the step sets it again; an unchanged text raises none.
        QCOMPARE(f.player.calls.size(), presses + changeEvents);
    }

    // A refused rate is dropped inside stepSpeed, and the field still moves from its default 1.0
    // to 0.9.
    void speedStepDropsFailures() {
        Fixture f;
        f.player.failNext = "rate refused";
        f.commands->stepSpeed(-0.1); // no exception escapes
        QCOMPARE(f.speed->text(), QString("0.9"));
    }

    // Up and Down step by 0.1, and Page Up and Page Down go straight to the bounds. Typed or
    // deleted text is refused, so the default 1.0 stays.
    void speedField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Up") << int(Qt::Key_Up) << "1.1";
        QTest::newRow("Down") << int(Qt::Key_Down) << "0.9";
        QTest::newRow("Page Up jumps to the top") << int(Qt::Key_PageUp) << "2.0";
        QTest::newRow("Page Down jumps to the bottom") << int(Qt::Key_PageDown) << "0.1";
        QTest::newRow("typing is refused") << int(Qt::Key_5) << "1.0";
        QTest::newRow("deleting is refused") << int(Qt::Key_Backspace) << "1.0";
    }
    void speedField() {
        QFETCH(int, key);
        QFETCH(QString, shown);
        Fixture f;
        // The key click goes to the focused field, as a user's key would.
        f.speed->setFocus();
        QTest::keyClick(f.speed, Qt::Key(key));
        QCOMPARE(f.speed->text(), shown);
        // The player follows the field whenever its text changes.
        QCOMPARE(f.player.rate, shown.toDouble());
    }
};

// QTEST_MAIN builds a full application object, which the widgets need.
QTEST_MAIN(PlaybackCommandsTest)
#include "playback_commands_test.moc"
