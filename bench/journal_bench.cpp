// The journal's figures: one typed key with the journal on and off (a 200 KB paragraph and a
// 10 MB transcript), the bytes written to disk for 10,000 typed keys, and the time from the last
// key to the moment its record is synced to disk.
// Run it from a Release build, headless: QT_QPA_PLATFORM=offscreen bench/journal_bench
#include "bench_typing.h"
#include "bench_util.h"
#include "journal/journal_commands.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QString transcriptOf(qsizetype characters, bool paragraphs) {
    const QString sentence = QStringLiteral("各位代表，今天我们讨论的是关于城市交通规划的几个主要问题。");
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += paragraphs && i % 7 == 6 ? sentence + QLatin1Char('\n') : sentence;
    return text;
}

struct Window {
    Window(const QString& folder, const QString& journal)
        : form(std::make_unique<FakePlayer>(), folder + "/tavrilo", journal) {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            std::printf("the window did not become active\n");
        memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
    }
    // Ends the run cleanly, so that the next window on the folder has nothing to offer.
    ~Window() {
        form.journal().endRun();
        form.closeWithoutAsking();
    }
    void key(Qt::Key code, const QString& text) { typeKeyOnScreen(form.windowHandle(), memo, code, text); }

    TMainForm1 form;
    QPlainTextEdit* memo = nullptr;
};

void perKey(const char* title, const QString& text, const QString& folder, const QString& journal) {
    Window window(folder, journal);
    window.memo->setPlainText(text);
    window.memo->moveCursor(QTextCursor::End);
    // Typing as it goes on, once the journal has written the text just put in.
    QTest::qWait(1500);
    const auto typed = timeRuns(61, [&] {
        window.key(Qt::Key_unknown, QStringLiteral("中"));
        QApplication::processEvents(); // the journal's hand-over runs here when it is due
    });
    const auto erased = timeRuns(61, [&] {
        window.key(Qt::Key_Backspace, QString());
        QApplication::processEvents();
    });
    printFigures((QByteArray("  ") + title + ": a Chinese character").constData(), typed);
    printFigures((QByteArray("  ") + title + ": Backspace").constData(), erased);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    QTemporaryDir dir;
    QFile settings(dir.filePath("Time.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("[x]\r\n");
    settings.close();
    const QString journal = dir.filePath("journal");

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("-- one typed key, journal off and on\n");
    const QString paragraph = transcriptOf(100'000, false);   // 200 KB in GB18030
    const QString transcript = transcriptOf(5'000'000, true); // 10 MB in GB18030
    perKey("200 KB paragraph, journal off", paragraph, dir.path(), {});
    perKey("200 KB paragraph, journal on ", paragraph, dir.path(), journal);
    perKey("10 MB transcript, journal off", transcript, dir.path(), {});
    perKey("10 MB transcript, journal on ", transcript, dir.path(), journal);

    std::printf("-- the disk\n");
    {
        Window window(dir.path(), journal);
        JournalCommands& commands = window.form.journal();
        window.memo->setPlainText(transcriptOf(20'000, true));
        commands.flush();
        if (!QTest::qWaitFor([&] { return commands.writer()->syncs > 0; }))
            return 1;
        const qint64 before = commands.writer()->bytesWritten;
        // A fast typist: about ten keys a second, so two keys in each hand-over; every tenth
        // key takes one back.
        for (int i = 1; i <= 10'000; ++i) {
            window.key(i % 10 == 0 ? Qt::Key_Backspace : Qt::Key_unknown,
                       i % 10 == 0 ? QString() : QStringLiteral("字"));
            if (i % 2 == 0)
                commands.flush();
        }
        commands.flush();
        QTest::qWait(500);
        std::printf("  bytes written for 10,000 typed keys: %lld (%.1f per key)\n",
                    static_cast<long long>(commands.writer()->bytesWritten - before),
                    (commands.writer()->bytesWritten - before) / 10'000.0);

        std::vector<double> waits;
        for (int run = 0; run < 31; ++run) {
            const qint64 syncs = commands.writer()->syncs;
            QElapsedTimer clock;
            clock.start();
            window.key(Qt::Key_unknown, QStringLiteral("字"));
            while (commands.writer()->syncs == syncs)
                QApplication::processEvents(QEventLoop::AllEvents, 1);
            waits.push_back(clock.nsecsElapsed() / 1e6);
            QTest::qWait(300);
        }
        printFigures("  from the last key to fsync", waits);
    }
    return 0;
}
