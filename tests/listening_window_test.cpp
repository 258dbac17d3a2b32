// The window "听音增强" over the fake player: it opens without holding the main window, each
// control changes what the player hears at once and stores it, "恢复默认" turns every aid off,
// closing keeps the choices, the keys of the text area work while it is open, and the stored
// choices reach the player at start, a wrong one reported once.
#include "listening/listening_aids.h"
#include "listening/listening_aids_window.h"
#include "listening/listening_commands.h"
#include "settings/step_settings.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPlain = QStringLiteral("scaletempo2=min-speed=0.05");

} // namespace

class ListeningWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;

    QString settingsPath() const { return m_dir.filePath("Time.ini"); }
    SettingsFiles files() const { return {settingsPath(), m_dir.filePath("user/Time.ini")}; }

    void makeForm() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    ListeningAidsWindow* openWindow() {
        m_form->findChild<QAction*>("ListeningAidsItem")->trigger();
        return m_form->findChild<ListeningAidsWindow*>("ListeningAidsWindow");
    }
    template <typename T> T* control(ListeningAidsWindow* window, const char* name) {
        return window->findChild<T*>(QLatin1String(name));
    }
    QStringList filterCalls() const { return m_player->calls.filter(QRegularExpression("^af ")); }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // The user's own copy can never be written: a file stands where its folder would be.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        writeFile(m_dir.filePath("config/tavrilo"), "not a folder");
    }

    void init() {
        QFile::remove(settingsPath());
        writeFile(settingsPath(), stepSettings());
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    void nothingStoredPlaysAsEver() {
        makeForm();
        // The player keeps its own chain: not even the same chain is set again.
        QCOMPARE(filterCalls(), QStringList{});
        QCOMPARE(m_player->audioFilters, kPlain);
    }

    void theStoredAidsAreHeardFromTheStart() {
        writeFile(settingsPath(),
                  stepSettings() + toGb18030("[听音]\r\nzengyi=12\r\nlvbo=1\r\nshengdao=right\r\n"));
        makeForm();
        ListeningAids stored;
        stored.boostDb = 12;
        stored.voiceFilter = true;
        stored.channels = ListeningAids::Channels::Right;
        QCOMPARE(m_player->audioFilters, audioFilterChain(stored));
    }

    void aWrongValueIsReportedOnceAndMeansOff() {
        writeFile(settingsPath(), stepSettings() + toGb18030("[听音]\r\nzengyi=7\r\njunheng=1\r\n"));
        MessageBoxWatcher watcher;
        makeForm();
        ListeningAids stored;
        stored.evenLevels = true;
        QCOMPARE(m_player->audioFilters, audioFilterChain(stored));
        ListeningAidsWindow* window = openWindow();
        QVERIFY(window);
        QCOMPARE(control<QComboBox>(window, "BoostBox")->currentIndex(), 0);
        QTRY_COMPARE(watcher.seen.size(), 1);
        QVERIFY(watcher.seen.first().text.contains("音量增强的设置“7”无效"));
        window->close();
        openWindow();
        QTest::qWait(200);
        QCOMPARE(watcher.seen.size(), 1);
    }

    void theWindowIsNotModalAndEachChangeIsHeardAtOnce() {
        makeForm();
        ListeningAidsWindow* window = openWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QString("听音增强"));
        QVERIFY(!QApplication::activeModalWidget());

        ListeningAids expected;
        const auto heard = [&] {
            return m_player->audioFilters == audioFilterChain(expected) &&
                   readListeningAids(files()).aids == expected;
        };
        control<QComboBox>(window, "BoostBox")->setCurrentIndex(2);
        expected.boostDb = 12;
        QVERIFY(heard());
        control<QComboBox>(window, "NoiseBox")->setCurrentIndex(1);
        expected.noiseReduction = 1;
        QVERIFY(heard());
        control<QCheckBox>(window, "VoiceFilterBox")->click();
        expected.voiceFilter = true;
        QVERIFY(heard());
        control<QCheckBox>(window, "EvenLevelsBox")->click();
        expected.evenLevels = true;
        QVERIFY(heard());
        control<QComboBox>(window, "ChannelsBox")->setCurrentIndex(3);
        expected.channels = ListeningAids::Channels::Mono;
        QVERIFY(heard());
        // One change, one chain: nothing is applied twice or left out.
        QCOMPARE(filterCalls().size(), 5);
        // The captions as the typist reads them.
        QCOMPARE(control<QComboBox>(window, "BoostBox")->itemText(3), QString("+18 dB"));
        QCOMPARE(control<QComboBox>(window, "NoiseBox")->itemText(2), QString("强"));
        QCOMPARE(control<QComboBox>(window, "ChannelsBox")->itemText(1), QString("只听左声道"));

        // Closed and opened again: the choices stay, heard and shown.
        control<QPushButton>(window, "CloseButton")->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(m_player->audioFilters, audioFilterChain(expected));
        window = openWindow();
        QCOMPARE(window->chosen(), expected);

        // 恢复默认: every aid off, heard and stored, the window still open.
        control<QPushButton>(window, "DefaultsButton")->click();
        expected = {};
        QVERIFY(heard());
        QCOMPARE(m_player->audioFilters, kPlain);
        QCOMPARE(window->chosen(), ListeningAids{});
        QVERIFY(window->isVisible());
        // The step durations stay as they were.
        QCOMPARE(readStepSetting(files(), "shijian1"), QString("5"));
    }

    void theChoicesHoldForTheNextRun() {
        makeForm();
        ListeningAidsWindow* window = openWindow();
        control<QComboBox>(window, "ChannelsBox")->setCurrentIndex(1);
        m_form->closeWithoutAsking();
        m_form.reset();
        makeForm();
        ListeningAids left;
        left.channels = ListeningAids::Channels::Left;
        QCOMPARE(m_player->audioFilters, audioFilterChain(left));
    }

    void theKeysWorkWhileTheWindowIsOpen() {
        makeForm();
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 12;
        m_player->setDuration(600);
        ListeningAidsWindow* window = openWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // A step back, pressed with the focus on a control of the aids' window.
        control<QCheckBox>(window, "VoiceFilterBox")->setFocus();
        m_player->calls.clear();
        QTest::keyClick(window->windowHandle(), Qt::Key_F9);
        QVERIFY2(m_player->calls.contains("seek 9"), qPrintable(m_player->calls.join(", ")));
        QVERIFY(window->isVisible());
        // And the main window's text area takes keys as ever while the window is open.
        auto* memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        memo->setFocus();
        m_player->calls.clear();
        QTest::keyClick(m_form->windowHandle(), Qt::Key_F12);
        QVERIFY2(m_player->calls.contains("seek 14"), qPrintable(m_player->calls.join(", ")));
        QVERIFY(window->isVisible());
    }

    // The command keys reach playback from every kind of control in the window: the toggle key
    // plays rather than ticking a box, opening a list or pressing a button.
    void commandKeysFromEveryControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("enterToggles");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("call");
        for (const char* control : {"BoostBox", "VoiceFilterBox", "DefaultsButton", "CloseButton"}) {
            const QString name = QLatin1String(control);
            QTest::addRow("Space on %s", control) << name << false << int(Qt::Key_Space) << 0 << "play";
            QTest::addRow("Enter on %s", control) << name << true << int(Qt::Key_Return) << 0 << "play";
            QTest::addRow("F9 on %s", control) << name << false << int(Qt::Key_F9) << 0 << "seek 9";
            QTest::addRow("Ctrl+Up on %s", control)
                << name << false << int(Qt::Key_Up) << int(Qt::ControlModifier) << "rate 1.1";
        }
    }
    void commandKeysFromEveryControl() {
        QFETCH(QString, control);
        QFETCH(bool, enterToggles);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, call);
        makeForm();
        m_form->findChild<QRadioButton*>(enterToggles ? "RadioButton2" : "RadioButton1")->setChecked(true);
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 12;
        m_player->setDuration(600);
        ListeningAidsWindow* window = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        auto* focused = window->findChild<QWidget*>(control);
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        m_player->calls.clear();
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(m_player->calls.contains(call), qPrintable(m_player->calls.join(", ")));
        // The control did nothing with it: no aid changed, no list opened, the window still open.
        QVERIFY(filterCalls().isEmpty());
        QCOMPARE(window->chosen(), ListeningAids{});
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(window->isVisible());
        QCOMPARE(m_form->findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString());
    }

    // With Space playing, the boxes are ticked from the keyboard by their own keys.
    void theBoxesHaveKeysOfTheirOwn() {
        makeForm();
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        ListeningAidsWindow* window = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->findChild<QWidget*>("BoostBox")->setFocus();
        m_player->calls.clear();
        QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(window->chosen().voiceFilter);
        QTest::keyClick(window->windowHandle(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(window->chosen().evenLevels);
        QVERIFY2(!m_player->calls.contains("play"), qPrintable(m_player->calls.join(", ")));
        QCOMPARE(m_form->findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString());
    }

    void aFailedSaveIsReportedAndTheChoiceStillHeard() {
        makeForm();
        ListeningAidsWindow* window = openWindow();
        // A folder in place of the program's file, and no user's copy to write instead.
        QFile::remove(settingsPath());
        QDir(m_dir.path()).mkpath("Time.ini");
        MessageBoxWatcher watcher;
        control<QComboBox>(window, "BoostBox")->setCurrentIndex(1);
        ListeningAids boosted;
        boosted.boostDb = 6;
        QCOMPARE(m_player->audioFilters, audioFilterChain(boosted));
        QTRY_COMPARE(watcher.seen.size(), 1);
        QVERIFY(window->isVisible());
        QDir(m_dir.path()).rmdir("Time.ini");
    }
};

QTEST_MAIN(ListeningWindowTest)
#include "listening_window_test.moc"
