// The editor's figures: first and next search and the character count over a 10 MB transcript,
// each against a plain byte scan of the same bytes; the whole search command on that text in the
// window; the latency of one typed key in a 200 KB single-paragraph text; the same keys with the
// typing flow on (type-to-pause, a mark every minute, a mark at each paragraph) while a
// recording plays; and what the note of how far the marks have come costs once the typing rests.
// Run it from a Release build, headless: QT_QPA_PLATFORM=offscreen bench/editor_bench
#include "bench_typing.h"
#include "bench_util.h"
#include "editor/text_search.h"
#include "editor/time_mark.h"
#include "editor/word_count.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "tools/time_mark_index.h"
#include "tools/unclear_marks.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSentences[] = {
    QStringLiteral("各位代表，今天我们讨论的是关于城市交通规划的几个主要问题。"),
    QStringLiteral("第一，公共交通的覆盖率还不够高，尤其是在新建的居住区。"),
    QStringLiteral("第二，停车难的问题在老城区依然突出，需要统筹考虑。"),
    QStringLiteral("刚才王主任提到的数据是2023年的，增长了百分之十二点五。"),
    QStringLiteral("这个方案我们下周再讨论，请大家会后把意见发给秘书处。"),
};

// A transcript as typists write them: paragraphs of Chinese sentences, a time mark now and then.
QString transcriptOf(qsizetype bytes, bool paragraphs) {
    QString text;
    qsizetype size = 0;
    for (int i = 0; size < bytes; ++i) {
        QString piece = kSentences[i % 5];
        if (paragraphs && i % 7 == 6)
            piece += QStringLiteral("-%1:%2:%3-\n")
                         .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        text += piece;
        size += toGb18030(piece).size();
    }
    return text;
}

// The single-paragraph text that is only Chinese: no byte below 0x80 gives the search a fixed
// point, so each match's boundary is found by walking from the start.
QString chineseOnly(qsizetype bytes) {
    QString text;
    while (text.size() * 2 < bytes)
        text += QStringLiteral("各位代表今天我们讨论的是关于城市交通规划的几个主要问题");
    return text;
}

void searchFigures(const char* title, const QByteArray& text, const QByteArray& keyword) {
    std::printf("-- %s: %.1f MB, keyword at %lld\n", title, text.size() / 1e6,
                static_cast<long long>(QByteArrayView(text).indexOf(keyword)));
    volatile qsizetype sink = 0;
    printFigures("  first occurrence, plain byte scan",
                 timeRuns(15, [&] { sink = QByteArrayView(text).indexOf(keyword); }));
    printFigures("  first occurrence, on character boundaries",
                 timeRuns(15, [&] { sink = findKeyword(text, keyword); }));
    const qsizetype middle = text.size() / 2;
    const qsizetype from = byteOffsetOf(text, textPositionOf(text, middle)); // a boundary
    printFigures("  next occurrence from the middle, plain byte scan",
                 timeRuns(15, [&] { sink = QByteArrayView(text).indexOf(keyword, from); }));
    printFigures("  next occurrence from the middle, on boundaries",
                 timeRuns(15, [&] { sink = findKeyword(text, keyword, from); }));
    (void)sink;
}

