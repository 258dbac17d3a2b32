// The place of the picture in the window, over the fake player: docked above the transcript list
// for a video recording, nothing for a sound recording, a column the typist widens, and the
// picture's own window with its remembered size.
#include "playback/video_output.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "video/column_handle.h"
#include "video/picture_images.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

const QByteArray kStepSettings = toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");
const QSize k720p(1280, 720);

// Where a widget lies in the window.
QRect placeOf(QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// A player that draws its pictures into images only, each one a shade darker, and counts them.
class ImageOutput : public VideoOutput {
public:
    bool attach(ResolveFunction, void*, void*, bool, std::function<void()>) override { return false; }
    bool attachWindow(unsigned long long) override { return false; }
    bool attachImages(std::function<void()> frameReady) override {
        newPicture = std::move(frameReady);
        return true;
    }
    void detach() override { detached = true; }
    long long framesShown() const override { return 0; }
    void render(unsigned, QSize) override {}
    void renderImage(QImage& image) override { image.fill(QColor(255 - ++drawn, 0, 0)); }

    std::function<void()> newPicture;
    std::atomic<int> drawn = 0;
    bool detached = false;
};

} // namespace

class VideoWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;

    QString settingsPath() const { return m_programDir.filePath("Time.ini"); }
    VideoCommands& video() { return m_form->video(); }
    VideoArea* area() { return video().area(); }
    template <typename T> T* child(const char* name) { return m_form->findChild<T*>(QLatin1String(name)); }

    void startRun() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_programDir.filePath("tavrilo"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->activateWindow();
        child<QPlainTextEdit>("Memo1")->setFocus();
    }

    // Drags the column's handle by that many pixels, to the right when positive.
    void dragHandle(int distance) {
        auto* handle = child<ColumnHandle>("ColumnHandle");
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(distance, 0)),
                         QPointF(handle->mapToGlobal(from + QPoint(distance, 0))), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(distance, 0));
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        writeFile(settingsPath(), kStepSettings);
        startRun();
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void aPictureDocksAboveTheListAndGoesWithIt() {
        auto* memo = child<QPlainTextEdit>("Memo1");
        auto* list = child<QListWidget>("ListBox1");
        const QRect memoBefore = placeOf(memo);
        const QRect listBefore = placeOf(list);
        QVERIFY(!area()->isVisible());

        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        QCOMPARE(area()->accessibleName(), QStringLiteral("视频画面"));
        QVERIFY(child<ColumnHandle>("ColumnHandle")->isVisible());
        // At the top of the column, in the picture's shape; the list below it.
        QCOMPARE(placeOf(area()).topLeft(), listBefore.topLeft());
        QCOMPARE(area()->size(), QSize(160, 90));
        QTRY_COMPARE(placeOf(list).top(), placeOf(area()).bottom() + 1);
        QVERIFY(memo->hasFocus());

        // A sound recording: the window as it always is.
        m_player->loadPicture({});
        QTRY_VERIFY(!area()->isVisible());
        QVERIFY(!child<ColumnHandle>("ColumnHandle")->isVisible());
        QTRY_COMPARE(placeOf(memo), memoBefore);
        QCOMPARE(placeOf(list), listBefore);
        QCOMPARE(contentOf(settingsPath()), kStepSettings);
    }

    void theColumnWidensAndIsRemembered() {
        auto* column = child<QWidget>("RightColumn");
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        dragHandle(-160); // to the left: a wider column
        QTRY_COMPARE(column->width(), 320);
        QCOMPARE(area()->size(), QSize(320, 180));
        // Never more than half the work area, never less than the list.
        dragHandle(-2000);
        QTRY_COMPARE(column->width(), child<QWidget>("Panel5")->width() / 2);
        dragHandle(4000);
        QTRY_COMPARE(column->width(), 160);
        dragHandle(-100);
        QTRY_COMPARE(column->width(), 260);

        const QByteArray settings = contentOf(settingsPath());
        QVERIFY2(settings.startsWith(kStepSettings), settings.constData());
        QVERIFY(settings.contains(toGb18030("[视频]")));

        QVERIFY2(settings.contains("lan_kuan=260"), settings.constData());

        // The next run gives a picture the same column; a sound recording the list's own.
        cleanup();
        startRun();
        m_player->loadPicture(k720p);
        QTRY_COMPARE(child<QWidget>("RightColumn")->width(), 260);
        m_player->loadPicture({});
        QTRY_COMPARE(child<QWidget>("RightColumn")->width(), 160);
    }

    void aNarrowerWindowTakesTheColumnAlong() {
        auto* column = child<QWidget>("RightColumn");
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        dragHandle(-2000);
        QTRY_COMPARE(column->width(), child<QWidget>("Panel5")->width() / 2);
        m_form->resize(700, m_form->height());
        QTRY_VERIFY(column->width() <= child<QWidget>("Panel5")->width() / 2);
        // Down to the window's own smallest size.
        const QSize smallest = m_form->minimumSize();
        m_form->resize(smallest);
        QTRY_COMPARE(m_form->width(), smallest.width());
        QVERIFY(column->width() <= child<QWidget>("Panel5")->width() / 2);
    }

    void thePictureHasAWindowOfItsOwn() {
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        QTest::mouseDClick(area(), Qt::LeftButton, {}, area()->rect().center());
        VideoWindow* window = video().pictureWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(video().isDetached());
        QCOMPARE(area()->window(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("视频画面"));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        // Half the screen at most, in the picture's shape; the column is the list's alone again.
        QCOMPARE(window->width() * 9, window->height() * 16);
        QCOMPARE(child<QWidget>("RightColumn")->width(), 160);
        QVERIFY(!child<ColumnHandle>("ColumnHandle")->isVisible());

        // The picture fills its window, whatever size the typist gives it.
        QTRY_COMPARE(area()->size(), window->size());
        window->resize(400, 250);
        QTRY_COMPARE(area()->size(), QSize(400, 250));
        QVERIFY(window->close());
        QVERIFY(!video().isDetached());
        QCOMPARE(area()->window(), m_form.get());
        QVERIFY(area()->isVisible());
        const QByteArray settings = contentOf(settingsPath());
        QVERIFY2(settings.startsWith(kStepSettings), settings.constData());
        QVERIFY2(settings.contains("chuangkou_kuan=400") && settings.contains("chuangkou_gao=250"),
                 settings.constData());

        // Again: at the remembered size; a double-click in it docks it too.
        QTest::mouseDClick(area(), Qt::LeftButton, {}, area()->rect().center());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(400, 250));
        QTest::mouseDClick(area(), Qt::LeftButton, {}, area()->rect().center());
        QVERIFY(!window->isVisible());
        QCOMPARE(area()->window(), m_form.get());
    }

    void keysInThePictureWindowGoToTheText() {
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        video().detach();
        VideoWindow* window = video().pictureWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QChar character : QStringLiteral("你好"))
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QCOMPARE(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("你好"));
        // The toggle key is the text area's too: it plays instead of typing a blank.
        m_player->state = MediaPlayer::Paused;
        m_player->setUrlDirectly(m_programDir.filePath("会议.mp4"));
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(m_player->calls.contains("play"));
        QCOMPARE(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("你好"));
        // The text area's window is active again, the caret in the text.
        QTRY_VERIFY(child<QPlainTextEdit>("Memo1")->hasFocus());
    }

    // Drawn on a thread of their own, the images wait for the window one at a time: the pictures
    // that come meanwhile make one image, of the newest, once the waiting one is taken.
    void aBusyWindowFallsBehindByOnePictureAtMost() {
        ImageOutput output;
        PictureImages images(&output);
        QObject window;
        QList<QImage> received;
        connect(&images, &PictureImages::drawn, &window, [&](const QImage& image) { received << image; });
        QVERIFY(images.start());
        // Nothing is drawn before there is a size to draw at.
        QTest::qWait(100);
        QCOMPARE(output.drawn, 0);
        images.setSize(QSize(8, 4));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().size(), QSize(8, 4));
        for (int i = 0; i < 5; ++i)
            output.newPicture();
        QTest::qWait(200);
        QCOMPARE(output.drawn, 1);
        images.taken();
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(output.drawn, 2);
        QCOMPARE(received.last().pixelColor(0, 0), QColor(253, 0, 0));
        images.stop();
        QVERIFY(output.detached);
        QVERIFY(!images.isDrawing());
    }

    void aSoundRecordingTakesThePictureWindowAway() {
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        video().detach();
        QVERIFY(QTest::qWaitForWindowExposed(video().pictureWindow()));
        m_player->loadPicture({});
        QVERIFY(!video().pictureWindow()->isVisible());
        QVERIFY(!video().isDetached());
        QVERIFY(!area()->isVisible());
        QCOMPARE(child<QWidget>("RightColumn")->width(), 160);
        // A next video is docked; the window closes with the program while it shows the picture.
        m_player->loadPicture(k720p);
        QTRY_VERIFY(area()->isVisible());
        video().detach();
        QVERIFY(QTest::qWaitForWindowExposed(video().pictureWindow()));
    }
};

QTEST_MAIN(VideoWindowTest)
#include "video_window_test.moc"
