// Find and replace over a 10 MB transcript with 100,000 matches: the search and its count (the
// matches, the marks and the matches the marks leave alone), 全部替换 through the window's
// button with the journal on, and the undo that takes it back. Each figure is the median of
// several runs: the wall time, the processor time the process took (the journal's writer
// included) and, for the window's commands, that of the window's own thread, which is what a key
// pressed meanwhile waits for on a machine with a core to spare.
// Run it headless from the build folder: QT_QPA_PLATFORM=offscreen bench/replace_bench
#include "bench_util.h"
#include "editor/find_replace_dialog.h"
#include "editor/text_replace.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// The processor time of the calling thread, in seconds: what the window's thread itself spent,
// whatever the other threads (the journal's writer) and the machine's other work took.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Wall, process and window-thread times of each run of work, in milliseconds.
struct ThreeTimes {
    RunTimes times;
    std::vector<double> thread;

    void add(const std::function<void()>& work) {
        const double before = threadSeconds();
        const RunTimes one = timeRunsWithProcessor(1, work);
        thread.push_back((threadSeconds() - before) * 1000);
        times.wall.push_back(one.wall.front());
        times.processor.push_back(one.processor.front());
    }
    void print(const char* name) const {
        printRunTimes(name, times);
        std::printf("%-48s median window's thread %9.1f ms\n", "", figuresOf(thread).median);
    }
};

constexpr qsizetype kBytes = 10'000'000;
constexpr qsizetype kMatches = 100'000;

// 100,000 paragraphs of about 100 bytes: the speakers' labels "问：" and "答：", Chinese
// sentences, a time mark, and an unclear mark in every tenth; full-width punctuation throughout.
QString transcript() {
    const QString sentences[] = {
        QStringLiteral("各位代表，今天我们讨论的是关于城市交通规划的几个主要问题。"),
        QStringLiteral("公共交通的覆盖率还不够高，尤其是在新建的居住区，请大家发言。"),
        QStringLiteral("停车难的问题在老城区依然突出，需要统筹考虑，数据是２０２３年的。"),
    };
    QString text;
    text.reserve(kBytes / 2 + kMatches * 4);
    for (qsizetype i = 0; i < kMatches; ++i) {
        const QString clock = QStringLiteral("%1:%2:%3")
                                  .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'));
        text += QStringLiteral("问：") + sentences[i % 3] + QLatin1Char('-') + clock + QLatin1Char('-') +
                QStringLiteral("答：是的，情况就是这样。");
        if (i % 10 == 0)
            text += QStringLiteral("[听不清 ") + clock + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);

    const QString text = transcript();
    const qsizetype bytes = toGb18030(text).size();
    const QString needle = QStringLiteral("问：");
    const QString replacement = QStringLiteral("记者：");
    const qsizetype found = qsizetype(matchesOf(text, needle, false).size());
    std::printf("-- a transcript of %.1f MB (GB18030), %lld matches of \"问：\"\n", bytes / 1e6,
                static_cast<long long>(found));
    if (bytes < kBytes || found != kMatches) {
        std::printf("The transcript is not what the figures are for (10 MB, 100,000 matches).\n");
        return 1;
    }

    printRunTimes("  the matches (widths alike)",
                  timeRunsWithProcessor(7, [&] { (void)matchesOf(text, needle, false); }));
    printRunTimes("  the matches of \"，\" (widths alike: folded)",
                  timeRunsWithProcessor(7, [&] { (void)matchesOf(text, u"，", false); }));
    printRunTimes("  the marks", timeRunsWithProcessor(7, [&] { (void)marksIn(text, u"听不清"); }));
    printRunTimes("  the count as the window shows it", timeRunsWithProcessor(7, [&] {
                      const auto matches = matchesOf(text, needle, false);
                      (void)replaceableMatches(matches, needle.size(), marksIn(text, u"听不清"));
                  }));

    QTemporaryDir dir;
    QFile settings(dir.filePath("Time.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("[x]\r\n");
    settings.close();
    TMainForm1 form(std::make_unique<FakePlayer>(), dir.filePath("tavrilo"), dir.filePath("data/journal"));
    form.closeWithoutAsking();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_H, Qt::ControlModifier);
    auto* window = form.findChild<FindReplaceDialog*>("FindReplaceDialog");
    if (!window) {
        std::printf("Ctrl+H opened no find window.\n");
        return 1;
    }
    window->findChild<QLineEdit*>("FindField")->setText(needle);
    window->findChild<QPlainTextEdit*>("ReplaceField")->setPlainText(replacement);
    auto* replaceAll = window->findChild<QPushButton*>("ReplaceAllButton");
    auto* strip = form.findChild<PlayerStrip*>("WindowsMediaPlayer1");

    std::printf("-- 全部替换 in the window, the journal on\n");
    ThreeTimes replacing;
    ThreeTimes undoing;
    for (int run = 0; run < 5; ++run) {
        memo->setPlainText(text);
        QTest::qWait(500); // the journal's snapshot of the new text written meanwhile
        replacing.add([&] {
            replaceAll->click();
            QCoreApplication::processEvents();
        });
        if (!strip->noteText().contains(QStringLiteral("已替换 100000 处。")) ||
            memo->document()->characterCount() - 1 != text.size() + kMatches) {
            std::printf("全部替换 did not replace the 100,000 matches: \"%s\".\n",
                        qPrintable(strip->noteText()));
            return 1;
        }
        QTest::qWait(500);
        undoing.add([&] {
            memo->undo();
            QCoreApplication::processEvents();
        });
        if (memo->document()->characterCount() - 1 != text.size()) {
            std::printf("One undo did not take 全部替换 back.\n");
            return 1;
        }
    }
    replacing.print("  全部替换 (100,000 matches)");
    undoing.print("  one undo of it");
    return 0;
}
