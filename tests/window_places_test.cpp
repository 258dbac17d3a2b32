// The first places of the program's other windows on a 1280 x 800 screen, over the fake player:
// the picture's own window and the windows 听音增强 and 查找和替换 go beside the main window where the screen
// has room, else to the edge or corner of the screen that hides the least of the text; afterwards each stays
// where the typist puts it.
#include "editor/find_replace_dialog.h"
#include "editor/replace_commands.h"
#include "listening/listening_aids_window.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

qint64 areaOf(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

class WindowPlacesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;

    QRect available() const { return m_form->screen()->availableGeometry(); }
    QRect text() const {
        auto* memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        return QRect(memo->mapToGlobal(QPoint(0, 0)), memo->size());
    }
    // How much of the text the window hides at that place.
    qint64 hidden(const QWidget* window, QPoint place) const {
        return areaOf(QRect(place, window->frameGeometry().size()) & text());
    }
    // The least that the window hides at any corner or in the middle of any edge of the screen.
    qint64 leastAtTheEdges(const QWidget* window) const {
        const QRect screen = available();
        const QSize size = window->frameGeometry().size();
        const int xs[] = {screen.left(), screen.left() + (screen.width() - size.width()) / 2,
                          screen.left() + screen.width() - size.width()};
        const int ys[] = {screen.top(), screen.top() + (screen.height() - size.height()) / 2,
                          screen.top() + screen.height() - size.height()};
        qint64 least = areaOf(text());
        for (const int x : xs)
            for (const int y : ys)
                if (x != xs[1] || y != ys[1])
                    least = std::min(least, hidden(window, QPoint(x, y)));
        return least;
    }
    // The window lies whole on the screen, and hides no more of the text than it must.
    void checkFirstPlace(const QWidget* window) {
        const QRect frame = window->frameGeometry();
        QVERIFY2(available().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(frame.x())
                                                             .arg(frame.y())
                                                             .arg(frame.width())
                                                             .arg(frame.height())));
        QCOMPARE(hidden(window, frame.topLeft()), leastAtTheEdges(window));
        const bool atAnEdge = frame.left() == available().left() || frame.top() == available().top() ||
                              frame.right() == available().right() || frame.bottom() == available().bottom();
        QVERIFY(atAnEdge);
    }
    // Right of the main window, level with it, hiding none of the text. Until a window is first
    // shown its frame is taken to be the main window's; the platform may give it a few pixels more.
    void checkBeside(const QWidget* window) {
        const QRect main = m_form->frameGeometry();
        const int gap = window->geometry().left() - (main.right() + 1);
        QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
        QVERIFY(qAbs(window->geometry().top() - main.top()) <= 32);
        QVERIFY(available().contains(window->frameGeometry()));
        QCOMPARE(hidden(window, window->frameGeometry().topLeft()), 0);
    }
    // A main window of half the screen's width at its left: the other window goes beside it.
    void narrowMainWindow() {
        m_form->setGeometry(QRect(available().topLeft() + QPoint(0, 30), QSize(700, 600)));
        QTRY_COMPARE(m_form->width(), 700);
    }
    ListeningAidsWindow* openListeningWindow() {
        m_form->findChild<QAction*>("ListeningAidsItem")->trigger();
        auto* window = m_form->findChild<ListeningAidsWindow*>("ListeningAidsWindow");
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    // Ctrl+H over a text with the selection to find: the count's line under the fields is
    // filled, and the window has grown to hold it, if it grows.
    FindReplaceDialog* openFindWindow(const QString& text, int selected) {
        auto* memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        memo->setPlainText(text);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(selected, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        m_form->replacing().openWindow();
        FindReplaceDialog* window = m_form->replacing().window();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return window;
    }
    void findRows() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("count");
        QTest::newRow("matches") << QStringLiteral("问：好\n").repeated(24) << 2 << "共 24 处";
        QTest::newRow("matches in time marks") << QStringLiteral("00 -00:00:12- 好\n").repeated(24) << 2
                                               << "共 72 处（48 处位于时间标记内，替换时跳过）";
    }
    // The count's line shows whole in the window.
    void checkCountShown(const FindReplaceDialog* window, const QString& count) {
        QCOMPARE(window->countText(), count);
        const auto* label = window->findChild<QWidget*>("CountLabel");
        QVERIFY(label->isVisible());
        QVERIFY(window->rect().contains(QRect(label->mapTo(window, QPoint(0, 0)), label->sizeHint())));
    }
    VideoWindow* detachPicture() {
        m_player->loadPicture(QSize(1280, 720));
        if (!QTest::qWaitFor([this] { return m_form->video().area()->isVisible(); }))
            return nullptr;
        m_form->video().detach();
        VideoWindow* window = m_form->video().pictureWindow();
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        writeFile(m_programDir.filePath("Time.ini"), stepSettings());
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_programDir.filePath("tavrilo"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->screen()->size(), QSize(1280, 800));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void thePictureWindowHidesTheLeastOfTheText() {
        VideoWindow* window = detachPicture();
        QVERIFY(window);
        checkFirstPlace(window);
        // Moved by the typist, it is shown there again.
        window->move(available().topLeft() + QPoint(100, 120));
        m_form->video().dock();
        m_form->video().detach();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->pos(), available().topLeft() + QPoint(100, 120));
    }

    void thePictureWindowGoesBesideANarrowMainWindow() {
        // A picture window the typist made smaller before, which has room beside the main window.
        writeFile(m_programDir.filePath("Time.ini"),
                  stepSettings() + toGb18030("[视频]\r\nchuangkou_kuan=480\r\nchuangkou_gao=270\r\n"));
        narrowMainWindow();
        VideoWindow* window = detachPicture();
        QVERIFY(window);
        checkBeside(window);
    }

    void theListeningWindowHidesTheLeastOfTheText() {
        ListeningAidsWindow* window = openListeningWindow();
        QVERIFY(window);
        checkFirstPlace(window);
        // Closed and opened again where the typist put it.
        window->move(available().topLeft() + QPoint(150, 200));
        window->close();
        window = openListeningWindow();
        QVERIFY(window);
        QCOMPARE(window->pos(), available().topLeft() + QPoint(150, 200));
    }

    // The window 查找和替换 takes the first place the listening window takes, whole on the screen
    // with its count, however long the count's line.
    void theFindWindowHidesTheLeastOfTheText_data() { findRows(); }
    void theFindWindowHidesTheLeastOfTheText() {
        QFETCH(QString, text);
        QFETCH(int, selected);
        QFETCH(QString, count);
        FindReplaceDialog* window = openFindWindow(text, selected);
        QVERIFY(window);
        checkFirstPlace(window);
        checkCountShown(window, count);
        // Closed and opened again where the typist put it.
        window->move(available().topLeft() + QPoint(150, 200));
        window->close();
        window = openFindWindow(text, selected);
        QVERIFY(window);
        QCOMPARE(window->pos(), available().topLeft() + QPoint(150, 200));
    }

    // A main window as wide as the screen with room under it: the window goes there, clear of the
    // player strip at the main window's foot.
    void theFindWindowLeavesThePlayerStripClear_data() { findRows(); }
    void theFindWindowLeavesThePlayerStripClear() {
        QFETCH(QString, text);
        QFETCH(int, selected);
        QFETCH(QString, count);
        m_form->setGeometry(
            QRect(available().topLeft() + QPoint(2, 30), QSize(available().width() - 4, 520)));
        QTRY_COMPARE(m_form->height(), 520);
        FindReplaceDialog* window = openFindWindow(text, selected);
        QVERIFY(window);
        checkFirstPlace(window);
        checkCountShown(window, count);
        const auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        const QRect stripOnScreen(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        QVERIFY(!window->frameGeometry().intersects(stripOnScreen));
    }

    void theFindWindowGoesBesideANarrowMainWindow() {
        narrowMainWindow();
        FindReplaceDialog* window = openFindWindow(QStringLiteral("问：好\n").repeated(24), 2);
        QVERIFY(window);
        checkBeside(window);
        checkCountShown(window, QStringLiteral("共 24 处"));
    }

    void theListeningWindowGoesBesideANarrowMainWindow() {
        narrowMainWindow();
        ListeningAidsWindow* window = openListeningWindow();
        QVERIFY(window);
        checkBeside(window);
    }
};

QTEST_MAIN(WindowPlacesTest)
#include "window_places_test.moc"
