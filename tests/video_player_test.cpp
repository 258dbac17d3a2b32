// The picture of a video recording drawn by the real player (silent) in a real X window, each
// way: by the player itself (as this X server, without direct rendering, makes the program
// choose), into images (as on Windows) and through OpenGL. A video made here, red for its first 2 s and blue
// after, and a sound recording.
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/player_waits.h"
#include "support/test_files.h"
#include "support/video_fixture.h"
#include "support/wav_fixture.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_pane.h"
#include "video/video_window.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The colour at the middle of the picture.
QColor middleOf(VideoPane* pane) {
    if (!pane)
        return {};
    const QImage picture = pane->grabFramebuffer();
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

bool isRed(const QColor& c) {
    return c.isValid() && c.red() > 180 && c.green() < 70 && c.blue() < 70;
}

bool isBlue(const QColor& c) {
    return c.isValid() && c.blue() > 180 && c.red() < 70 && c.green() < 70;
}

// Whether an OpenGL driver is loaded into this process: Mesa's drivers, LLVM for its software one.
bool openGLDriverLoaded() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = maps.readAll();
    return all.contains("/dri/") || all.contains("libLLVM") || all.contains("libgallium");
}

} // namespace

class VideoPlayerTest : public QObject {
    Q_OBJECT

public:
    // drawing: the way the window is told to draw; none, as the display offers.
    explicit VideoPlayerTest(std::optional<PictureDrawing> drawing)
        : m_drawing(drawing) {}

private:
    const std::optional<PictureDrawing> m_drawing;
    QTemporaryDir m_dir;
    QString m_video;
    QString m_sound;
    std::unique_ptr<TMainForm1> m_form;
    QString m_chosen;

    VideoArea* area() { return m_form->video().area(); }
    VideoPane* pane() { return area()->pane(); }

