// The rules of recordings and transcript files: the folder beside a recording, the file format,
// the stamp, the order of the list, and the files on disk.
#include "transcripts/dialog_folder.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_folder.h"
#include "transcripts/transcript_listing.h"

#include "support/test_files.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUtf8StringView>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// Registers PathRules as a metatype so it can serve as a QTest column type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(PathRules)

namespace {

// "乗" is 81 5C in code page 936: its second byte is the byte of "\".
const QString kTrailBackslash = QStringLiteral("乗");

} // namespace

// The pure path, name and encoding rules are checked with table rows, and the file rules in
// throwaway temporary directories; QTEST_APPLESS_MAIN runs it all without an application object.
class TranscriptsRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the premise that the trail-byte rows below depend on; if this fails, those rows no
    // longer test a 5C byte inside a character.
    void theTrailByteCharacterEndsInABackslashByte() {
        QCOMPARE(toGb18030(kTrailBackslash), QByteArray("\x81\x5C"));
    }

    void folderPath_data() {
        QTest::addColumn<PathRules>("rules");
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("folder");
        const PathRules windows = PathRules::windows();
        const PathRules linux = PathRules::posix();
        QTest::newRow("win talk.mp3") << windows << R"(D:\rec\talk.mp3)"
                                      << R"(D:\rec\talk)";
        // Only the last dot of the name counts: "a.b.wav" loses ".wav" and keeps "a.b".
        QTest::newRow("win a.b.wav") << windows << R"(D:\rec\a.b.wav)"
                                     << R"(D:\rec\a.b)";
        QTest::newRow("win no extension") << windows << R"(D:\rec\talk)"
                                          << R"(D:\rec\talk)";
        // A name that is nothing but an extension is removed whole, which leaves the parent folder
        // with its trailing separator.
        QTest::newRow("win only an extension") << windows << R"(D:\rec\.mp3)"
                                               << R"(D:\rec\)";
        QTest::newRow("win empty") << windows << ""
                                   << "";
        QTest::newRow("win dot in a folder name") << windows << R"(D:\re.c\talk)"
                                                  << R"(D:\re.c\talk)";
        // Under Windows rules the drive colon ends the folder part just as a backslash does, so
        // "D:talk.mp3" becomes "D:talk".
        QTest::newRow("win drive only") << windows << "D:talk.mp3"
                                        << "D:talk";
        // Here the colon is followed by nothing but the extension, so only "D:" is left.
        QTest::newRow("win drive colon without a dot after it") << windows << "D:.mp3"
                                                                << "D:";
        // The path is handled as characters: "乗" is one character even though its code page 936
        // bytes end in 5C, so it is never split as a separator.
        QTest::newRow("win trail byte is no separator")
            << windows << QString(R"(D:\录音\a%1b.mp3)").arg(kTrailBackslash)
            << QString(R"(D:\录音\a%1b)").arg(kTrailBackslash);
        QTest::newRow("win Chinese names") << windows << R"(D:\会议\第一次.wma)"
                                           << R"(D:\会议\第一次)";
        QTest::newRow("linux talk.mp3") << linux << "/home/li/rec/talk.mp3"
                                        << "/home/li/rec/talk";
        QTest::newRow("linux no extension") << linux << "/home/li/rec/talk"
                                            << "/home/li/rec/talk";
        QTest::newRow("linux only an extension") << linux << "/home/li/rec/.mp3"
                                                 << "/home/li/rec/";
        // Under POSIX rules only "/" separates, so a backslash or a colon stays part of the file
        // name.
        QTest::newRow("linux backslash is part of the name") << linux << R"(/rec/a\b.mp3)"
                                                             << R"(/rec/a\b)";
        QTest::newRow("linux colon is part of the name") << linux << "/rec/10:30.wav"
                                                         << "/rec/10:30";
        QTest::newRow("linux dot in a folder name") << linux << "/re.c/talk"
                                                    << "/re.c/talk";
        QTest::newRow("linux empty") << linux << ""
                                     << "";
    }
    void folderPath() {
        QFETCH(PathRules, rules);
        QFETCH(QString, recording);
        QFETCH(QString, folder);
        QCOMPARE(TranscriptFolderPath(recording, rules), folder);
    }

    // Joining adds one separator unless the folder already ends in one: "D:\rec\" with "1.txt"
    // gives "D:\rec\1.txt", never a doubled separator.
    void pathsInTheFolder_data() {
        QTest::addColumn<PathRules>("rules");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        const PathRules windows = PathRules::windows();
        QTest::newRow("win folder") << windows << R"(D:\rec\talk)"
                                    << R"(D:\rec\talk\1.txt)";
        QTest::newRow("win folder with its separator") << windows << R"(D:\rec\)"
                                                       << R"(D:\rec\1.txt)";
        // The folder's last character is "乗", not a backslash, so a separator is still added even
        // though its last byte in code page 936 is 5C.
        QTest::newRow("win folder ending in a trail byte")
            << windows << QString(R"(D:\rec\%1)").arg(kTrailBackslash)
            << QString(R"(D:\rec\%1\1.txt)").arg(kTrailBackslash);
        QTest::newRow("linux folder") << PathRules::posix() << "/rec/talk"
                                      << "/rec/talk/1.txt";
        QTest::newRow("linux folder with its separator") << PathRules::posix() << "/rec/"
                                                         << "/rec/1.txt";
    }
    void pathsInTheFolder() {
        QFETCH(PathRules, rules);
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(pathInFolder(folder, "1.txt", rules), path);
    }

    void stamp_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        // The name is the local date and time as yyyyMMddHHmmss followed by ".txt".
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)) << "20240305143007.txt";
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0)) << "20251231000000.txt";
        // Milliseconds are dropped, not rounded: 23:59:59.999 gives 235959 and does not roll over
        // into the next day.
        QTest::newRow("last second of the day")
            << QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59, 999)) << "20240109235959.txt";
    }
    void stamp() {
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QCOMPARE(transcriptFileName(time), name);
        // The stamp alone is the name without ".txt": always 14 digits.
        QCOMPARE(transcriptStamp(time).size(), 14);
    }

    // Each row checks both directions: encoding gives exactly these bytes, and decoding those
    // bytes gives the text back.
    void fileFormat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty text, 0 bytes") << "" << QByteArray();
        // Every "\n" becomes CR LF and no break is added at the end, so what is typed without a
        // final break is saved without one.
        QTest::newRow("no final break added") << "第一行\n第二行"
                                              << QByteArray("\xB5\xDA\xD2\xBB\xD0\xD0\r\n"
                                                            "\xB5\xDA\xB6\xFE\xD0\xD0");
        QTest::newRow("final break kept") << "ab\n" << QByteArray("ab\r\n");
        QTest::newRow("empty lines") << "\n\n" << QByteArray("\r\n\r\n");
        QTest::newRow("time mark") << "-00:01:02-好" << QByteArray("-00:01:02-\xBA\xC3");
        // A character code page 936 lacks is saved as a four-byte GB18030 sequence, so it still
        // reads back unchanged.
        QTest::newRow("outside CP936") << "😀" << QByteArray("\x94\x39\xFC\x36");
    }
    void fileFormat() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodeTranscript(text), bytes);
        QCOMPARE(decodeTranscript(bytes), text);
    }

    // CR LF, a lone CR and a lone LF each count as one break; "\n\r" is LF then CR, so two breaks,
    // and "\r\r\n" is a CR then a CR LF, also two.
    void readingLineBreaks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\nb\n";
        QTest::newRow("CR only") << QByteArray("a\rb\r") << "a\nb\n";
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb";
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb";
        QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4") << "1\n2\n3\n4";
        QTest::newRow("GB18030") << QByteArray("\xD6\xD0") << "中";
        QTest::newRow("CP936 euro") << QByteArray("\x80") << "€";
    }
    void readingLineBreaks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTranscript(bytes), text);
        // Transcripts and other text files share these break rules.
        QCOMPARE(decodeTextFile(bytes), text);
    }

    // Transcript reading never looks for a mark or for UTF-8; these texts are chosen because their
    // GB18030 bytes look like a UTF-8 mark or like valid UTF-8.
    void transcriptsAreReadAsWritten_data() {
        QTest::addColumn<QString>("text");
        // Saved as EF BB BF E4 BB 8A 2D: a UTF-8 mark followed by the UTF-8 of "今-".
        QTest::newRow("begins like a UTF-8 mark") << "锘縊瞼-";
        // The GB18030 of these reads as valid UTF-8.
        QTest::newRow("UTF-8 read as GB18030") << "浼氳\n璁板綍";
        QTest::newRow("a two-character word valid as UTF-8") << "系统";
        QTest::newRow("euro, four bytes, marks") << "€😀\n-00:00:05-";
    }
    void transcriptsAreReadAsWritten() {
        // Whatever the typist saved reads back exactly, however its bytes look.
        QFETCH(QString, text);
        // Checked in memory and again through a file with a stamp name, because the name decides
        // how a file on disk is read.
        QCOMPARE(decodeTranscript(encodeTranscript(text)), text);
        QTemporaryDir dir;
        const QString path = dir.filePath("20240305143007.txt");
        writeTranscriptFile(path, encodeTranscript(text));
        QCOMPARE(readTranscriptFile(path), text);
    }

    // A mark at the start chooses the encoding and is dropped; breaks are then normalized on the
    // decoded characters.
    void readingTextFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\r\n") << "中\n";
        QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE\x2D\x4E\x0A\x00", 6) << "中\n";
        QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\x4E\x2D\x00\x0D", 6) << "中\n";
        // The 0D byte here is half of the code unit for U+4E0D, not a CR, so breaks must be found
        // only after decoding.
        QTest::newRow("UTF-16 CR in a code unit is no break")
            << QByteArray("\xFF\xFE\x0D\x4E", 4) << QString(QChar(0x4E0D));
        // An odd final byte in UTF-16 decodes as one U+FFFD after the "A".
        QTest::newRow("UTF-16 cut off in a code unit") << QByteArray("\xFF\xFE\x41\x00\x42", 5) << "A\uFFFD";
        // Only the first mark is removed; a second one stays in the text as U+FEFF.
        QTest::newRow("a second UTF-8 mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                   "a")
                                                     << QString(QChar(0xFEFF)) + "a";
        // If the bytes after EF BB BF are not valid UTF-8, the whole file, mark included, is
        // decoded as GB18030.
        QTest::newRow("GB18030 that begins like a UTF-8 mark")
            << QByteArray("\xEF\xBB\xBF\xBF\xD6\xD0") << "锘靠中";
        // Not UTF-8 after the mark: the bytes are GB18030, the cut-off E4 included.
        QTest::newRow("UTF-8 mark, cut-off character") << QByteArray("\xEF\xBB\xBF\x41\xE4") << "锘緼\uFFFD";
    }
    void readingTextFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTextFile(bytes), text);
    }

    // Without a mark, validity as UTF-8 alone does not decide: the short GB18030 rows are valid
    // UTF-8 yet must read as GB18030, while the UTF-8 of two characters must read as UTF-8, so any
    // change to detection must keep both sets passing.
    void encodingOfFilesWithoutAMark_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString meeting = "会议记录：今天下午三点在二楼会议室讨论录音整理的进度。\n";
        QTest::newRow("UTF-8 Chinese") << meeting.toUtf8() << meeting;
        QTest::newRow("UTF-8, two characters") << QString("会议").toUtf8() << "会议";
        QTest::newRow("UTF-8, one character and ASCII") << QString("中a").toUtf8() << "中a";
        QTest::newRow("GB18030 Chinese") << toGb18030(meeting) << meeting;
        // Two-character words whose GB18030 bytes are valid UTF-8 by chance.
        for (const char* word : {"系统", "学习", "实施"}) {
            const QString text = QString::fromUtf8(word);
            // Guards the premise of each row; bytes that were not valid UTF-8 would only repeat
            // the plain GB18030 case.
            QVERIFY(QUtf8StringView(toGb18030(text)).isValidUtf8());
            QTest::addRow("short GB18030, valid UTF-8: %s", word) << toGb18030(text) << text;
        }
        // Plain ASCII reads the same either way, and its CR LF still becomes "\n".
        QTest::newRow("ASCII") << QByteArray("Interview 3, take 2\r\n") << "Interview 3, take 2\n";
        const QString mixed = "Speaker A: 你好，welcome to the interview. 录音 00:01:23\n";
        QTest::newRow("mixed UTF-8") << mixed.toUtf8() << mixed;
        QTest::newRow("mixed GB18030") << toGb18030(mixed) << mixed;
        // A Latin-1 byte makes the UTF-8 invalid: the file is not UTF-8.
        QTest::newRow("invalid UTF-8")
            << QByteArray("caf\xE9 \xE4\xBC\x9A") << fromGb18030("caf\xE9 \xE4\xBC\x9A");
        // A last character cut off partway makes the file not UTF-8, so all of it is decoded as
        // GB18030 rather than as UTF-8 with a replacement character.
        QTest::newRow("UTF-8 cut off")
            << QByteArray("\xE4\xBC\x9A\xE8\xAE") << fromGb18030("\xE4\xBC\x9A\xE8\xAE");
        // No bytes give an empty text.
        QTest::newRow("empty") << QByteArray() << "";
    }
    void encodingOfFilesWithoutAMark() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTextFile(bytes), text);
    }

    void theNameTellsATranscriptFromAnyTextFile() {
        // The same UTF-8 bytes: a file of the typist's own is read as UTF-8, a transcript as the
        // GB18030 that the program wrote.
        QTemporaryDir dir;
        const QByteArray bytes = QString("会议记录").toUtf8();
        writeFile(dir.filePath("会议.txt"), bytes);
        writeFile(dir.filePath("20240305143007.txt"), bytes);
        QCOMPARE(readTranscriptFile(dir.filePath("会议.txt")), "会议记录");
        // A stamp name forces GB18030 whatever the bytes, which is why these UTF-8 bytes read back
        // as something else.
        QCOMPARE(readTranscriptFile(dir.filePath("20240305143007.txt")), fromGb18030(bytes));
        QVERIFY(isTranscriptFileName("20240305143007.txt"));
        // Only exactly 14 digits followed by lowercase ".txt" count: 13 digits, ".TXT", an added
        // suffix, a prefix or a save leftover's suffix all fail.
        for (const char* name : {"2024030514300.txt", "20240305143007.TXT", "20240305143007.txt.bak",
                                 "x20240305143007.txt", "20240305143007.txt.Ab12Cd"})
            QVERIFY2(!isTranscriptFileName(name), name);
    }

    // U+2029 and U+2028, the separators a Qt text document uses for paragraphs and line breaks,
    // both become "\n".
    void documentTextBreaks() {
        const QString raw = QString("a") + QChar(QChar::ParagraphSeparator) + "b" +
                            QChar(QChar::LineSeparator) + "c" + QChar(QChar::Nbsp);
        // A no-break space stays what it is: the file gets exactly what was typed.
        QCOMPARE(textOfDocument(raw), QString("a\nb\nc") + QChar(QChar::Nbsp));
    }

    // The expected list is the names in descending code-point order, case-sensitive ("alpha"
    // before "Alpha"), which puts stamped names newest first and after any name that starts with a
    // letter or a CJK character.
    void listOrder() {
        const QStringList names{"20240305143007.txt", "notes.txt", "20231231235959.txt", "说明.txt",
                                "20240305143008.TXT", "Alpha.txt", "beta.txt",           "alpha.txt"};
        QCOMPARE(inListOrder(names),
                 (QStringList{"说明.txt", "notes.txt", "beta.txt", "alpha.txt", "Alpha.txt",
                              "20240305143008.TXT", "20240305143007.txt", "20231231235959.txt"}));
        // An empty list gives an empty list.
        QCOMPARE(inListOrder({}), QStringList());
    }

    // Only regular files whose names end in ".txt" in any case are listed, hidden ones included;
    // "a.md", "txt", "b.txt.bak", the directory "x.txt" and both links are left out.
    void namesInAFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"20240101000000.txt", "20240305143007.txt", "NOTES.TXT", ".hidden.txt",
                                 "a.md", "txt", "b.txt.bak"})
            writeFile(dir.filePath(name), "x");
        QVERIFY(QDir(dir.path()).mkpath("x.txt/inner.txt"));
        QVERIFY(QFile::link(dir.filePath("20240101000000.txt"), dir.filePath("link.txt")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling.txt")));
        // Links are no transcripts: in a shared folder one could stand for any file of the typist's.
        QCOMPARE(transcriptNamesIn(dir.path() + "/"),
                 (QStringList{"NOTES.TXT", "20240305143007.txt", "20240101000000.txt", ".hidden.txt"}));
        // A missing folder or a path that is a file gives an empty list rather than an error.
        QCOMPARE(transcriptNamesIn(dir.filePath("missing") + "/"), QStringList());
        QCOMPARE(transcriptNamesIn(dir.filePath("a.md") + "/"), QStringList());
    }

    // Only a regular file named as a transcript plus "." and exactly six letters or digits, and
    // older than the cutoff, is removed; the return value counts removals.
    void leftoversOfInterruptedSaves() {
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        // Writes the file first, then backdates its modification time relative to the same now
        // passed to the removal.
        const auto make = [&](const QString& name, qint64 secondsOld) {
            writeFile(dir.filePath(name), "part of a save");
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(-secondsOld), QFileDevice::FileModificationTime));
        };
        make("20240305143007.txt.AbCdEf", 120);  // removed
        make("20240305143008.txt.x1Y2z3", 61);   // removed
        // A 61-second-old leftover is removed but this 30-second-old one stays, so the cutoff lies
        // between those ages.
        make("20240305143009.txt.AbCdEf", 30);   // a save may still be writing it
        make("20240305143007.txt", 120);         // a transcript
        make("20240305143007.txt.AbCdE", 120);   // not the shape: five letters
        make("20240305143007.txt.AbCdEfG", 120); // seven
        make("notes.txt.AbCdEf", 120);           // not a transcript's name
        make("20240305143007.txt.Ab-dEf", 120);
        // A directory and a link shaped like a leftover are both kept.
        QVERIFY(QDir(dir.path()).mkdir("20240305143010.txt.AbCdEf"));
        QVERIFY(QFile::link(dir.filePath("20240305143007.txt"), dir.filePath("20240305143011.txt.AbCdEf")));

        QCOMPARE(removeLeftoversOfSaves(dir.path(), now), 2);
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
            (QStringList{"20240305143007.txt", "20240305143007.txt.Ab-dEf", "20240305143007.txt.AbCdE",
                         "20240305143007.txt.AbCdEfG", "20240305143009.txt.AbCdEf",
                         "20240305143010.txt.AbCdEf", "20240305143011.txt.AbCdEf", "notes.txt.AbCdEf"}));
        // The transcript of the same stamp is not touched, even though its name is a prefix of two
        // removed leftovers.
        QCOMPARE(contentOf(dir.filePath("20240305143007.txt")), QByteArray("part of a save"));
        QCOMPARE(removeLeftoversOfSaves(dir.filePath("missing"), now), 0);
        // A missing folder and an empty path each remove nothing and return 0.
        QCOMPARE(removeLeftoversOfSaves(QString(), now), 0);
    }

    void writeAndReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath("20240305143007.txt");
        const QString text = "第一行\n\n-00:00:05-第三行 😀";
        writeTranscriptFile(path, encodeTranscript(text));
        // The bytes on disk are exactly the encoded bytes, with nothing added.
        QCOMPARE(contentOf(path), encodeTranscript(text));
        QCOMPARE(readTranscriptFile(path), text);
        // A second save under the same name replaces the first whole.
        writeTranscriptFile(path, encodeTranscript("短"));
        // Only the two bytes of the new text remain, so the file is replaced, not overwritten in
        // place.
        QCOMPARE(contentOf(path), QByteArray("\xB6\xCC"));
        // No temporary or backup file is left beside the transcript.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"20240305143007.txt"});
    }

    // Each place must make both writing and reading throw std::runtime_error without changing what
    // is already there.
    void failures_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("folder missing") << "missing/1.txt";
        QTest::newRow("folder is a file") << "file/1.txt";
        QTest::newRow("name is a directory") << "dir.txt";
    }
    void failures() {
        QFETCH(QString, place);
        QTemporaryDir dir;
        writeFile(dir.filePath("file"), "plain");
        QVERIFY(QDir(dir.path()).mkdir("dir.txt"));
        const QString path = dir.filePath(place);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeTranscriptFile(path, "text"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readTranscriptFile(path));
        // The failed attempts through "file/1.txt" leave the existing file's content as it was.
        QCOMPARE(contentOf(dir.filePath("file")), QByteArray("plain"));
        QVERIFY(QFileInfo(dir.filePath("dir.txt")).isDir());
    }

    void readFailureNamesTheFile() {
        try {
            readTranscriptFile("/nonexistent/20240305143007.txt");
            QFAIL("no failure");
        } catch (const std::runtime_error& failure) {
            // The message quotes the full path and is compared exactly, so any change in its
            // wording must be made here too.
            QCOMPARE(QString::fromUtf8(failure.what()),
                     QString("无法打开文件“/nonexistent/20240305143007.txt”：文件不存在。"));
        }
    }

    void aFileTooLargeForATranscriptIsNotRead() {
        // A recording picked by mistake: refused before it is read.
        QTemporaryDir dir;
        QFile file(dir.filePath("访谈.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kLargestTranscriptBytes + 1)); // sparse: nothing is written
        file.close();
        // The size alone is enough for a refusal: one byte over kLargestTranscriptBytes throws
        // before any content is read.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readTranscriptFile(file.fileName()));
    }

#ifdef Q_OS_UNIX
    void aPipeIsNotRead() {
        // Reading a pipe nobody writes to would never end.
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe.txt");
        // Creates a named pipe with mode 0600, a file no write ever ends.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readTranscriptFile(pipe));
        // The pipe ends in ".txt" yet is not listed, because only regular files count.
        QCOMPARE(transcriptNamesIn(dir.path()), QStringList());
    }

    void aWriteThatFailsHalfwayLeavesNoShortFile_data() {
        QTest::addColumn<int>("size");
        // 64 KiB goes past the 4096-byte limit on the first write itself.
        QTest::newRow("past the limit at once") << 64 * 1024;
        // Small enough to wait in the file's buffer: the limit shows only when it is flushed.
        QTest::newRow("past the limit when flushed") << 6000;
    }
    void aWriteThatFailsHalfwayLeavesNoShortFile() {
        // A file-size limit makes the write fail part of the way, like a full disk (root included).
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("20240305143007.txt");
        writeFile(path, "earlier text");
        const QByteArray big(size, 'x');
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // The default action of SIGXFSZ ends the process; ignoring it makes a write past the limit
        // fail with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so it can be raised back to the saved value without
        // privilege.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool failed = false;
        try {
            writeTranscriptFile(path, big);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        // The limit and the handler are restored before any check, because a failed QVERIFY
        // returns from the function early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(failed);
        // The earlier content survives whole, so a failed save never leaves a short file.
        QCOMPARE(contentOf(path), QByteArray("earlier text"));
        // Hidden entries are listed too, so a temporary file left by the failed save would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"20240305143007.txt"});
    }
#endif

    // The result is the first candidate that is an existing directory; empty strings, missing
    // paths and files are skipped, and with no candidate left the result is an empty string.
    void dialogStartFolder() {
        QTemporaryDir dir;
        const QString last = dir.filePath("last");
        const QString documents = dir.filePath("documents");
        const QString file = dir.filePath("a file");
        QVERIFY(QDir().mkpath(last));
        QVERIFY(QDir().mkpath(documents));
        writeFile(file, "x");
        // The leading "::" is needed because this slot shares the function's name and would hide
        // it.
        QCOMPARE(::dialogStartFolder({last, documents, dir.path()}), last);
        QCOMPARE(::dialogStartFolder({"", documents, dir.path()}), documents);
        QCOMPARE(::dialogStartFolder({dir.filePath("gone"), documents}), documents);
        QCOMPARE(::dialogStartFolder({file, dir.filePath("gone"), dir.path()}), dir.path());
        QCOMPARE(::dialogStartFolder({dir.filePath("gone")}), QString());
    }
};

QTEST_APPLESS_MAIN(TranscriptsRulesTest)
#include "transcripts_rules_test.moc"
