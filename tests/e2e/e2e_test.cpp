// The real tavrilo binary in a real X window, driven only from outside as a typist would.
#include "e2e/desktop.h"
#include "e2e/program.h"
#include "journal/journal_store.h"
#include "support/sound_fixture.h"
#include "support/video_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include <signal.h>
#include <sys/stat.h>

namespace {

// Its caption ends in four blanks, which the window-name listing trims.
const QString kMainWindow = QStringLiteral("Tavrilo速记助手V7.0*");

// The transcripts saved in a folder, newest name last.
QStringList transcripts(const QString& folder) {
    QStringList names = QDir(folder).entryList({"*.txt"}, QDir::Files);
    names.sort();
    return names;
}

// Another program owning the clipboard: xclip, in the foreground so that the test can stop it.
class ClipboardOwner {
public:
    explicit ClipboardOwner(const QByteArray& text) {
        m_process.start("xclip", {"-quiet", "-selection", "clipboard"});
        m_process.waitForStarted();
        m_process.write(text);
        m_process.closeWriteChannel();
    }
    ~ClipboardOwner() {
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }
    // The owner stops answering, as a busy or hung program does.
    void stopAnswering() { ::kill(pid_t(m_process.processId()), SIGSTOP); }

private:
    QProcess m_process;
};

// The clipboard's text as another program reads it.
QByteArray clipboardText() {
    QProcess reader;
    reader.start("xclip", {"-o", "-selection", "clipboard"});
    reader.waitForFinished(60000);
    return reader.readAllStandardOutput();
}

// A long text as typists paste it from elsewhere: Chinese and ASCII, many lines.
QByteArray longText(qsizetype bytes) {
    const QByteArray line =
        QStringLiteral("这是一段从别的程序复制过来的很长的文字 with ASCII 12345。\n").toUtf8();
    QByteArray text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

// True when the picture shows that colour in its middle: the middle of the red or blue pixels
// found in region.
bool showsColour(const QImage& shot, const QRect& region, bool red) {
    int found = 0;
    for (int y = region.top(); y <= region.bottom() && y < shot.height(); y += 2) {
        for (int x = region.left(); x <= region.right() && x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            const bool isRed = c.red() > 180 && c.green() < 70 && c.blue() < 70;
            const bool isBlue = c.blue() > 180 && c.red() < 70 && c.green() < 70;
            found += (red ? isRed : isBlue) ? 1 : 0;
        }
    }
    // A picture of at least 150 x 80 pixels, sampled every second pixel.
    return found > 75 * 40 * 3 / 4;
}

// A video recording: red for its first 3 s, then blue, with speech.
bool makeVideo(const QString& path) {
    const QString sound = path + ".wav";
    return makeRecording(sound, 5) && writeRedThenBlueVideo(path, QSize(640, 360), 3, 6, sound);
}

// The list of installed models in the dialog 语音识别草稿: its tallest white area, the rows under
// its header while it is empty.
QRect emptyListArea(const QImage& shot) {
    const auto white = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return c.red() > 245 && c.green() > 245 && c.blue() > 245;
    };
    // The longest white run of each column.
    std::vector<std::pair<int, int>> runs(size_t(shot.width())); // top, length
    for (int x = 0; x < shot.width(); ++x) {
        int top = 0;
        for (int y = 0; y <= shot.height(); ++y) {
            if (y < shot.height() && white(x, y))
                continue;
            if (y - top > runs[size_t(x)].second)
                runs[size_t(x)] = {top, y - top};
            top = y + 1;
        }
    }
    const auto tallest = std::max_element(runs.begin(), runs.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    const int middle = int(tallest - runs.begin());
    // Its columns begin at the same row; the line under the list may cut some short.
    const auto alike = [&](int x) {
        return std::abs(runs[size_t(x)].first - tallest->first) <= 1 &&
               runs[size_t(x)].second > tallest->second / 2;
    };
    int left = middle;
    while (left > 0 && alike(left - 1))
        --left;
    int right = middle;
    while (right + 1 < shot.width() && alike(right + 1))
        ++right;
    int height = tallest->second;
    for (int x = left; x <= right; ++x)
        height = std::min(height, runs[size_t(x)].second);
    return QRect(left, tallest->first, right - left + 1, height);
}

// The lines of text shown in that area: bands of rows with dark pixels.
int linesShown(const QImage& shot, const QRect& area) {
    int lines = 0;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
        bool dark = false;
        for (int x = area.left(); x <= area.right() && x < shot.width() && !dark; ++x)
            dark = qGray(shot.pixel(x, y)) < 128;
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(SoundShape)

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Program> m_program; // ended after a failing scenario's screenshot

    Program& start(bool withSettings = true, const QString& dataHome = {},
                   const QStringList& extraEnvironment = {}, const QByteArray& extraSettings = {}) {
        m_program.reset();
        m_program = std::make_unique<Program>(withSettings, dataHome, extraEnvironment, extraSettings);
        return *m_program;
    }
    // A run of the same user as an earlier one, with its journal folder.
    Program& startAgain(const QString& dataHome) { return start(true, dataHome); }
    // The text that this user's journals hold, newest first.
    static QStringList journaledTexts(const QString& dataHome) {
        const QString folder = dataHome + "/Tavrilo/journal";
        QStringList texts;
        for (const QString& name : QDir(folder).entryList({"*.journal"}, QDir::Files, QDir::Time))
            texts << readJournalFile(folder + "/" + name).text;
        return texts;
    }

    // Opens a recording through the menu and the file dialog, and answers the notice.
    void openRecording(const QString& window, const QString& path) {
        chooseRecording(window, path);
        QVERIFY(answerNotice() > 0);
    }
    // Chooses a recording through the menu and the file dialog.
    void chooseRecording(const QString& window, const QString& path) {
        m_desktop->clickAt(window, 20, 10); // 打开
        m_desktop->clickAt(window, 50, 35); // 加载音视频
        const QString dialog = m_desktop->waitForWindow("请选择录音文件");
        QVERIFY(!dialog.isEmpty());
        m_desktop->type(dialog, path);
        m_desktop->key(dialog, "Return");
    }
    // Answers the question asked before another recording opens over an unsaved text: "y" or "n".
    void answerUnsavedQuestion(const QString& answer) {
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, answer);
        QVERIFY(m_desktop->waitUntilGone("提示"));
    }
    static QString transcriptText(const QString& path) {
        return QStringDecoder("GB18030").decode(fileBytes(path));
    }

    // The program started (these lines added to its settings) with the recording, made that many
    // seconds long, open and the caret in the text; returns the main window, or nothing when a
    // step failed.
    QString startTypingInto(const QString& recording, int seconds, const QByteArray& extraSettings = {}) {
        if (!makeRecording(recording, seconds))
            return {};
        start(true, {}, {}, extraSettings);
        const QString window = m_desktop->waitForWindow(kMainWindow);
        if (window.isEmpty())
            return {};
        openRecording(window, recording);
        if (QTest::currentTestFailed())
            return {};
        m_desktop->clickAt(window, 400, 300);
        return window;
    }

    // The program started with the recording 会议.wav (5 s) open in recordings, and "abc", a time
    // mark and "你好" typed; returns the main window.
    QString startWithAMarkedLine(const QTemporaryDir& recordings) {
        const QString window = startTypingInto(recordings.filePath("会议.wav"), 5);
        if (window.isEmpty())
            return {};
        m_desktop->type(window, "abc");
        m_desktop->key(window, "F8");
        m_desktop->type(window, "你好");
        return window;
    }

    // Answers the program's notice; returns its width, which tells a one-line notice (a failure)
    // from the long success text; 0 when none came.
    int answerNotice() {
        const QString notice = m_desktop->waitForWindow("Tavrilo");
        if (notice.isEmpty())
            return 0;
        const int width = m_desktop->grab(notice).width();
        m_desktop->key(notice, "Return");
        return m_desktop->waitUntilGone("Tavrilo") ? width : 0;
    }

    // The position label in the black clock panel at the player strip's right end.
    QImage positionClock(const QString& window) {
        const QImage shot = m_desktop->grab(window);
        return shot.copy(shot.width() - 527 + 240, shot.height() - 62, 80, 16);
    }

    // Saves with Ctrl+S and waits for the next transcript; returns its path.
    QString save(const QString& window, const QString& folder) {
        const qsizetype before = transcripts(folder).size();
        m_desktop->key(window, "ctrl+s");
        if (!QTest::qWaitFor([&] { return transcripts(folder).size() == before + 1; }, 5000))
            return {};
        return folder + "/" + transcripts(folder).last();
    }

    // Asks the window manager to close the window and answers the confirmation with a key.
    // Alt pressed in the text area shows the clipboard warning, so the search field gets the
    // focus first.
    void answerCloseConfirmation(const QString& window, const QString& answer) {
        const QImage shot = m_desktop->grab(window);
        m_desktop->clickAt(window, shot.width() - 110, shot.height() - 112 + 28); // 内容文字搜索查询
        m_desktop->key(window, "alt+F4");
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, answer);
        QVERIFY(m_desktop->waitUntilGone("提示"));
        QTest::qWait(500); // the window manager gives the focus back
    }

