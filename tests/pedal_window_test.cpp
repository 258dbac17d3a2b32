// The foot pedal through the main window: a stand-in device (a FIFO read by the same code as a
// HID device), plugged in and out; the actions whatever has the focus; the settings dialog.
#include "pedal/pedal_settings_dialog.h"
#include "pedal/pedal_watcher.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QSignalSpy>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray kSettings = toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");

// A pedal's device node stood in for by a FIFO: the test writes input reports into it as the
// pedal would, and unplugs it by closing its end and removing the node, as the system does.
class StandInPedal {
public:
    explicit StandInPedal(const QString& path, quint16 vendor = 0x05f3, quint16 product = 0x00ff)
        : m_path(path)
        , m_model(*supportedPedal(vendor, product)) {}
    ~StandInPedal() { unplug(); }
    void plugIn() {
        ::mkfifo(QFile::encodeName(m_path).constData(), 0600);
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK);
        m_plugged = true;
    }
    void unplug() {
        closeEnd();
        if (m_plugged)
            QFile::remove(m_path);
        m_plugged = false;
    }
    // The writing end closes while the node stays: the reader reads nothing (zero bytes).
    void closeEnd() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void openEnd() { m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK); }
    QString path() const { return m_path; }
    // One Infinity report: bit 0 left, 1 middle, 2 right.
    void report(quint8 down) {
        const char bytes[2] = {char(down), 0};
        QCOMPARE(::write(m_fd, bytes, 2), ssize_t(2));
        QTest::qWait(30); // read as one report, as a HID device gives them
    }
    FindPedals finder() const {
        return [this] {
            QList<PedalDevice> found;
            if (m_plugged)
                found.append({m_path, m_model});
            return found;
        };
    }

private:
    QString m_path;
    PedalModel m_model;
    int m_fd = -1;
    bool m_plugged = false;
};

} // namespace

class PedalWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    std::unique_ptr<StandInPedal> m_pedal;

    template <typename T> T* child(const char* name) { return m_form->findChild<T*>(QLatin1String(name)); }
    QString status() { return child<PlayerStrip>("WindowsMediaPlayer1")->statusText(); }
    QStringList playbackCalls() {
        QStringList calls = m_player->calls;
        calls.removeAll("state");
        calls.removeAll("position");
        return calls;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        writeFile(m_dir.filePath("Time.ini"), kSettings);
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 30;
        m_pedal = std::make_unique<StandInPedal>(m_dir.filePath("hidraw-stand-in"));
        m_pedal->plugIn();
        m_form->pedalWatcher().setFinder(m_pedal->finder());
        QCOMPARE(m_form->pedalWatcher().pedalName(), QString("VEC Infinity IN-USB"));
        m_player->calls.clear();
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
        m_pedal.reset();
        QFile::remove(m_dir.filePath("hidraw-stand-in"));
    }

    void holdToPlayWhateverHasTheFocusAndNothingIsTyped() {
        auto* search = child<QLineEdit>("Edit4");
        search->setFocus();
        m_pedal->report(0x02); // the middle pedal: hold to play
        QCOMPARE(playbackCalls(), QStringList{"play"});
        m_pedal->report(0x00);
        QCOMPARE(playbackCalls(), (QStringList{"play", "pause"}));
        QCOMPARE(search->text(), QString());
        QCOMPARE(child<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    }

    // Letting go of the hold pedal inside the replay loop pauses there: the loop ends, and does
    // not start playback again.
    void letGoInsideTheLoopPauses() {
        auto* strip = child<PlayerStrip>("WindowsMediaPlayer1");
        m_player->state = MediaPlayer::Playing;
        QTest::keyClick(child<QPlainTextEdit>("Memo1"), Qt::Key_F2);
        QCOMPARE(strip->noteText(), QStringLiteral("重听 00:00:25–00:00:30"));
        m_pedal->report(0x02);
        m_pedal->report(0x00);
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        QCOMPARE(strip->noteText(), QString());
        m_player->calls.clear();
        QTest::qWait(400);
        QCOMPARE(playbackCalls(), QStringList{});
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
    }

    void stepsRepeatWhileHeld() {
        m_pedal->report(0x01); // left: back by shijian2 at once ...
        QCOMPARE(playbackCalls(), (QStringList{"seek 27", "play"}));
        QTest::qWait(700); // ... and every 0.3 s while held
        m_pedal->report(0x00);
        const qsizetype seeks = playbackCalls().filter("seek").size();
        QVERIFY2(seeks >= 2 && seeks <= 4, qPrintable(playbackCalls().join(", ")));
        QTest::qWait(400);
        QCOMPARE(playbackCalls().filter("seek").size(), seeks);
        m_player->calls.clear();
        const double before = m_player->position;
        m_pedal->report(0x04); // right: forward by shijian1
        m_pedal->report(0x00);
        QCOMPARE(playbackCalls().first(), QString("seek %1").arg(before + 5));
    }

    void unpluggedAndPluggedInAgain() {
        m_pedal->report(0x02);
        m_pedal->unplug();
        QTRY_COMPARE(status(), QStringLiteral("脚踏板已断开"));
        QCOMPARE(playbackCalls(), (QStringList{"play", "pause"})); // held playback pauses
        QCOMPARE(m_form->pedalWatcher().pedalName(), QString());
        m_pedal->plugIn();
        m_form->pedalWatcher().rescan();
        QCOMPARE(m_form->pedalWatcher().pedalName(), QString("VEC Infinity IN-USB"));
        QVERIFY(status() != QStringLiteral("脚踏板已断开"));
        m_pedal->report(0x02);
        QCOMPARE(playbackCalls().last(), QString("play"));
    }

    void theDialogShowsAndSavesTheSettings() {
        MessageBoxWatcher reports;
        QTimer::singleShot(0, this, [this] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("脚踏板与自动回退"));
            QCOMPARE(dialog->findChild<QSpinBox*>("rewindSeconds")->value(), 0);
            QCOMPARE(dialog->findChild<QLabel*>("pedalName")->text(), QString("VEC Infinity IN-USB"));
            QCOMPARE(dialog->findChild<QComboBox*>("leftPedal")->currentText(), QStringLiteral("后退"));
            QCOMPARE(dialog->findChild<QComboBox*>("middlePedal")->currentText(),
                     QStringLiteral("按住播放，松开暂停"));
            QCOMPARE(dialog->findChild<QComboBox*>("rightPedal")->currentText(), QStringLiteral("前进"));
            dialog->findChild<QSpinBox*>("rewindSeconds")->setValue(2);
            dialog->findChild<QComboBox*>("middlePedal")->setCurrentText(QStringLiteral("播放/暂停"));
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        auto* item = child<QAction>("PedalSettingsItem");
        QCOMPARE(item->text(), QStringLiteral(" 脚踏板与自动回退 "));
        item->trigger();
        QCOMPARE(reports.seen.size(), 0);
        QCOMPARE(contentOf(m_dir.filePath("Time.ini")),
                 kSettings + toGb18030("[听打]\r\nzidonghuitui=2\r\ntaban_zuo=back\r\ntaban_zhong=toggle\r\n"
                                       "taban_you=forward\r\n"));
        // Applies at once: the middle pedal toggles, and resuming from the pause goes back 2 s.
        m_pedal->report(0x02);
        m_pedal->report(0x00);
        QCOMPARE(playbackCalls(), (QStringList{"seek 28", "play"}));
    }

    void aWrongValueIsReportedOnceAndItsDefaultUsed() {
        writeFile(m_dir.filePath("Time.ini"), kSettings + toGb18030("[听打]\r\nzidonghuitui=lots\r\n"));
        MessageBoxWatcher reports;
        m_pedal->report(0x02);
        m_pedal->report(0x00);
        m_pedal->report(0x02);
        QCOMPARE(reports.seen.size(), 1);
        QCOMPARE(reports.seen.first().text, QString("'lots' is not a valid integer value."));
        QCOMPARE(reports.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(playbackCalls().filter("seek"), QStringList{}); // no rewind: the default 0
    }

    void theTransportBarResumesWithTheRewind() {
        writeFile(m_dir.filePath("Time.ini"), kSettings + toGb18030("[听打]\r\nzidonghuitui=4\r\n"));
        auto* strip = child<PlayerStrip>("WindowsMediaPlayer1");
        QList<QToolButton*> buttons = strip->findChildren<QToolButton*>();
        QToolButton* play = nullptr;
        for (QToolButton* button : buttons)
            if (button->toolTip() == QStringLiteral("播放"))
                play = button;
        QVERIFY(play);
        play->click();
        QCOMPARE(playbackCalls(), (QStringList{"seek 26", "play"}));
    }

    void aClosedEndIsNoUnplugWhileTheDeviceIsThere() {
        QSignalSpy gone(&m_form->pedalWatcher(), &PedalWatcher::disconnected);
        QSignalSpy changes(&m_form->pedalWatcher(), &PedalWatcher::pedalsChanged);
        m_pedal->closeEnd(); // every read now gives zero bytes
        QTest::qWait(300);
        QCOMPARE(gone.size(), 0);
        QCOMPARE(m_form->pedalWatcher().pedalName(), QString("VEC Infinity IN-USB"));
        m_pedal->openEnd();
        m_pedal->report(0x02);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toUInt(), 2u);
        QCOMPARE(playbackCalls(), QStringList{"play"});
        // The node removed as well: unplugged.
        m_pedal->unplug();
        QTRY_COMPARE(gone.size(), 1);
        QCOMPARE(m_form->pedalWatcher().pedalName(), QString());
    }

    void aFloodingPedalLeavesTheEventLoopRunning() {
        // A Philips pedal (any report length) sending reports as fast as the pipe takes them,
        // 64 bytes each so that each read takes one; the last report says: the left pedal.
        StandInPedal philips(m_dir.filePath("hidraw-flood"), 0x0911, 0x1844);
        philips.plugIn();
        PedalWatcher watcher(philips.finder());
        QCOMPARE(watcher.pedalName(), QString("Philips ACC2310/ACC2320"));
        QSignalSpy changes(&watcher, &PedalWatcher::pedalsChanged);
        std::atomic<bool> flooding{true};
        std::atomic<bool> loopRan{false};
        std::atomic<qint64> written{0};
        std::thread device([&] {
            const int fd = ::open(QFile::encodeName(philips.path()).constData(), O_WRONLY);
            // A pipe of 1 MB, written 64 kB at a time: it never runs dry while the flood lasts.
            if (fd >= 0)
                ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
            QByteArray reports;
            for (int i = 0; i < 1024; ++i)
                reports += QByteArray(1, char(i % 2 ? 0x02 : 0x04)) + QByteArray(63, '\0');
            // Until the event loop has run while flooded, or for 200,000 reports at most.
            while (fd >= 0 && (!loopRan || written < 20'000) && written < 200'000)
                if (::write(fd, reports.constData(), size_t(reports.size())) == reports.size())
                    written += 1024;
            const QByteArray last = QByteArray(1, char(0x01)) + QByteArray(63, '\0');
            flooding = false;
            if (fd >= 0) {
                [[maybe_unused]] const auto done = ::write(fd, last.constData(), size_t(last.size()));
                ::close(fd);
            }
        });
        // A zero timer set off by the first change the reader tells: it fires once the event loop
        // runs again.
        bool ranWhileFlooded = false;
        bool timerSet = false;
        connect(&watcher, &PedalWatcher::pedalsChanged, &watcher, [&] {
            if (std::exchange(timerSet, true))
                return;
            QTimer::singleShot(0, &watcher, [&] {
                ranWhileFlooded = flooding;
                loopRan = true;
            });
        });
        const bool ran = QTest::qWaitFor([&] { return bool(loopRan); }, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!flooding, 20'000);
        device.join();
        QVERIFY(ran);
        QVERIFY2(ranWhileFlooded, qPrintable(QString("%1 reports written first").arg(written)));
        QTRY_VERIFY(!changes.isEmpty() && changes.last().first().toUInt() == 1u);
        qInfo("%lld reports, %lld changes told", qint64(written), qint64(changes.size()));
        QVERIFY(changes.size() < written / 4);
    }

    void everyChoiceShowsWhole_data() {
        QTest::addColumn<QString>("pedal");
        QTest::newRow("no pedal found: the narrowest dialog") << QString();
        QTest::newRow("the longest name") << QString("Philips ACC2310/ACC2320");
    }
    void everyChoiceShowsWhole() {
        // Each choice's text fits in its box, in the window's fonts, with the 1 px the box keeps
        // either side and half a pixel a character for the glyphs' rounding at a scale such as 1.5.
        QFETCH(QString, pedal);
        PedalSettingsDialog dialog(
            ListeningSettings{}, pedal, [](const ListeningSettings&) {}, m_form.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QComboBox*> boxes = dialog.findChildren<QComboBox*>();
        QCOMPARE(boxes.size(), 3);
        for (QComboBox* box : boxes) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            option.frame = box->hasFrame();
            const int room =
                box->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                    .width();
            for (int i = 0; i < box->count(); ++i) {
                const QString text = box->itemText(i);
                const int needed =
                    box->fontMetrics().horizontalAdvance(text) + 2 + (int(text.size()) + 1) / 2;
                QVERIFY2(needed <= room, qPrintable(QString("%1: “%2” needs %3 px, has %4")
                                                        .arg(box->objectName(), text)
                                                        .arg(needed)
                                                        .arg(room)));
            }
        }
        for (QLabel* label : dialog.findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }

    void atTheEndTheToggleStartsFromTheStart() {
        writeFile(m_dir.filePath("Time.ini"), kSettings + toGb18030("[听打]\r\nzidonghuitui=4\r\n"));
        m_player->setDuration(60);
        m_player->position = 60;
        m_form->BitBtn4Click();
        QCOMPARE(playbackCalls(), (QStringList{"seek 0", "play"}));
        // A pause before the end still goes back.
        m_player->state = MediaPlayer::Paused;
        m_player->position = 59;
        m_player->calls.clear();
        m_form->BitBtn4Click();
        QCOMPARE(playbackCalls(), (QStringList{"seek 55", "play"}));
    }
};

QTEST_MAIN(PedalWindowTest)
#include "pedal_window_test.moc"