    void open(const QString& path) {
        QSignalSpy loaded(&m_form->player(), &MediaPlayer::loaded);
        m_chosen = path;
        MessageBoxWatcher watcher;
        m_form->findChild<QAction*>("N8")->trigger();
        QVERIFY(loaded.count() > 0 || loaded.wait(10'000));
    }

    // Paused at a position, the player arrived there.
    void standAt(double seconds) {
        m_form->player().pause();
        m_form->player().setCurrentPosition(seconds);
        QVERIFY(positionArrivesNear(m_form->player(), seconds));
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        QFile settings(m_dir.filePath("Time.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n"));
        settings.close();
        m_video = m_dir.filePath("会议 视频.mkv");
        QVERIFY(writeRedThenBlueVideo(m_video, QSize(320, 180), 2, 2));
        m_sound = m_dir.filePath("访谈录音.wav");
        writeToneWav(m_sound, 4.0);
    }

    void init() {
        auto player = std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}});
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        if (m_drawing)
            m_form->video().setPictureDrawing(*m_drawing);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void thePictureFollowsThePlayer() {
        open(m_video);
        QTRY_VERIFY_WITH_TIMEOUT(area()->isVisible(), 5000);
        // Made once the notice of the loaded recording is answered.
        QTRY_VERIFY(pane());
        // An X server without direct rendering leaves OpenGL to the processor: the player draws.
        QCOMPARE(pane()->drawing(), m_drawing.value_or(PictureDrawing::ByPlayer));
        standAt(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(isRed(middleOf(pane())), 10'000);
        standAt(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
        // Above the transcript list, in the picture's shape.
        auto* list = m_form->findChild<QListWidget*>("ListBox1");
        QVERIFY(area()->geometry().bottom() < list->geometry().top());
        QCOMPARE(area()->height(), qRound(area()->width() * 180.0 / 320.0));
    }

    void aSoundRecordingHasNoPicture() {
        open(m_video);
        QTRY_VERIFY_WITH_TIMEOUT(area()->isVisible(), 5000);
        open(m_sound);
        QTRY_VERIFY_WITH_TIMEOUT(!area()->isVisible(), 5000);
        QCOMPARE(m_form->findChild<QListWidget*>("ListBox1")->width(), 160);
        QCOMPARE(m_form->findChild<QWidget*>("RightColumn")->width(), 160);
        // And the next video is drawn again.
        open(m_video);
        standAt(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
    }

    void thePictureIsDrawnInItsOwnWindowAndBackInTheColumn() {
        open(m_video);
        standAt(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(isRed(middleOf(pane())), 10'000);

        QTest::mouseDClick(area(), Qt::LeftButton, {}, area()->rect().center());
        VideoWindow* window = m_form->video().pictureWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(pane()->window(), window);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        // The window's new OpenGL context is drawn into, and the player goes on following.
        QTRY_VERIFY_WITH_TIMEOUT(pane()->isDrawing(), 5000);
        standAt(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
        window->resize(400, 250);
        QTest::qWait(100);

        QVERIFY(window->close());
        QCOMPARE(pane()->window(), m_form.get());
        QVERIFY(!window->isVisible());
        QVERIFY(area()->isVisible());
        standAt(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(isRed(middleOf(pane())), 10'000);
        // The window's size is remembered beside the settings, the step durations untouched.
        const QByteArray settings = contentOf(m_dir.filePath("Time.ini"));
        QVERIFY(settings.startsWith(toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n")));
        QVERIFY2(settings.contains("chuangkou_kuan=400"), settings.constData());
        QVERIFY2(settings.contains("chuangkou_gao=250"), settings.constData());
    }

    void aPausedPictureFollowsItsWindowsSize() {
        open(m_video);
        standAt(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
        m_form->video().detach();
        VideoWindow* window = m_form->video().pictureWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
        // Made larger while paused: the picture fills it, up to its right edge (kept on the
        // screen, which the picture is grabbed from: it first opens in a corner).
        window->move(window->screen()->availableGeometry().topLeft());
        window->resize(480, 270);
        const auto nearTheRightEdge = [this] {
            const QImage picture = pane()->grabFramebuffer();
            return picture.width() >= 470 &&
                   isBlue(picture.pixelColor(picture.width() * 19 / 20, picture.height() / 2));
        };
        QTRY_VERIFY_WITH_TIMEOUT(nearTheRightEdge(), 5000);
    }

    void anUncoveredPausedPictureIsDrawnAgain() {
        if (m_drawing == PictureDrawing::OpenGL)
            QSKIP("The OpenGL pane is grabbed from its own buffer, not from the screen.");
        open(m_video);
        standAt(3.0);
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 10'000);
        // Another window over the picture, then gone: what it covered is drawn again.
        QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint);
        QPalette white = cover.palette();
        white.setColor(QPalette::Window, Qt::white);
        cover.setPalette(white);
        cover.setAutoFillBackground(true);
        cover.setGeometry(
            QRect(pane()->mapToGlobal(QPoint(0, 0)) - QPoint(20, 20), pane()->size() + QSize(40, 40)));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_VERIFY(!isBlue(middleOf(pane())));
        cover.hide();
        QTRY_VERIFY_WITH_TIMEOUT(isBlue(middleOf(pane())), 5000);
    }

    // Last: whether drawing the pictures above loaded an OpenGL driver (with software OpenGL some
    // 60 MB of libraries), which only drawing through OpenGL may.
    void anOpenGLDriverIsLoadedOnlyToDrawThroughIt() {
        QCOMPARE(openGLDriverLoaded(), m_drawing == PictureDrawing::OpenGL);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The ways without OpenGL first, before it is ever loaded into the process.
    VideoPlayerTest byPlayer(std::nullopt);
    VideoPlayerTest inImages(PictureDrawing::Images);
    VideoPlayerTest throughOpenGL(PictureDrawing::OpenGL);
    int failed = QTest::qExec(&byPlayer, argc, argv);
    failed += QTest::qExec(&inImages, argc, argv);
    return failed + QTest::qExec(&throughOpenGL, argc, argv);
}
#include "video_player_test.moc"