    // Where the strip's waveform bar stands: its yellow position line against the bar's ends, in
    // seconds of a recording of that length; a negative number while the bar shows no waveform.
    double barPosition(const QString& window, double length) {
        const QImage shot = m_desktop->grab(window);
        const QColor line(0xff, 0xd0, 0x40);
        const QColor bar(0x20, 0x20, 0x20);
        for (int y = std::max(0, shot.height() - 120); y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) != line)
                    continue;
                // The line's top row: the rest of that row is the bar's own colour to its ends.
                int left = x;
                while (left > 0 && shot.pixelColor(left - 1, y) == bar)
                    --left;
                int right = x;
                while (right + 1 < shot.width() && shot.pixelColor(right + 1, y) == bar)
                    ++right;
                if (right <= left)
                    return -1;
                return length * (x - left) / (right - left);
            }
        }
        return -1;
    }

private slots:
    void initTestCase() {
        m_desktop = std::make_unique<Desktop>();
        // Every Chinese character the scenarios type.
        m_desktop->prepareKeyboard("访谈录音会议你好世界第二行。两段电视数字问记者：，");
    }
    void cleanupTestCase() { m_desktop.reset(); }

    void cleanup() {
        if (QTest::currentTestFailed()) {
            const QString shots = qEnvironmentVariable("TAVRILO_SCREENSHOTS", QDir::tempPath());
            QDir().mkpath(shots);
            m_desktop->screenshot(shots + "/" + QTest::currentTestFunction() + ".png");
        }
        m_program.reset();
    }

    void startWithoutSettingsFile() {
        Program& program = start(/*withSettings=*/false);
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY2(!box.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(box, "Return");
        QVERIFY(program.ends());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.files(), QStringList{"tavrilo"}); // nothing written
    }

    void typicalUse() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("访谈 录音.mp3");
        QVERIFY(makeRecording(recording, 20));
        const QString folder = recordings.filePath("访谈 录音");
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());

        openRecording(window, recording);
        QTRY_VERIFY(QFileInfo(folder).isDir());

        // Type Chinese and ASCII; Space plays and leaves the text as it was, a selection too.
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "你好世界abc");
        m_desktop->key(window, "shift+Left shift+Left shift+Left");
        const QImage clockBefore = positionClock(window);
        m_desktop->key(window, "space");
        QTRY_VERIFY_WITH_TIMEOUT(positionClock(window) != clockBefore, 5000);
        m_desktop->key(window, "End");
        m_desktop->key(window, "Return");
        m_desktop->type(window, "第二行");
        m_desktop->key(window, "F8");
        m_desktop->key(window, "F9");

        const QString first = save(window, folder);
        QVERIFY(!first.isEmpty());
        QVERIFY(QRegularExpression("^\\d{14}\\.txt$").match(QFileInfo(first).fileName()).hasMatch());
        const QByteArray bytes = fileBytes(first);
        const QString text = QStringDecoder("GB18030").decode(bytes);
        QVERIFY2(QRegularExpression("^你好世界abc\r\n第二行-\\d\\d:\\d\\d:\\d\\d-$").match(text).hasMatch(),
                 qPrintable(text));
        QCOMPARE(bytes, QStringEncoder("GB18030").encode(text));
        // The picture at the top of the README: the window with a recording and Chinese text.
        const QString shots = qEnvironmentVariable("TAVRILO_SCREENSHOTS", QDir::tempPath());
        QDir().mkpath(shots);
        m_desktop->grab(window).save(shots + "/main-window.png");

        // A second save in another second adds a second transcript.
        QTest::qWait(1100);
        m_desktop->type(window, "。");
        const QString second = save(window, folder);
        QVERIFY(!second.isEmpty());
        QVERIFY(second > first);
        QCOMPARE(fileBytes(second), bytes + QStringEncoder("GB18030").encode(QStringLiteral("。")));

        // Closing: No keeps it open; Yes ends it and writes nothing more.
        answerCloseConfirmation(window, "n");
        QVERIFY(program.running());
        answerCloseConfirmation(window, "y");
        QVERIFY(program.ends());
        QCOMPARE(transcripts(folder).size(), 2);
    }

    void stepDurationsApplyWithoutRestart() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("会议.wav");
        QVERIFY(makeRecording(recording, 20));
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);

        // 设置 → 前进后退步进时长: the back step becomes 10 seconds.
        m_desktop->clickAt(window, 65, 10);
        m_desktop->clickAt(window, 95, 35);
        const QString dialog = m_desktop->waitForWindow("时长设置");
        QVERIFY(!dialog.isEmpty());
        m_desktop->key(dialog, "ctrl+a");
        m_desktop->type(dialog, "10");
        m_desktop->key(dialog, "Tab");   // to the save button
        m_desktop->key(dialog, "space"); // press it
        const QString notice = m_desktop->waitForWindow("Tavrilo");
        QVERIFY(!notice.isEmpty());
        m_desktop->key(notice, "Return");
        QVERIFY(m_desktop->waitUntilGone("时长设置"));
        QVERIFY(fileBytes(program.folder() + "/Time.ini").contains("shijian2=10\r\n"));

        // Go to 00:00:12 with the time field, then F9 in the text: about 2 s, not 9.
        const QImage shot = m_desktop->grab(window);
        const int groupLeft = shot.width() - 2 - 154 - 121; // 用时间定位语音
        const int stripTop = shot.height() - 112;
        m_desktop->clickAt(window, groupLeft + 40, stripTop + 29);
        m_desktop->key(window, "ctrl+a");
        m_desktop->type(window, "00:00:12");
        m_desktop->clickAt(window, groupLeft + 99, stripTop + 31); // 确定
        m_desktop->clickAt(window, 400, 300);
        m_desktop->key(window, "F9");
        QTest::qWait(1500); // the clock shows the new place at its next tick
        m_desktop->key(window, "F8");
        const QString saved = save(window, recordings.filePath("会议"));
        QVERIFY(!saved.isEmpty());
        const QString text = QStringDecoder("GB18030").decode(fileBytes(saved));
        const QRegularExpressionMatch mark = QRegularExpression("-00:00:(\\d\\d)-$").match(text);
        QVERIFY2(mark.hasMatch(), qPrintable(text));
        QVERIFY2(mark.captured(1).toInt() <= 6, qPrintable(text));
    }

    void closeAsksFirst() {
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());

        // No: everything stays.
        m_desktop->key(window, "alt+F4");
        QString box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, "Escape"); // Escape does not leave it
        QVERIFY(!m_desktop->waitForWindow("提示", 1000).isEmpty());
        m_desktop->key(box, "n");
        QVERIFY(m_desktop->waitUntilGone("提示"));
        QVERIFY(program.running());
        QVERIFY(!m_desktop->waitForWindow(kMainWindow, 1000).isEmpty());

        // Yes: the program ends and writes nothing.
        m_desktop->key(window, "alt+F4");
        box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, "y");
        QVERIFY(program.ends());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.files(), (QStringList{"Time.ini", "tavrilo"}));
    }

    // Nothing typed is lost: kill -9 loses at most the last second.
    void aKilledRunsTextComesBack() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("访谈.wav");
        QVERIFY(makeRecording(recording, 20));
        QTemporaryDir home;
        Program& program = start(true, home.path());
        QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "你好世界abc");
        m_desktop->key(window, "Return");
        m_desktop->type(window, "第二行。");
        m_desktop->key(window, "space"); // plays
        // The typist goes back to the start of the line, while the recording plays on.
        m_desktop->key(window, "Home");
        const QDir journals(home.filePath("Tavrilo/journal"), "*.journal");
        const auto placeKept = [&] {
            const QStringList runs = journals.entryList();
            const JournalState state =
                runs.size() == 1 ? readJournalFile(journals.filePath(runs.first())) : JournalState{};
            return state.place && state.place->caret == 8 && state.place->position > 0;
        };
        QVERIFY(QTest::qWaitFor(placeKept, 10000));
        program.killHard();
        const QStringList killedRuns = journals.entryList();
        QCOMPARE(killedRuns.size(), 1);

        startAgain(home.path());
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY2(!box.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(box, "y");
        QVERIFY(m_desktop->waitUntilGone("提示"));
        window = m_desktop->waitForWindow(kMainWindow);
        // The restore ends by removing the killed run's journal, once its recording has opened.
        QVERIFY(QTest::qWaitFor([&] { return !journals.exists(killedRuns.first()); }, 10000));
        // Ctrl+J goes where the killed run stood: what is typed next lands there.
        m_desktop->key(window, "ctrl+j");
        m_desktop->type(window, "Q");
        // The recording is open again: a save writes the recovered text exactly.
        const QString saved = save(window, recordings.filePath("访谈"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(QStringDecoder("GB18030").decode(fileBytes(saved)),
                 QStringLiteral("你好世界abc\r\nQ第二行。"));
    }

    void aSavedRunThatIsKilledAsksNothing() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("会议.wav");
        QVERIFY(makeRecording(recording, 5));
        QTemporaryDir home;
        Program& program = start(true, home.path());
        const QString window = m_desktop->waitForWindow(kMainWindow);
        openRecording(window, recording);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "世界abc");
        QVERIFY(!save(window, recordings.filePath("会议")).isEmpty());
        QTest::qWait(1500);
        program.killHard();

        startAgain(home.path());
        QVERIFY(!m_desktop->waitForWindow(kMainWindow).isEmpty());
        QVERIFY(m_desktop->waitForWindow("提示", 3000).isEmpty());
    }

    // Pipes, links to pipes and to an endless device, named as journals and as a lock, and a
    // crashed run's journal whose lock names another machine: the program starts and answers,
    // and offers the crashed text.
    void aStartWithSpecialFilesInTheJournalFolder() {
        QTemporaryDir home;
        const QString folder = home.filePath("Tavrilo/journal");
        QVERIFY(QDir().mkpath(folder));
        const auto fifo = [&](const QString& name) {
            QCOMPARE(::mkfifo(QFile::encodeName(folder + "/" + name).constData(), 0600), 0);
        };
        fifo("pipe.journal");
        fifo("target");
        QVERIFY(QFile::link(folder + "/target", folder + "/link-to-pipe.journal"));
        QVERIFY(QFile::link("/dev/zero", folder + "/zero.journal"));
        const auto journal = [&](const QString& name, const QString& text) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kJournalMagic.toByteArray() +
                       editRecord(QDateTime::currentMSecsSinceEpoch(), 0, 0, text));
        };
        journal("held-by-a-pipe.journal", "pipe lock");
        fifo("held-by-a-pipe.journal.lock");
        journal("elsewhere.journal", "crashed elsewhere");
        QFile lock(folder + "/elsewhere.journal.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4242\ntavrilo\nanother-machine\n");
        lock.close();

        start(true, home.path());
        QVERIFY(!m_desktop->waitForWindow(kMainWindow).isEmpty());
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY2(!box.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(box, "n");
        QVERIFY(m_desktop->waitUntilGone("提示"));
        const QString window = m_desktop->waitForWindow(kMainWindow);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "abc");
        QTRY_VERIFY_WITH_TIMEOUT(journaledTexts(home.path()).contains("abc"), 10000);
        QVERIFY(QFileInfo(folder + "/zero.journal").isSymLink());
    }

    // An interview's turns typed with the time-savers' keys through real X input: speaker labels
    // at Ctrl+1 and Ctrl+2, the other speaker at F7, an unclear mark at F6; the save holds them.
    void theTimeSaversTypeAnInterview() {
        QTemporaryDir recordings;
        const QString window = startTypingInto(recordings.filePath("interview.wav"), 10);
        QVERIFY(!window.isEmpty());
        m_desktop->type(window, "hello");
        m_desktop->key(window, "ctrl+1");
        m_desktop->type(window, "abc");
        m_desktop->key(window, "ctrl+2");
        m_desktop->type(window, "def");
        m_desktop->key(window, "F7");
        m_desktop->key(window, "F6");
        const QString saved = save(window, recordings.filePath("interview"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(QStringDecoder("GB18030").decode(fileBytes(saved)),
                 QStringLiteral("hello\r\n问：abc\r\n答：def\r\n问：[听不清 00:00:00]"));
    }

    // Ctrl+H: a speaker renamed throughout with 全部替换 in the find window, typed as a typist
    // types; one Ctrl+Z in the text takes the whole replace back.
    void aSpeakerIsRenamedThroughout() {
        QTemporaryDir recordings;
        const QString window = startTypingInto(recordings.filePath("interview.wav"), 10);
        QVERIFY(!window.isEmpty());
        m_desktop->key(window, "ctrl+1");
        m_desktop->type(window, "abc");
        m_desktop->key(window, "F8");
        m_desktop->key(window, "ctrl+1");
        m_desktop->type(window, "def");
        m_desktop->key(window, "ctrl+h");
        const QString dialog = m_desktop->waitForWindow("查找和替换");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->type(dialog, "问：");
        m_desktop->key(dialog, "Tab"); // to 替换为
        m_desktop->type(dialog, "记者：");
        m_desktop->key(dialog, "alt+a"); // 全部替换
        m_desktop->key(dialog, "Escape");
        QVERIFY(m_desktop->waitUntilGone("查找和替换"));
        const QString saved = save(window, recordings.filePath("interview"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(transcriptText(saved), QStringLiteral("记者：abc-00:00:00-\r\n记者：def"));
        m_desktop->key(window, "ctrl+z");
        const QString undone = save(window, recordings.filePath("interview"));
        QVERIFY(!undone.isEmpty());
        QCOMPARE(transcriptText(undone), QStringLiteral("问：abc-00:00:00-\r\n问：def"));
    }

    // A double-click on a time mark plays from there; the toggle key pauses, and what is typed
    // next goes in after the mark instead of replacing its time.
    void aDoubleClickedMarkStaysWhenTypingOn() {
        QTemporaryDir recordings;
        const QString window = startTypingInto(recordings.filePath("interview.wav"), 10);
        QVERIFY(!window.isEmpty());
        m_desktop->key(window, "F8");
        m_desktop->type(window, "abc");
        // On the time of the mark at the start of the first line.
        m_desktop->clickAt(window, 60, 70, 1, 2);
        m_desktop->key(window, "space");
        m_desktop->type(window, "xyz");
        const QString saved = save(window, recordings.filePath("interview"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(transcriptText(saved), QStringLiteral("-00:00:00-xyzabc"));
    }

    // Another recording opened over a saved text starts from its own transcripts; over an unsaved
    // text the typist is asked first: No changes nothing, Yes sets the text aside where
    // 恢复未保存的文稿 finds it.
    void anotherRecordingStartsFromItsOwnText() {
        QTemporaryDir recordings;
        const QString first = recordings.filePath("会议.wav");
        const QString second = recordings.filePath("访谈.wav");
        QVERIFY(makeRecording(first, 5));
        QVERIFY(makeRecording(second, 5));
        QTemporaryDir home;
        start(true, home.path());
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, first);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "abc");
        QVERIFY(!save(window, recordings.filePath("会议")).isEmpty());

        // Saved: the second recording has no transcript yet, and its text starts empty.
        openRecording(window, second);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "def");
        const QString own = save(window, recordings.filePath("访谈"));
        QVERIFY(!own.isEmpty());
        QCOMPARE(transcriptText(own), QStringLiteral("def"));

        // Unsaved: No keeps the recording and the text.
        m_desktop->type(window, "ghi");
        chooseRecording(window, first);
        answerUnsavedQuestion("n");
        QVERIFY(m_desktop->waitForWindow("Tavrilo", 1000).isEmpty());
        // Yes: the first recording's newest transcript; the unsaved text is kept aside.
        chooseRecording(window, first);
        answerUnsavedQuestion("y");
        QVERIFY(answerNotice() > 0);
        m_desktop->clickAt(window, 400, 300);
        const QString reopened = save(window, recordings.filePath("会议"));
        QVERIFY(!reopened.isEmpty());
        QCOMPARE(transcriptText(reopened), QStringLiteral("abc"));
        QCOMPARE(transcripts(recordings.filePath("访谈")).size(), 1);
        QTRY_VERIFY(journaledTexts(home.path()).contains(QStringLiteral("defghi")));
    }

    // The global keys steer playback while another program has the focus, and the time mark
    // arrives on the clipboard there; a key moved in the window leaves its old key idle.
    void globalKeysSteerPlaybackFromAnotherProgram() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("访谈.wav");
        QVERIFY(makeRecording(recording, 10));
        start(true, {}, {},
              QByteArray(QStringEncoder("GB18030").encode(
                  QStringLiteral("[全局按键]\r\nqiyong=1\r\n[按键]\r\nbiaoshijian=F4\r\n"))));
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);

        QProcess other;
        other.start("xmessage", {"-title", "word", "another program"});
        const QString otherWindow = m_desktop->waitForWindow("word");
        QVERIFY(!otherWindow.isEmpty());
        m_desktop->xdotool({"windowactivate", "--sync", otherWindow});
        QTRY_COMPARE(m_desktop->xdotool({"getactivewindow"}), otherWindow);
        m_desktop->xdotool({"key", "ctrl+F11"}); // plays
        QTest::qWait(3000);
        m_desktop->xdotool({"key", "ctrl+F11"}); // pauses near 3 s
        QTest::qWait(1500);                      // the clock shows it at its next tick
        m_desktop->xdotool({"key", "ctrl+F8"});
        QTRY_VERIFY(
            QRegularExpression("^-00:00:0[2-4]-$").match(QString::fromUtf8(clipboardText())).hasMatch());
        QCOMPARE(m_desktop->xdotool({"getactivewindow"}), otherWindow);
        other.kill();
        other.waitForFinished();

        m_desktop->xdotool({"windowactivate", "--sync", window});
        m_desktop->clickAt(window, 400, 300);
        m_desktop->key(window, "F8");
        m_desktop->key(window, "F4");
        const QString saved = save(window, recordings.filePath("访谈"));
        QVERIFY(!saved.isEmpty());
        const QString text = QStringDecoder("GB18030").decode(fileBytes(saved));
        QVERIFY2(QRegularExpression("^-00:00:0[2-4]-$").match(text).hasMatch(), qPrintable(text));
    }

    void theListeningAidsAreTriedWhilePlaying() {
        QTemporaryDir recordings;
        const QString window = startTypingInto(recordings.filePath("录音.wav"), 20);
        QVERIFY(!window.isEmpty());
        Program& program = *m_program;
        m_desktop->key(window, "space"); // plays

        m_desktop->clickAt(window, 65, 10); // 设置, its fourth item
        for (int i = 0; i < 4; ++i)
            m_desktop->key(window, "Down");
        m_desktop->key(window, "Return");
        const QString aids = m_desktop->waitForWindow("听音增强");
        QVERIFY2(!aids.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        // +6 dB, the voice filter, only the left side: each heard and stored as it is chosen.
        // (Space plays there: the box is ticked by its own key.)
        m_desktop->key(aids, "Down");
        m_desktop->key(aids, "alt+v");
        m_desktop->key(aids, "Tab");
        m_desktop->key(aids, "Tab");
        m_desktop->key(aids, "Down");
        const QString settings = program.folder() + "/Time.ini";
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QByteArray stored = fileBytes(settings);
                return stored.contains("zengyi=6\r\n") && stored.contains("lvbo=1\r\n") &&
                       stored.contains("shengdao=left\r\n");
            },
            5000));
        // The keys work from the aids' window: an unclear mark at the playing time.
        QTest::qWait(3000);
        m_desktop->key(aids, "F6");
        m_desktop->key(aids, "Escape");
        QVERIFY(m_desktop->waitUntilGone("听音增强"));
        // The recording played on through every change: no failure was told.
        QVERIFY(m_desktop->windowNamed("Tavrilo").isEmpty());
        const QString saved = save(window, recordings.filePath("录音"));
        QVERIFY(!saved.isEmpty());
        const QString text = QStringDecoder("GB18030").decode(fileBytes(saved));
        QVERIFY2(QRegularExpression("^\\[听不清 00:00:0[1-9]\\]$").match(text).hasMatch(), qPrintable(text));
    }

    void aTextClosedUnsavedIsInTheList() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("会议.wav");
        QVERIFY(makeRecording(recording, 5));
        QTemporaryDir home;
        start(true, home.path());
        QString window = m_desktop->waitForWindow(kMainWindow);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "世界abc");
        answerCloseConfirmation(window, "y");
        QVERIFY(m_program->ends());

        startAgain(home.path());
        window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(m_desktop->waitForWindow("提示", 3000).isEmpty());
        openRecording(window, recording);
        // 更多功能, its fifth item from the end (before 导出字幕, 格式检查, 导出文稿 and 语音识别草稿).
        m_desktop->clickAt(window, 115, 10);
        for (int i = 0; i < 5; ++i)
            m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("恢复未保存的文稿");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(dialog, "Return"); // 恢复 the newest
        QVERIFY(m_desktop->waitUntilGone("恢复未保存的文稿"));
        const QString saved = save(window, recordings.filePath("会议"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(QStringDecoder("GB18030").decode(fileBytes(saved)), QStringLiteral("世界abc"));
    }

    // Subtitles from the time marks through the menu and the export's dialog.
    void subtitlesAreExported() {
        QTemporaryDir recordings;
        const QString window = startWithAMarkedLine(recordings);
        // 更多功能, its fourth item from the end; the suggested name is taken as it is. The cue
        // lasts to the recording's end (speech and 5 s of silence).
        m_desktop->clickAt(window, 115, 10);
        for (int i = 0; i < 4; ++i)
            m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("导出字幕");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(dialog, "Return");
        const QString exported = recordings.filePath("会议.srt");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(exported).isFile(), 5000);
        const QByteArray bytes = fileBytes(exported);
        QVERIFY2(QRegularExpression("^1\r\n00:00:00,000 --> 00:00:\\d\\d,\\d{3}\r\n你好\r\n\r\n$")
                     .match(QString::fromUtf8(bytes))
                     .hasMatch(),
                 bytes.toPercentEncoding().constData());
    }

    // 更多功能 → 导出文稿 through the menu, its dialog and the save dialog: a Word file beside the
    // recording, named after it, holding the typed text.
    void aTranscriptIsDelivered() {
        QTemporaryDir recordings;
        const QString window = startWithAMarkedLine(recordings);
        // 更多功能, its last item but one.
        m_desktop->clickAt(window, 115, 10);
        m_desktop->key(window, "Up");
        m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("导出文稿");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        // 保留时间标记 is on at first: Tab to it would depend on the layout, so the marks stay.
        m_desktop->key(dialog, "Return");
        const QString save = m_desktop->waitForWindow("保存导出的文稿");
        QVERIFY2(!save.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(save, "Return");
        const QString delivered = recordings.filePath("会议.docx");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(delivered).isFile(), 10000);
        QProcess unzip;
        unzip.start("unzip", {"-p", delivered, "word/document.xml"});
        QVERIFY(unzip.waitForFinished(10000));
        const QString document = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(document.contains(QStringLiteral("你好")), qPrintable(document.left(2000)));
        QVERIFY(document.contains(QStringLiteral("会议")));
    }

    // 更多功能 → 格式检查: Enter on the first finding selects it in the text, where the right
    // character is typed over it; 修正 puts the rest right, and one Ctrl+Z takes that back.
    void aTranscriptIsCheckedAndPutRight() {
        QTemporaryDir recordings;
        const QString window = startWithAMarkedLine(recordings);
        m_desktop->type(window, ",世界");
        m_desktop->key(window, "F1"); // the blank that Space, the toggle key, does not type
        m_desktop->type(window, "你好");
        // 更多功能, its third item from the end.
        m_desktop->clickAt(window, 115, 10);
        for (int i = 0; i < 3; ++i)
            m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString checks = m_desktop->waitForWindow("格式检查");
        QVERIFY2(!checks.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        // The half-width comma, the first finding.
        m_desktop->key(checks, "Return");
        QTest::qWait(300);
        m_desktop->type(window, "，");
        // 修正: the blank between two Chinese characters.
        m_desktop->key(checks, "alt+x");
        QTest::qWait(300);
        const QString folder = recordings.filePath("会议");
        const QString fixed = save(window, folder);
        QVERIFY(!fixed.isEmpty());
        QString text = QStringDecoder("GB18030").decode(fileBytes(fixed));
        QVERIFY2(QRegularExpression("^abc-\\d\\d:\\d\\d:\\d\\d-你好，世界你好$").match(text).hasMatch(),
                 qPrintable(text));
        m_desktop->key(window, "ctrl+z");
        QTest::qWait(1100); // the next save in another second
        const QString undone = save(window, folder);
        QVERIFY(!undone.isEmpty());
        text = QStringDecoder("GB18030").decode(fileBytes(undone));
        QVERIFY2(QRegularExpression("^abc-\\d\\d:\\d\\d:\\d\\d-你好，世界 你好$").match(text).hasMatch(),
                 qPrintable(text));
    }

    // 更多功能 → 语音识别草稿 with the tiny digit model of tests/data in a folder kept in the
    // settings: Return starts the recognition of the open recording, and the draft, one time-marked
    // paragraph an utterance, goes into the text area while the window stays open; it is saved as
    // typed text is.
    void aRecordingIsRecognisedIntoADraft() {
#ifndef TAVRILO_E2E_RECOGNITION
        QSKIP("this build has no speech recognition (sherpa-onnx's libraries were not found)");
#endif
        QTemporaryDir recordings;
        const QString model = recordings.filePath("数字 模型");
        QVERIFY(QDir().mkpath(model));
        for (const QString name : {"model.onnx", "tokens.txt"})
            QVERIFY(
                QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + name, model + "/" + name));
        const QStringList digits{"三五七", "一二", "九零八四"};
        QStringList parts;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const QString spoken = recordings.filePath(QStringLiteral("u%1.wav").arg(i));
            const QString padded = recordings.filePath(QStringLiteral("p%1.wav").arg(i));
            QCOMPARE(QProcess::execute("espeak-ng", {"-v", "cmn", "-w", spoken, digits[i]}), 0);
            QCOMPARE(QProcess::execute("sox", {spoken, "-r", "44100", padded, "pad", "1.5", "0"}), 0);
            parts << padded;
        }
        const QString recording = recordings.filePath("数字 录音.wav");
        QCOMPARE(QProcess::execute("sox", parts + QStringList{recording, "pad", "0", "1"}), 0);
        start(true, {}, {},
              QByteArray(QStringEncoder("GB18030").encode(
                  QStringLiteral("[识别]\r\nmoxing=%1\r\nxiancheng=1\r\n").arg(model))));
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);
        // 更多功能, its last item.
        m_desktop->clickAt(window, 115, 10);
        m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("语音识别草稿");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(dialog, "Return"); // 开始识别
        QTest::qWait(500);
        m_desktop->key(dialog, "Escape"); // 关闭: the recognition goes on without the dialog
        QVERIFY2(m_desktop->waitUntilGone("语音识别草稿"), qPrintable(m_desktop->windowNames().join(", ")));
        // Saved until the draft is in (a save in the same second takes the next second's name):
        // the transcript holds its three paragraphs.
        const QString folder = recordings.filePath("数字 录音");
        static const QRegularExpression draft(
            QStringLiteral("^-00:00:0\\d-三五七\r\n-00:00:0\\d-一二\r\n-00:00:\\d\\d-九零八四$"));
        QString text;
        for (int tries = 0; tries < 60 && !draft.match(text).hasMatch(); ++tries) {
            QTest::qWait(500);
            const QString saved = save(window, folder);
            QVERIFY(!saved.isEmpty());
            text = transcriptText(saved);
        }
        QVERIFY2(draft.match(text).hasMatch(), qPrintable(text));
        QVERIFY(m_program->running());

        // A word in the middle, Ctrl+clicked on its right half (一, the second line's first: the
        // text stands at its first size from the area's top left): the caret goes after it, playback
        // to when 一 was said; paused there, F8 writes where the clock stands, between that line's
        // mark and the next one's.
        m_desktop->xdotool({"windowactivate", "--sync", window});
        m_desktop->xdotool({"mousemove", "--window", window, "163", "117"}); // its right half
        m_desktop->xdotool({"keydown", "ctrl"});
        m_desktop->xdotool({"click", "1"});
        m_desktop->xdotool({"keyup", "ctrl"});
        QTest::qWait(300);
        m_desktop->key(window, "space"); // pauses there
        QTest::qWait(1500);              // the clock shows it at its next tick
        m_desktop->key(window, "F8");
        const QString marked = save(window, folder);
        QVERIFY(!marked.isEmpty());
        const QString withMark = transcriptText(marked);
        const QStringList lines = withMark.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        static const QRegularExpression heard(QStringLiteral("^-00:00:(\\d\\d)-一-00:00:(\\d\\d)-二$"));
        const auto found = heard.match(lines[1]);
        QVERIFY2(found.hasMatch(), qPrintable(lines.join(QStringLiteral(" / "))));
        const int next = lines[2].mid(7, 2).toInt();
        QVERIFY2(found.captured(2).toInt() >= found.captured(1).toInt() && found.captured(2).toInt() < next,
                 qPrintable(lines.join(QStringLiteral(" / "))));
    }

    // A first install through the dialog: an archive of the project's stand-in models (the digit
    // recogniser, the punctuation model, the speaker segmentation and embedding models), packed
    // as a published one is, goes in through 安装模型…, each model of it chosen by itself; 开始识别
    // then writes a draft of two voices taking turns with the typist's speaker phrases and the
    // punctuation model's marks.
    void installedModelsDraftSpeakersAndPunctuation() {
#ifndef TAVRILO_E2E_RECOGNITION
        QSKIP("this build has no speech recognition (sherpa-onnx's libraries were not found)");
#endif
        QTemporaryDir recordings;
        const QString data = QStringLiteral(TAVRILO_TEST_DATA_DIR);
        const QString kit = recordings.filePath("kit");
        const QList<QPair<QString, QString>> modelFiles{
            {"recognition-digits/model.onnx", "digits/model.onnx"},
            {"recognition-digits/tokens.txt", "digits/tokens.txt"},
            {"recognition-punctuation/model.onnx", "punctuation/model.onnx"},
            {"recognition-speakers/segmentation/model.onnx", "segmentation/model.onnx"},
            {"recognition-speakers/embedding/model.onnx", "embedding/model.onnx"}};
        for (const auto& [from, to] : modelFiles) {
            QVERIFY(QDir().mkpath(QFileInfo(kit + "/" + to).path()));
            QVERIFY(QFile::copy(data + "/" + from, kit + "/" + to));
        }
        const QString archive = recordings.filePath("sherpa-onnx 数字.tar.bz2");
        QCOMPARE(QProcess::execute("tar", {"-cjf", archive, "-C", recordings.path(), "kit"}), 0);

        // The low voice and the high one by turns (as the speaker models' own test has them): the
        // stand-in puts 。 after 五, ， after 二, ？ after 九, 、 after 八, and the library ends each
        // paragraph with 。.
        struct Turn {
            QString digits;
            int pitch;
            QString punctuated;
        };
        const QList<Turn> turns{{"三五七九二", 20, "三五。七九？二。"},
                                {"一二四六八", 90, "一二，四六八。"},
                                {"九八七六", 20, "九？八、七六。"},
                                {"零三五七一", 90, "零三五。七一。"},
                                {"二四六", 20, "二，四六。"}};
        QStringList parts;
        for (qsizetype i = 0; i < turns.size(); ++i) {
            const QString spoken = recordings.filePath(QStringLiteral("t%1.wav").arg(i));
            const QString padded = recordings.filePath(QStringLiteral("p%1.wav").arg(i));
            QCOMPARE(QProcess::execute("espeak-ng", {"-v", "cmn", "-p", QString::number(turns[i].pitch), "-w",
                                                     spoken, turns[i].digits}),
                     0);
            QCOMPARE(QProcess::execute(
                         "sox", {spoken, "-r", "16000", "-c", "1", "-b", "16", padded, "pad", "0.8", "0"}),
                     0);
            parts << padded;
        }
        const QString recording = recordings.filePath("访谈 录音.wav");
        QCOMPARE(QProcess::execute("sox", parts + QStringList{recording, "pad", "0", "1"}), 0);

        start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);
        // 更多功能, its last item.
        m_desktop->clickAt(window, 115, 10);
        m_desktop->key(window, "Up");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("语音识别草稿");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        QTest::qWait(500); // drawn
        const QImage empty = m_desktop->grab(dialog);
        const QRect list = emptyListArea(empty);
        QVERIFY(list.width() > 100 && list.height() > 40);
        QCOMPARE(linesShown(empty, list), 0);
        // 安装模型…, the first of the buttons at the right of the list, level with its header.
        m_desktop->clickAt(dialog, (list.right() + empty.width()) / 2, list.top() - 8);
        const QString chooser = m_desktop->waitForWindow("选择下载的模型压缩包");
        QVERIFY2(!chooser.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->type(chooser, archive);
        m_desktop->key(chooser, "Return");
        QVERIFY(m_desktop->waitUntilGone("选择下载的模型压缩包"));
        // Installed into the program's own models folder, one folder each, and listed.
        const QString models = m_program->dataHome() + "/Tavrilo/models";
        const QStringList installed{"digits", "embedding", "punctuation", "segmentation"};
        QTRY_COMPARE_WITH_TIMEOUT(QDir(models).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                                  installed, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(linesShown(m_desktop->grab(dialog), list), int(installed.size()), 10000);

        // The list takes the focus, and Return is the dialog's 开始识别.
        m_desktop->clickAt(dialog, list.center().x(), list.bottom() - 4);
        m_desktop->key(dialog, "Return");
        QTest::qWait(500);
        m_desktop->key(dialog, "Escape"); // 关闭: the recognition goes on without the dialog
        QVERIFY2(m_desktop->waitUntilGone("语音识别草稿"), qPrintable(m_desktop->windowNames().join(", ")));

        // A paragraph a turn, the labels alternating from the first voice heard.
        QString pattern = QStringLiteral("^");
        for (qsizetype i = 0; i < turns.size(); ++i)
            pattern +=
                QStringLiteral("%1-00:00:\\d\\d-%2%3")
                    .arg(i == 0 ? QString() : QStringLiteral("\r\n"),
                         i % 2 == 0 ? QStringLiteral("问：") : QStringLiteral("答："), turns[i].punctuated);
        const QRegularExpression draft(pattern + "$");
        const QString folder = recordings.filePath("访谈 录音");
        QString text;
        for (int tries = 0; tries < 90 && !draft.match(text).hasMatch(); ++tries) {
            QTest::qWait(500);
            const QString saved = save(window, folder);
            QVERIFY(!saved.isEmpty());
            text = transcriptText(saved);
        }
        QVERIFY2(draft.match(text).hasMatch(), qPrintable(text));
        QVERIFY(m_program->running());
    }

    void aVideoShowsItsPicture() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("会议.mkv");
        QVERIFY(makeVideo(recording));
        Program& program = start();
        QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        // A sound recording's window has no picture; the column is the transcript list's alone.
        const auto column = [&] {
            const QImage shot = m_desktop->grab(window);
            return QRect(shot.width() - 160, 0, 160, 250);
        };
        QVERIFY(!showsColour(m_desktop->grab(window), column(), true));

        openRecording(window, recording);
        // The window is looked up again, should the window system have made it anew for the
        // picture's own native window.
        QTest::qWait(500);
        window = m_desktop->waitForWindow(kMainWindow);
        // At the top of the column beside the text, red at the start.
        QTRY_VERIFY_WITH_TIMEOUT(showsColour(m_desktop->grab(window), column(), true), 10'000);
        // Drawn by the player: this X server has no direct rendering, and software OpenGL's
        // libraries (some 60 MB) are never loaded.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray loaded = maps.readAll();
        QVERIFY2(!loaded.contains("/dri/") && !loaded.contains("libLLVM"), "an OpenGL driver is loaded");
        // The keys are the text area's again without a click, as before the window was made
        // anew: typed and saved without activating anything.
        m_desktop->xdotool({"type", "--delay", "40", "你好abc"});
        m_desktop->xdotool({"key", "ctrl+s"});
        const QString folder = recordings.filePath("会议");
        QTRY_VERIFY_WITH_TIMEOUT(transcripts(folder).size() == 1, 5000);
        QCOMPARE(QStringDecoder("GB18030").decode(fileBytes(folder + "/" + transcripts(folder).first())),
                 QStringLiteral("你好abc"));
        // The toggle key plays, and the picture turns blue.
        m_desktop->key(window, "space");
        QTRY_VERIFY_WITH_TIMEOUT(showsColour(m_desktop->grab(window), column(), false), 10'000);
        m_desktop->key(window, "space");
        // Minimised and restored: the picture is there again.
        m_desktop->xdotool({"windowminimize", "--sync", window});
        m_desktop->xdotool({"windowactivate", "--sync", window});
        QTRY_VERIFY_WITH_TIMEOUT(showsColour(m_desktop->grab(window), column(), false), 10'000);

        // A double-click gives the picture a window of its own; closing it docks it again.
        const QImage shot = m_desktop->grab(window);
        m_desktop->clickAt(window, shot.width() - 80, 100, 1, 2);
        const QString own = m_desktop->waitForWindow("视频画面");
        QVERIFY2(!own.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        const QImage alone = m_desktop->grab(own);
        QTRY_VERIFY_WITH_TIMEOUT(showsColour(m_desktop->grab(own), QRect(QPoint(0, 0), alone.size()), false),
                                 10'000);
        m_desktop->xdotool({"windowactivate", "--sync", own});
        m_desktop->key(own, "alt+F4");
        QVERIFY(m_desktop->waitUntilGone("视频画面"));
        QTRY_VERIFY_WITH_TIMEOUT(showsColour(m_desktop->grab(window), column(), false), 10'000);

        // The picture and the waveform at the top of the README.
        const QString shots = qEnvironmentVariable("TAVRILO_SCREENSHOTS", QDir::tempPath());
        QDir().mkpath(shots);
        m_desktop->grab(window).save(shots + "/video-window.png");
    }

    // A file-size limit set on the running program from outside: typing goes on, and the journal
    // catches up once the limit is lifted.
    void aFileSizeLimitIsCaughtUp() {
        QTemporaryDir home;
        Program& program = start(true, home.path());
        const QString window = m_desktop->waitForWindow(kMainWindow);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "before");
        QTRY_COMPARE(journaledTexts(home.path()), QStringList{"before"});
        const QString pid = QString::number(program.processId());
        QCOMPARE(QProcess::execute("prlimit", {"--pid", pid, "--fsize=1:unlimited"}), 0);
        m_desktop->type(window, "_while_limited_你好");
        QTest::qWait(1500);
        QCOMPARE(journaledTexts(home.path()), QStringList{"before"});
        QVERIFY(program.running());
        QCOMPARE(QProcess::execute("prlimit", {"--pid", pid, "--fsize=unlimited:unlimited"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(journaledTexts(home.path()), QStringList{"before_while_limited_你好"},
                                  10000);
    }

    void pasteFromAnotherProgram_data() {
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("2 MB") << qsizetype(2'000'000);
        QTest::newRow("10 MB") << qsizetype(10'000'000);
    }
    void pasteFromAnotherProgram() {
        QFETCH(qsizetype, bytes);
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        const QByteArray text = longText(bytes);
        ClipboardOwner owner(text);
        QTRY_VERIFY_WITH_TIMEOUT(clipboardText().size() == text.size(), 20000);

        m_desktop->clickAt(window, 400, 300);
        m_desktop->key(window, "ctrl+v");
        // The whole text arrived: copied out again, another program reads exactly it.
        m_desktop->key(window, "ctrl+a");
        m_desktop->key(window, "ctrl+c");
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText().size(), text.size(), 30000);
        QVERIFY(clipboardText() == text);
        QVERIFY(program.running());
    }

    void pasteFromAProgramThatStopsAnswering() {
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "abc");
        ClipboardOwner owner(longText(2'000'000));
        QTRY_VERIFY_WITH_TIMEOUT(!clipboardText().isEmpty(), 20000);
        owner.stopAnswering();

        // The clipboard gives up after a few seconds: the program tells the typist and goes on.
        m_desktop->key(window, "ctrl+v");
        const QString notice = m_desktop->waitForWindow("Tavrilo", 20000);
        QVERIFY(!notice.isEmpty());
        QVERIFY(program.running());
        m_desktop->key(notice, "Return");
        QVERIFY(m_desktop->waitUntilGone("Tavrilo"));
        // The text is as it was.
        m_desktop->key(window, "ctrl+a");
        m_desktop->key(window, "ctrl+c");
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QByteArray("abc"), 10000);
    }

    void windowFitsAScaledScreen() {
        // At twice the scale the 1280 x 800 screen holds 640 x 400 of the window's own pixels.
        Program& program = start(true, {}, {"QT_SCALE_FACTOR=2"});
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        QTest::qWait(500);
        QMap<QString, int> geometry;
        for (const QString& line : m_desktop->xdotool({"getwindowgeometry", "--shell", window}).split('\n'))
            geometry[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        const QString seen = QStringLiteral("%1,%2 %3x%4")
                                 .arg(geometry["X"])
                                 .arg(geometry["Y"])
                                 .arg(geometry["WIDTH"])
                                 .arg(geometry["HEIGHT"]);
        QVERIFY2(geometry["X"] >= 0 && geometry["Y"] > 0, qPrintable(seen));
        QVERIFY2(geometry["X"] + geometry["WIDTH"] <= 1280 && geometry["Y"] + geometry["HEIGHT"] <= 800,
                 qPrintable(seen));
        // The menu can be reached: 打开 opens its menu, whose first item loads a recording.
        m_desktop->clickAt(window, 40, 20);  // 打开, at twice the size
        m_desktop->clickAt(window, 100, 70); // 加载音视频
        const QString dialog = m_desktop->waitForWindow("请选择录音文件");
        QVERIFY(!dialog.isEmpty());
        m_desktop->key(dialog, "Escape");
        QVERIFY(program.running());
    }

    // 设置 → 脚踏板与自动回退: an automatic rewind of 5 s makes Space resume 5 s earlier, at once.
    void theAutomaticRewindAppliesToSpace() {
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("会议.wav");
        QVERIFY(makeRecording(recording, 30));
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);

        m_desktop->clickAt(window, 65, 10); // 设置, its second item
        m_desktop->key(window, "Down");
        m_desktop->key(window, "Down");
        m_desktop->key(window, "Return");
        const QString dialog = m_desktop->waitForWindow("脚踏板与自动回退");
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(dialog, "ctrl+a");
        m_desktop->type(dialog, "5");
        m_desktop->key(dialog, "Return"); // 确定
        QVERIFY(m_desktop->waitUntilGone("脚踏板与自动回退"));
        QVERIFY(fileBytes(program.folder() + "/Time.ini").contains("zidonghuitui=5\r\n"));

        m_desktop->clickAt(window, 400, 300);
        m_desktop->key(window, "space"); // plays
        QTest::qWait(7000);
        m_desktop->key(window, "space"); // pauses near 7 s
        QTest::qWait(1500);              // the clock shows it at its next tick
        m_desktop->key(window, "F8");
        m_desktop->key(window, "space"); // resumes 5 s earlier
        QTest::qWait(1000);
        m_desktop->key(window, "space");
        QTest::qWait(1500);
        m_desktop->key(window, "F8");
        const QString saved = save(window, recordings.filePath("会议"));
        QVERIFY(!saved.isEmpty());
        const QString text = QStringDecoder("GB18030").decode(fileBytes(saved));
        const QRegularExpressionMatch marks =
            QRegularExpression("^-00:00:(\\d\\d)--00:00:(\\d\\d)-$").match(text);
        QVERIFY2(marks.hasMatch(), qPrintable(text));
        const int paused = marks.captured(1).toInt();
        const int resumed = marks.captured(2).toInt();
        QVERIFY2(paused >= 6 && resumed <= paused - 3, qPrintable(text));
    }

    // 听打工具's type-to-pause with a rewind of 1 s: keys typed while the recording plays pause
    // it at once and keep it paused; a second after the last key it plays on, a second before
    // where it paused. The position is read off the strip's waveform bar.
    void typingPausesPlayback() {
        QTemporaryDir recordings;
        const double length = 30;
        const QString window = startTypingInto(recordings.filePath("会议.wav"), length,
                                               QStringEncoder("GB18030").encode(QStringLiteral(
                                                   "[听打]\r\nzidonghuitui=1\r\ndazizanting=1\r\n")));
        QVERIFY(!window.isEmpty());
        m_desktop->key(window, "space"); // plays
        QTRY_VERIFY_WITH_TIMEOUT(barPosition(window, length) > 4, 15000);

        // Eight keys, a quarter of a second apart: paused at the first, and all the while.
        const double before = barPosition(window, length);
        m_desktop->xdotool({"type", "--delay", "250", "abcdefgh"}, 20000);
        QElapsedTimer rest;
        rest.start();
        const double paused = barPosition(window, length);
        QVERIFY2(paused - before < 1.0, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(paused)));
        QTest::qWait(400);
        QVERIFY(std::abs(barPosition(window, length) - paused) < 0.2);

        // It plays on about a second after the last key, from a second earlier.
        double resumed = paused;
        while (rest.elapsed() < 4000 && std::abs(resumed - paused) < 0.3) {
            QTest::qWait(50);
            resumed = barPosition(window, length);
        }
        const qint64 restedMs = rest.elapsed();
        QVERIFY2(restedMs > 700 && restedMs < 2000, qPrintable(QString::number(restedMs)));
        QVERIFY2(resumed > paused - 1.5 && resumed < paused - 0.4,
                 qPrintable(QStringLiteral("%1 → %2").arg(paused).arg(resumed)));
        QTRY_VERIFY_WITH_TIMEOUT(barPosition(window, length) > paused + 0.5, 5000);

        // Nothing typed was lost meanwhile.
        const QString saved = save(window, recordings.filePath("会议"));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(transcriptText(saved), QStringLiteral("abcdefgh"));
    }

    // A recording whose sound changes its channels midway (two files joined, television sound):
    // its waveform is read while it plays, and the program goes on answering and saving.
    void aRecordingWhoseSoundChangesShape_data() {
        QTest::addColumn<SoundShape>("shape");
        QTest::addColumn<QString>("name");
        QTest::newRow("stereo MP3, then mono") << SoundShape::StereoThenMono << "两段.mp3";
        QTest::newRow("AC-3 5.1, then 2.0") << SoundShape::SurroundThenStereo << "电视.ac3";
    }
    void aRecordingWhoseSoundChangesShape() {
        QFETCH(SoundShape, shape);
        QFETCH(QString, name);
        QTemporaryDir recordings;
        const QString recording = recordings.filePath(name);
        QVERIFY(writeChangingSound(recording, shape));
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        openRecording(window, recording);
        QTest::qWait(2000); // the whole recording's waveform is read by now
        QVERIFY(program.running());
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "abc");
        const QString saved = save(window, recordings.filePath(QFileInfo(name).completeBaseName()));
        QVERIFY(!saved.isEmpty());
        QCOMPARE(fileBytes(saved), QByteArray("abc"));
        QVERIFY(program.running());
    }

    // A recording that cannot be played (random bytes named .mp3, a playlist pointing elsewhere):
    // the program goes on answering, the typed text stays, and it saves beside that recording.
    void aBadRecordingLeavesTheText_data() {
        QTest::addColumn<QByteArray>("content");
        QByteArray noise(200'000, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("a playlist") << QByteArray("#EXTM3U\nhttp://127.0.0.1:9/elsewhere.mp3\n");
    }
    void aBadRecordingLeavesTheText() {
        QFETCH(QByteArray, content);
        QTemporaryDir recordings;
        const QString recording = recordings.filePath("bad-recording.mp3");
        QFile file(recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        m_desktop->clickAt(window, 400, 300);
        m_desktop->type(window, "abc");
        openRecording(window, recording);
        m_desktop->clickAt(window, 400, 300);
        m_desktop->key(window, "ctrl+End");
        m_desktop->type(window, "def");
        // It has no transcript folder: the save says so (the texts are the window tests'), and
        // the text stays for 另存为.
        m_desktop->key(window, "ctrl+s");
        QVERIFY(answerNotice() > 0);
        QVERIFY(!QFileInfo::exists(recordings.filePath("bad-recording")));
        QVERIFY(program.running());
    }

    // Save, select all, type, save again at once: both texts are on disk, each in a file of
    // its own.
    void twoSavesInOneSecond() {
        QTemporaryDir recordings;
        const QString folder = recordings.filePath("double");
        const QString window = startTypingInto(recordings.filePath("double.mp3"), 5);
        QVERIFY(!window.isEmpty());
        Program& program = *m_program;
        m_desktop->type(window, "first");
        m_desktop->key(window, "ctrl+s");
        m_desktop->key(window, "ctrl+a");
        m_desktop->type(window, "second");
        m_desktop->key(window, "ctrl+s");
        const bool both = QTest::qWaitFor([&] { return transcripts(folder).size() == 2; }, 5000);
        const QStringList names = transcripts(folder);
        for (const QString& saved : names)
            qInfo("%s: %s", qPrintable(saved), fileBytes(folder + "/" + saved).constData());
        QVERIFY(both);
        QCOMPARE(fileBytes(folder + "/" + names.first()), QByteArray("first"));
        QCOMPARE(fileBytes(folder + "/" + names.last()), QByteArray("second"));
        QVERIFY(program.running());
    }

    // A cut-off video chosen through the menu: the player cannot open it, and the typist is told
    // so, not that it loaded; no folder is made beside it.
    void aCutOffVideoIsNotReportedAsLoaded() {
        QTemporaryDir recordings;
        const QString whole = recordings.filePath("whole.mp4");
        QVERIFY2(writeRedThenBlueVideo(whole, QSize(64, 48), 1.0, 1.0), "ffmpeg makes the video");
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString cut = recordings.filePath("cut-video.mp4");
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.read(1024));
        file.close();
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());
        m_desktop->clickAt(window, 20, 10); // 打开
        m_desktop->clickAt(window, 50, 35); // 加载音视频
        const QString dialog = m_desktop->waitForWindow("请选择录音文件");
        QVERIFY(!dialog.isEmpty());
        m_desktop->type(dialog, cut);
        m_desktop->key(dialog, "Return");
        // "加载音视频文件失败！" fits a narrow box; the success's sentence does not.
        const int failureWidth = answerNotice();
        QVERIFY2(failureWidth > 0 && failureWidth < 320, qPrintable(QString::number(failureWidth)));
        QVERIFY(!QFileInfo::exists(recordings.filePath("cut-video")));
        // The whole video is loaded, and its success box is the wider one.
        m_desktop->clickAt(window, 20, 10);
        m_desktop->clickAt(window, 50, 35);
        const QString again = m_desktop->waitForWindow("请选择录音文件");
        QVERIFY(!again.isEmpty());
        m_desktop->type(again, whole);
        m_desktop->key(again, "Return");
        const int successWidth = answerNotice();
        QVERIFY2(successWidth > failureWidth, qPrintable(QString::number(successWidth)));
        QVERIFY(QFileInfo(recordings.filePath("whole")).isDir());
        QVERIFY(program.running());
    }
};

QTEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
