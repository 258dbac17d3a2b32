// Names as long as a folder takes them (255 bytes) are written by every writer that first writes
// a temporary file beside the name: the document export, the subtitle export and save-as.
#include "subtitles/subtitle_commands.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/export_file.h"
#include "transcripts/temporary_name.h"
#include "transcripts/transcript_file.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Selects which of the three writers writeWith runs; the data rows carry it as an int, and
// longNamesAreWritten casts it back.
enum class Writer { DocumentExport, SubtitleExport, SaveAs };

// Builds a name of known length from one piece: repeated("稿", 80) gives 80 characters, 240 bytes
// in UTF-8 because each of these characters takes three bytes; zero or fewer times gives an empty
// string.
QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Writes bytes at path as the writer does; the failure's text, or empty.
QString writeWith(Writer writer, const QString& path, const QByteArray& bytes) {
    // Each branch turns its writer's own way of failing into text: the document export returns it,
    // the subtitle export sends it through its notice callback, and save-as throws it.
    switch (writer) {
    case Writer::DocumentExport:
        return writeExportFile(path, bytes);
    case Writer::SubtitleExport: {
        QPlainTextEdit text;
        text.setPlainText(QString::fromUtf8(bytes));
        FakePlayer player;
        QStringList notices;
        // The subtitle writer takes its text from the text area and asks the chooser for a target,
        // which here always answers with path; any notice at all, not only a failure, makes the
        // result non-empty and fails the row.
        SubtitleCommands commands(SubtitleControls{
            &text, &player, [&](const QString& t) { notices << t; },
            [&](const QString&) { return std::optional<ChosenSubtitleFile>(ChosenSubtitleFile{path}); }});
        commands.exportSubtitles();
        return notices.join('\n');
    }
    case Writer::SaveAs:
        try {
            writeTranscriptFile(path, bytes);
        } catch (const std::exception& failure) {
            return QString::fromUtf8(failure.what());
        }
        break;
    }
    return {};
}

} // namespace

class LongNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a prefix, a name and a suffix with the temporary name expected from them, all
    // measured in UTF-8 bytes.
    void temporaryNamesKeepWithinTheLimit_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        const QString chinese80 = repeated("稿", 80) + ".docx";
        QTest::newRow("short: whole") << "."
                                      << "稿.docx"
                                      << ".0123abcd.tmp"
                                      << ".稿.docx.0123abcd.tmp";
        // 1 + 245 + 13 = 259 bytes is too long, so the name loses characters from its end:
        // dropping x, c, o and d leaves 241 bytes ending in the dot, hence the two dots, and 1 +
        // 241 + 13 = 255.
        QTest::newRow("80 Chinese characters: cut by whole characters")
            << "." << chinese80 << ".0123abcd.tmp"
            << "." + repeated("稿", 80) + "..0123abcd.tmp";
        // 255 + 7 = 262 bytes, so seven letters go and 248 + 7 = 255 remain.
        QTest::newRow("255 bytes of Latin letters")
            << "" << repeated("a", 255) << ".AbCdEf" << repeated("a", 248) + ".AbCdEf";
        // 1 + 253 + 13 = 267 bytes; once .docx is gone, 248 bytes still exceed the 241 allowed, so
        // two whole four-byte characters go, leaving 240 and a name of 254 bytes, one short of the
        // limit rather than half a character.
        QTest::newRow("characters of four bytes are not cut in half")
            << "." << repeated("𠀀", 62) + ".docx"
            << ".0123abcd.tmp"
            << "." + repeated("𠀀", 60) + ".0123abcd.tmp";
    }
    void temporaryNamesKeepWithinTheLimit() {
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        const QString temporary = temporaryFileName(prefix, name, suffix);
        QCOMPARE(temporary, expected);
        QVERIFY(temporary.toUtf8().size() <= kLongestFileName);
    }

    // Every name is at or near the limit, so only a shortened temporary name beside it fits: 240 +
    // 5, 250 + 5, 248 + 4 and 251 + 4 bytes among them.
    void longNamesAreWritten_data() {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("name");
        const QString chinese80 = repeated("稿", 80);
        QTest::newRow("document export, 80 Chinese characters + .docx (245 bytes)")
            << int(Writer::DocumentExport) << chinese80 + ".docx";
        QTest::newRow("document export, 255 bytes")
            << int(Writer::DocumentExport) << repeated("a", 250) + ".docx";
        QTest::newRow("subtitle export, 80 Chinese characters + .srt")
            << int(Writer::SubtitleExport) << chinese80 + ".srt";
        QTest::newRow("subtitle export, characters of four bytes (252 bytes)")
            << int(Writer::SubtitleExport) << repeated("𠀀", 62) + ".vtt";
        QTest::newRow("save as, 80 Chinese characters + .txt") << int(Writer::SaveAs) << chinese80 + ".txt";
        QTest::newRow("save as, 255 bytes") << int(Writer::SaveAs) << repeated("b", 251) + ".txt";
    }
    void longNamesAreWritten() {
        QFETCH(int, writer);
        QFETCH(QString, name);
        QVERIFY(name.toUtf8().size() <= kLongestFileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray bytes = "-00:00:01-好的";
        // Once new, once replacing what the first left.
        for (int round = 0; round < 2; ++round) {
            const QString failure = writeWith(Writer(writer), path, bytes);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        // The text read back is the last round's, so the replacement went through.
        QVERIFY(contentOf(path).contains("好的"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
    }
};

QTEST_MAIN(LongNamesTest)
#include "long_names_test.moc"
