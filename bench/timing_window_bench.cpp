// A key typed into a single timed paragraph of 200 KB and 1000 KB (a draft's times on every
// character) while a recording plays, with the words following the voice ([听打] gensui=1) and
// with following off (gensui=0), in turn, so that both see the same load. Between keys the
// window's event loop runs as between a typist's keys: the following's updates take their turns
// there, off the keys.
// Run it headless from the build folder: QT_QPA_PLATFORM=offscreen bench/timing_window_bench
#include "bench_typing.h"
#include "bench_util.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "timing/timing_commands.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm1> form;
    FakePlayer* player = nullptr;
    QPlainTextEdit* memo = nullptr;
};

bool open(Window& window, int follow) {
    QFile settings(window.dir.filePath("Time.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write(toGb18030(QStringLiteral("[听打]\r\ngensui=%1\r\n").arg(follow)));
    settings.close();
    auto owned = std::make_unique<FakePlayer>();
    window.player = owned.get();
    window.form = std::make_unique<TMainForm1>(std::move(owned), window.dir.filePath("tavrilo"));
    window.form->show();
    window.form->activateWindow();
    if (!QTest::qWaitForWindowActive(window.form.get()))
        return false;
    window.player->setUrlDirectly(window.dir.filePath("talk.wav"));
    window.player->setDuration(36000);
    window.memo = window.form->findChild<QPlainTextEdit*>("Memo1");
    window.memo->setFocus();
    return true;
}

// One paragraph of that many characters, a character every 0.1 s, the caret at its middle.
void fill(Window& window, qsizetype characters) {
    const QString sentence = QStringLiteral("各位代表今天我们讨论的是关于城市交通规划的几个主要问题");
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += sentence;
    text.truncate(characters);
    window.memo->setPlainText(text);
    std::vector<CharTime> times;
    times.reserve(size_t(characters));
    for (qsizetype i = 0; i < characters; ++i)
        times.push_back(CharTime::draft(Centis(i * 10)));
    window.form->timing().setDraftTimes(0, times);
    QTextCursor middle(window.memo->document());
    middle.setPosition(int(characters / 2));
    window.memo->setTextCursor(middle);
    // Playing where the caret is: the highlight is right there.
    window.player->state = MediaPlayer::Playing;
    window.player->position = double(characters / 2) / 10;
    QTest::qWait(300);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    Window following;
    Window still;
    if (!open(following, 1) || !open(still, 0))
        return 1;
    std::printf("-- one typed key (a Chinese character) in a timed paragraph, a recording playing\n");
    for (const qsizetype characters : {100'000, 500'000}) {
        fill(following, characters);
        fill(still, characters);
        std::vector<double> on;
        std::vector<double> off;
        for (int round = 0; round < 15; ++round) {
            for (Window* window : {&following, &still}) {
                window->form->activateWindow();
                window->memo->setFocus();
                const std::vector<double> key = timeRuns(1, [&] {
                    typeKeyOnScreen(window->form->windowHandle(), window->memo, Qt::Key_unknown,
                                    QStringLiteral("中"));
                });
                (window == &following ? on : off).push_back(key.front());
                // The event loop between keys, where the following's timer takes its turn.
                QTest::qWait(120);
            }
        }
        const QByteArray kb = QByteArray("  ") + QByteArray::number(characters * 2 / 1000) + " KB: ";
        printFigures((kb + "following the voice").constData(), on);
        printFigures((kb + "following off").constData(), off);
        if (following.memo->extraSelections().isEmpty()) {
            std::printf("nothing was following the voice: the figures compare nothing\n");
            return 1;
        }
    }
    // The journal keeps the times beside it: the window's thread only copies the text and its
    // times; the journal's thread formats them.
    std::printf("-- the times of a 10 MB timed text, kept beside the journal\n");
    fill(still, 5'000'000);
    std::function<QByteArray()> bytes;
    printFigures("  copied on the window's thread",
                 timeRuns(5, [&] { bytes = still.form->timing().timesSnapshot(); }));
    printFigures("  formatted on the journal's thread", timeRuns(5, [&] { bytes(); }));
    following.form->closeWithoutAsking();
    still.form->closeWithoutAsking();
    return 0;
}