void countFigures(const QByteArray& text) {
    std::printf("-- character count: %.1f MB\n", text.size() / 1e6);
    volatile qint64 sink = 0;
    printFigures("  plain byte scan (bytes from 0x80)", timeRuns(15, [&] {
                     sink = std::count_if(text.begin(), text.end(),
                                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
                 }));
    printFigures("  character count", timeRuns(15, [&] { sink = countCharacters(text).chinese; }));
    (void)sink;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);

    const QString transcript = transcriptOf(10'000'000, true) + QStringLiteral("最后的关键字");
    const QByteArray bytes = toGb18030(transcript);
    searchFigures("transcript with paragraphs and time marks", bytes, toGb18030(QStringLiteral("关键字")));
    searchFigures("common word in that transcript", bytes, toGb18030(QStringLiteral("秘书处")));
    const QByteArray chinese = toGb18030(chineseOnly(10'000'000) + QStringLiteral("关键字"));
    searchFigures("one paragraph of Chinese only (the worst case)", chinese,
                  toGb18030(QStringLiteral("关键字")));
    countFigures(bytes);

    // The whole commands in the window, text conversion included.
    QTemporaryDir dir;
    QFile settings(dir.filePath("Time.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("[x]\r\n");
    settings.close();
    {
        TMainForm1 form(std::make_unique<FakePlayer>(), dir.filePath("tavrilo"));
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setPlainText(transcript);
        form.findChild<QLineEdit*>("Edit4")->setText(QStringLiteral("关键字"));
        std::printf("-- the commands over the 10 MB transcript in the text area\n");
        printFigures("  Label2Click (first occurrence)", timeRuns(7, [&] {
                         memo->moveCursor(QTextCursor::Start);
                         form.Label2Click();
                     }));
        printFigures("  Label4Click (next occurrence, from the start)", timeRuns(7, [&] {
                         memo->moveCursor(QTextCursor::Start);
                         form.Label4Click();
                     }));
        form.closeWithoutAsking();
    }

    // One typed key in a 200 KB paragraph: the key map, the text area's edit and layout, and the
    // repaint of what the typist sees.
    {
        TMainForm1 form(std::make_unique<FakePlayer>(), dir.filePath("tavrilo"));
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        const auto key = [&](Qt::Key code, const QString& text) {
            typeKeyOnScreen(form.windowHandle(), memo, code, text);
        };
        std::printf("-- one typed key in a single paragraph\n");
        for (const qsizetype size : {200'000, 1'000'000}) {
            memo->setPlainText(transcriptOf(size, false));
            memo->moveCursor(QTextCursor::End);
            QApplication::processEvents();
            const QByteArray name =
                QByteArray("  ") + QByteArray::number(size / 1000) + " KB: a Chinese character";
            printFigures(name.constData(), timeRuns(31, [&] { key(Qt::Key_unknown, QStringLiteral("中")); }));
            const QByteArray back = QByteArray("  ") + QByteArray::number(size / 1000) + " KB: Backspace";
            printFigures(back.constData(), timeRuns(31, [&] { key(Qt::Key_Backspace, QString()); }));
        }
        // The count of unclear marks in the player strip follows the text once the typing pauses:
        // a key waits for none of it, and the count itself is what a pause costs.
        QString marked = transcriptOf(200'000, false);
        for (qsizetype at = marked.size() - 10; at > 0; at -= 500)
            marked.insert(at, QStringLiteral("[听不清 00:01:23]"));
        memo->setPlainText(marked);
        memo->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        printFigures("  200 KB with an unclear mark every 500 characters: a Chinese character",
                     timeRuns(31, [&] { key(Qt::Key_unknown, QStringLiteral("中")); }));
        printFigures("  the same text: its unclear marks counted, once the typing pauses", timeRuns(31, [&] {
                         volatile qsizetype count =
                             countUnclearMarks(memo->document()->toRawText(), "听不清");
                         (void)count;
                     }));
        const QString large = transcriptOf(10'000'000, true) + QStringLiteral("[听不清 00:01:23]");
        printFigures("  10 MB with one unclear mark: counted", timeRuns(11, [&] {
                         volatile qsizetype count = countUnclearMarks(large, "听不清");
                         (void)count;
                     }));
        form.closeWithoutAsking();
    }

    // The same keys with the whole typing flow on while a recording plays: the first key pauses it,
    // each key after it starts the rest again, and a sentence end looks for the last mark before
    // the caret (in a paragraph without one: the whole paragraph before the caret).
    {
        QTemporaryDir flowDir;
        QFile flowSettings(flowDir.filePath("Time.ini"));
        flowSettings.open(QIODevice::WriteOnly);
        flowSettings.write(toGb18030(QStringLiteral(
            "[听打]\r\ndazizanting=1\r\nhuifuyanchi=5000\r\ndingshibiaoshi=1\r\nhuanhangbiaoshi=1\r\n")));
        flowSettings.close();
        auto owned = std::make_unique<FakePlayer>();
        FakePlayer* player = owned.get();
        TMainForm1 form(std::move(owned), flowDir.filePath("tavrilo"));
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;
        player->setUrlDirectly(flowDir.filePath("talk.wav"));
        player->setDuration(3600);
        player->position = 30; // not yet a minute: the sentence end looks, and writes nothing
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        const auto key = [&](Qt::Key code, const QString& text) {
            typeKeyOnScreen(form.windowHandle(), memo, code, text);
        };
        std::printf("-- one typed key with the typing flow on, a recording playing\n");
        for (const qsizetype size : {200'000, 1'000'000}) {
            memo->setPlainText(transcriptOf(size, false));
            memo->moveCursor(QTextCursor::End);
            QApplication::processEvents();
            player->state = MediaPlayer::Playing;
            const QByteArray kb = QByteArray("  ") + QByteArray::number(size / 1000) + " KB: ";
            printFigures((kb + "a Chinese character").constData(),
                         timeRuns(31, [&] { key(Qt::Key_unknown, QStringLiteral("中")); }));
            if (player->calls.count("pause") != 1) {
                std::printf("the first key did not pause the recording: nothing of the flow was measured\n");
                return 1;
            }
            player->calls.clear();
            printFigures((kb + "Backspace").constData(),
                         timeRuns(31, [&] { key(Qt::Key_Backspace, QString()); }));
            printFigures((kb + "a sentence end (。)").constData(),
                         timeRuns(31, [&] { key(Qt::Key_unknown, QStringLiteral("。")); }));
        }
        form.closeWithoutAsking();
    }

    // The note of how far the marks have come, once the typing rests: the greatest mark of a 10 MB
    // transcript read whole (after it is loaded), and again after one key (its paragraph alone).
    {
        std::printf("-- the latest time mark of a 10 MB transcript with paragraphs\n");
        QTextDocument document;
        document.setPlainText(transcript);
        TimeMarkIndex marks(&document);
        std::vector<double> whole;
        for (int run = 0; run < 5; ++run) {
            document.setPlainText(transcript);
            whole.push_back(timeRuns(1, [&] {
                                volatile int latest = marks.greatest().value_or(-1);
                                (void)latest;
                            }).front());
        }
        printFigures("  read whole, after loading", whole);
        QTextCursor cursor(&document);
        cursor.setPosition(document.characterCount() / 2);
        printFigures("  after one typed key", timeRuns(31, [&] {
                         cursor.insertText(QStringLiteral("中"));
                         volatile int latest = marks.greatest().value_or(-1);
                         (void)latest;
                     }));
        if (marks.greatest() != greatestTimeMark(document.toRawText())) {
            std::printf("the index disagrees with a plain scan of the text\n");
            return 1;
        }
        // What a typed sentence end looks up: the last mark before the caret.
        printFigures("  the last mark before the caret, at the end", timeRuns(31, [&] {
                         volatile int last = marks.lastBefore(document.characterCount() - 1).value_or(-1);
                         (void)last;
                     }));
        QTextDocument paragraph;
        paragraph.setPlainText(transcriptOf(1'000'000, false));
        TimeMarkIndex none(&paragraph);
        printFigures("  the same in a 1000 KB paragraph without a mark", timeRuns(31, [&] {
                         volatile int last = none.lastBefore(paragraph.characterCount() - 1).value_or(-1);
                         (void)last;
                     }));
    }
    return 0;
}
