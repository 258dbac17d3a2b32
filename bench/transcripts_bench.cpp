// Saving, refreshing and loading transcripts: a 10 MB save against a raw write of the same bytes,
// the refresh after a save in a folder of 10,000 transcripts, and the load of a 10 MB transcript.
#include "bench_util.h"
#include "playback/player_for_transcripts.h"
#include "support/fake_player.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

namespace {

// About megabytes of GB18030 bytes: lines of Chinese with a time mark now and then.
QString transcriptOf(int megabytes) {
    const QString line =
        QStringLiteral("-00:12:34-说话人甲：我们今天讨论的是第三季度的预算安排，请大家发言。");
    // The 2 counts the CR LF that each line gets when saved, since the text itself ends lines with
    // '\n' alone.
    const qsizetype lineBytes = toGb18030(line).size() + 2;
    QString text;
    // Integer division rounds down, so transcriptOf(0) makes no lines and returns an empty string.
    const qsizetype lines = qsizetype(megabytes) * 1024 * 1024 / lineBytes;
    // Each line takes one character more for its '\n', so the loop below never grows the string.
    text.reserve(lines * (line.size() + 1));
    for (qsizetype i = 0; i < lines; ++i) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

// The three widgets are children of window and are deleted with it. commands is declared last, so
// it is destroyed first, before the widgets, clock and player it was given.
struct Bench {
    QTemporaryDir dir;
    QWidget window;
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    TranscriptList* list = new TranscriptList(&window);
    QLabel* saved = new QLabel(&window);
    QTimer clock;
    FakePlayer player;
    // The save command reads this time through controls.now. 2024-03-05 14:30:07 is the name
    // 20240305143007.txt used below, and each timed save first moves it on a second.
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7));
    std::unique_ptr<TranscriptCommands> commands;

    Bench() {
        TranscriptControls controls(
            memo, list, saved, &clock, recordingPlayerOf(&player),
            [](const QString& text) { std::printf("notice: %s\n", qPrintable(text)); });
        // Any open dialog returns an empty path at once, so nothing waits on a user.
        controls.chooseFile = [](OpenDialog) { return QString(); };
        controls.now = [this] { return now; };
        commands = std::make_unique<TranscriptCommands>(std::move(controls));
        player.setUrlDirectly(dir.filePath("talk.mp3"));
        // Saves write into the talk folder beside talk.mp3, so it must exist before the first
        // save.
        QDir().mkpath(dir.filePath("talk"));
        window.resize(800, 600);
        window.show();
    }
    QString folder() const { return dir.filePath("talk"); }
};

// The four figures split a save's cost into a plain write, an atomic write, the encoding and the
// whole command.
void saveAgainstRawWrite() {
    Bench bench;
    const QString text = transcriptOf(10);
    const QByteArray bytes = encodeTranscript(text);
    std::printf("10 MB transcript: %.1f MB of GB18030 bytes\n", bytes.size() / 1048576.0);
    const QString raw = bench.dir.filePath("raw.txt");
    printFigures("raw write of the bytes (QFile)", timeRuns(15, [&] {
                     QFile file(raw);
                     file.open(QIODevice::WriteOnly);
                     file.write(bytes);
                 }));
    printFigures("atomic write of the bytes (writeTranscriptFile)",
                 timeRuns(15, [&] { writeTranscriptFile(bench.folder() + "/20240305143007.txt", bytes); }));
    printFigures("encode text to CR LF GB18030 bytes", timeRuns(15, [&] { encodeTranscript(text); }));
    // The text is set and laid out before the clock starts, so only the save's own work is timed.
    bench.memo->setPlainText(text);
    QApplication::processEvents();
    printFigures("save command (text, encode, write, refresh)", timeRuns(15, [&] {
                     bench.now = bench.now.addSecs(1);
                     bench.commands->save();
                 }));
}

void refreshInAFullFolder() {
    Bench bench;
    // 13 characters repeated 1600 times give 20,800 characters; transcriptOf(0) adds none.
    const QString text = transcriptOf(0) + QStringLiteral("一段二十千字节左右的文稿。").repeated(1600);
    for (int i = 0; i < 10000; ++i) {
        // The names step 97 s apart from 2020-01-01 00:00, so the last (i = 9999) is 969,903 s
        // later. All 10,000 are distinct and older than bench.now.
        const QString name =
            transcriptFileName(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(qint64(i) * 97));
        QFile file(bench.folder() + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(encodeTranscript(text.left(200)));
    }
    bench.memo->setPlainText(text);
    bench.commands->save(); // the newest, equal to the text area's text
    int changes = 0;
    // Each contentsChange means the text area's text was set again, and the count is kept across
    // the refreshes and saves.
    QObject::connect(bench.memo->document(), &QTextDocument::contentsChange, [&] { ++changes; });
    printFigures("refresh after a save, 10,000 transcripts",
                 timeRuns(31, [&] { bench.commands->refresh(); }));
    std::printf("entries %d, text re-set %d times\n", bench.list->count(), changes);
    printFigures("save + refresh, 10,000 transcripts", timeRuns(15, [&] {
                     bench.now = bench.now.addSecs(1);
                     bench.commands->save();
                 }));
    std::printf("text re-set %d times\n", changes);
}

void loadLargeTranscript() {
    Bench bench;
    const QString text = transcriptOf(10);
    const QString path = bench.folder() + "/20240305143007.txt";
    writeTranscriptFile(path, encodeTranscript(text));
    printFigures("read + decode a 10 MB transcript", timeRuns(11, [&] { readTranscriptFile(path); }));
    std::vector<double> loads;
    for (int run = 0; run < 11; ++run) {
        // A short different text before each run makes every load replace the text. Processing
        // events first keeps its layout out of the timing.
        bench.memo->setPlainText(QStringLiteral("别的"));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        bench.commands->LoadTranscriptText(path);
        // Processing events here brings the layout and painting of the loaded text into the
        // figure.
        QApplication::processEvents(); // laid out and painted
        loads.push_back(clock.nsecsElapsed() / 1e6);
    }
    printFigures("load a 10 MB transcript into the text area", loads);
    // The text already equals the file here, so this times a load that changes nothing.
    printFigures("load of the same 10 MB text again (no change)",
                 timeRuns(11, [&] { bench.commands->LoadTranscriptText(path); }));
}

} // namespace

int main(int argc, char** argv) {
    // offscreen is used only when no platform was chosen, and it must be set before QApplication
    // is constructed, which picks the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each step builds its own Bench with a fresh temporary folder, so no files carry from one
    // step to the next.
    saveAgainstRawWrite();
    refreshInAFullFolder();
    loadLargeTranscript();
    return 0;
}
