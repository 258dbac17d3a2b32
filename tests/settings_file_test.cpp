// The settings file of step durations: the INI rules on bytes, and the file itself.
#include "settings/profile_ini.h"
#include "settings/step_settings.h"
#include "transcripts/text_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// The section name as GB18030 bytes, the encoding the file's bytes are in; readIniValue and
// writeIniValue match sections byte for byte, so the name must be in the same encoding as the
// content.
const QByteArray kSection = toGb18030("时间");

// Turns a UTF-8 literal into GB18030 bytes, so each expected file is spelled exactly as the code
// under test reads and writes it.
QByteArray gb(const char* utf8) {
    return toGb18030(QString::fromUtf8(utf8));
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    // Reading matches key names without regard to case in either direction, trims blanks and tabs
    // around key and value, strips one matching pair of quotes, splits at the first '=' only, and
    // looks only inside the named section.
    void readIniValue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value"); // "<missing>" when absent
        const QByteArray file = gb("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");
        QTest::newRow("first key") << file << QByteArray("shijian1") << QByteArray("5");
        QTest::newRow("key name in capitals") << file << QByteArray("SHIJIAN2") << QByteArray("3");
        QTest::newRow("capitals in the file")
            << gb("[时间]\r\nSHIJIAN2=7\r\n") << QByteArray("shijian2") << QByteArray("7");
        QTest::newRow("blanks around")
            << gb("[时间]\r\n  shijian2 \t=  10 \r\n") << QByteArray("shijian2") << QByteArray("10");
        QTest::newRow("double quotes")
            << gb("[时间]\r\nshijian2=\" 4 \"\r\n") << QByteArray("shijian2") << QByteArray(" 4 ");
        QTest::newRow("single quotes")
            << gb("[时间]\r\nshijian2='4'\r\n") << QByteArray("shijian2") << QByteArray("4");
        QTest::newRow("unpaired quote kept")
            << gb("[时间]\r\nshijian2=\"4\r\n") << QByteArray("shijian2") << QByteArray("\"4");
        QTest::newRow("only the first = splits")
            << gb("[时间]\r\nshijian2=a=b\r\n") << QByteArray("shijian2") << QByteArray("a=b");
        QTest::newRow("empty value") << gb("[时间]\r\nshijian2=\r\n") << QByteArray("shijian2")
                                     << QByteArray("");
        QTest::newRow("LF only, no final break")
            << gb("[时间]\nshijian2=9") << QByteArray("shijian2") << QByteArray("9");
        QTest::newRow("key in another section") << gb("[其他]\r\nshijian2=9\r\n[时间]\r\nshijian1=5\r\n")
                                                << QByteArray("shijian2") << QByteArray("<missing>");
        QTest::newRow("section after another") << gb("[其他]\r\nshijian2=9\r\n[时间]\r\nshijian2=4\r\n")
                                               << QByteArray("shijian2") << QByteArray("4");
        QTest::newRow("missing key") << file << QByteArray("shijian4") << QByteArray("<missing>");
        QTest::newRow("missing section")
            << gb("[其他]\r\nshijian2=9\r\n") << QByteArray("shijian2") << QByteArray("<missing>");
        QTest::newRow("empty file") << QByteArray() << QByteArray("shijian2") << QByteArray("<missing>");
        // A value longer than the limit is cut to its first 2047 bytes: 3000 sevens read back as
        // 2047 sevens.
        QTest::newRow("value cut at 2047 bytes") << gb("[时间]\r\nk=") + QByteArray(3000, '7') + "\r\n"
                                                 << QByteArray("k") << QByteArray(2047, '7');
        // A supplementary-plane character takes four bytes in GB18030: 2045 + 4 = 2049 passes
        // 2047, so the cut drops the whole character and keeps 2045 bytes rather than two stray
        // bytes.
        QTest::newRow("cut before a split four-byte character")
            << gb("[时间]\r\nk=") + QByteArray(2045, '7') + gb("😀") + "\r\n"
            << QByteArray("k") << QByteArray(2045, '7');
        // A two-byte GB18030 character after 2046 sevens would end at byte 2048, one past the
        // limit, so only the 2046 sevens remain.
        QTest::newRow("cut before a split character")
            << gb("[时间]\r\nk=") + QByteArray(2046, '7') + gb("时") + "\r\n"
            << QByteArray("k") << QByteArray(2046, '7');
    }
    void readIniValue() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        // value_or folds an absent result into the "<missing>" marker, so one column carries both
        // found and absent cases.
        QCOMPARE(::readIniValue(content, kSection, key).value_or("<missing>"), value);
    }

    void writeIniValue_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");
        // Replacing a present key touches only its own line; the comment line and the other keys
        // keep their bytes.
        QTest::newRow("present key, in place")
            << gb("; note\r\n[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n") << QByteArray("shijian2")
            << QByteArray("10") << gb("; note\r\n[时间]\r\nshijian1=5\r\nshijian2=10\r\nshijian3=3\r\n");
        // Everything up to and including '=' keeps its bytes, blank included; the old value and
        // the blank after '=' are replaced by the new value alone.
        QTest::newRow("present key in capitals keeps its spelling")
            << gb("[时间]\r\nSHIJIAN2 = 3\r\n") << QByteArray("shijian2") << QByteArray("4")
            << gb("[时间]\r\nSHIJIAN2 =4\r\n");
        // The new key goes right after the section's last key line, ahead of the blank line that
        // comes before the next section.
        QTest::newRow("missing key, last line of its section")
            << gb("[时间]\r\nshijian1=5\r\n\r\n[其他]\r\na=1\r\n") << QByteArray("shijian2")
            << QByteArray("3") << gb("[时间]\r\nshijian1=5\r\nshijian2=3\r\n\r\n[其他]\r\na=1\r\n");
        // A last line without a break first gets CR LF, then the new line follows, itself ended by
        // CR LF.
        QTest::newRow("missing key, file without a final break")
            << gb("[时间]\r\nshijian1=5") << QByteArray("shijian2") << QByteArray("3")
            << gb("[时间]\r\nshijian1=5\r\nshijian2=3\r\n");
        // A missing section is appended at the end, header and key each ended by CR LF, after a
        // break is added to the unterminated "a=1".
        QTest::newRow("missing section, added at the end")
            << gb("[其他]\r\na=1") << QByteArray("shijian2") << QByteArray("3")
            << gb("[其他]\r\na=1\r\n[时间]\r\nshijian2=3\r\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("shijian2") << QByteArray("3")
                                    << gb("[时间]\r\nshijian2=3\r\n");
        // A replaced line keeps the file's LF ending; CR LF is used only for lines the writer
        // adds.
        QTest::newRow("LF lines kept as they are") << gb("[时间]\nshijian1=5\n") << QByteArray("shijian1")
                                                   << QByteArray("6") << gb("[时间]\nshijian1=6\n");
        // An empty value is written as "key=" with nothing after the sign.
        QTest::newRow("empty value") << gb("[时间]\r\nshijian1=5\r\n") << QByteArray("shijian1")
                                     << QByteArray() << gb("[时间]\r\nshijian1=\r\n");
    }
    void writeIniValue() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        QCOMPARE(::writeIniValue(before, kSection, key, value), after);
    }

    // In each row the new line lands directly after a line already ended by a lone CR, so no extra
    // break is added before it.
    void everyKindOfLineEnd_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // An editor may end lines with CR alone; such a CR ends a line like CR LF and LF.
        QTest::newRow("CR at the end of the file")
            << gb("[时间]\r\nk=3\r") << gb("[时间]\r\nk=3\rshijian2=7\r\n");
        // With CR-only lines the new key still goes at the end of its own section, before "[b]".
        QTest::newRow("CR-only lines")
            << gb("[时间]\rk=3\r[b]\rx=1") << gb("[时间]\rk=3\rshijian2=7\r\n[b]\rx=1");
        // The section is missing here, so it is appended after "k=3\r" without adding another
        // break.
        QTest::newRow("CR-only, another section")
            << gb("[s]\r\nk=3\r") << gb("[s]\r\nk=3\r[时间]\r\nshijian2=7\r\n");
        // Whether LF CR counts as one line end or two, "k=3" stays a key line and gets CR LF
        // before the new key.
        QTest::newRow("LF CR") << gb("[时间]\n\rk=3") << gb("[时间]\n\rk=3\r\nshijian2=7\r\n");
    }
    // Besides the exact bytes, this checks that the written key reads back as "7", and that "k"
    // and "[b] x" read the same before and after writing.
    void everyKindOfLineEnd() {
        // Writing a key keeps every other key's value, whatever ends the lines.
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray written = ::writeIniValue(before, kSection, "shijian2", "7");
        QCOMPARE(written, after);
        QCOMPARE(::readIniValue(written, kSection, "shijian2").value_or("<missing>"), QByteArray("7"));
        // Rows put "k" in the time section or in "s"; where a section lacks it, both reads give
        // nullopt and still compare equal.
        for (const QByteArray& section : {kSection, QByteArray("s")}) {
            const auto k = ::readIniValue(before, section, "k");
            // k may be absent from this section, but where present it must be "3".
            QVERIFY(!k || *k == "3");
            QCOMPARE(::readIniValue(written, section, "k"), k);
        }
        // For rows with no "[b]" section both sides are nullopt.
        QCOMPARE(::readIniValue(written, "b", "x"), ::readIniValue(before, "b", "x"));
    }

    // The QTemporaryDir and the file in it are removed when the test ends, so each run starts
    // without a settings file.
    void readingTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Time.ini");
        // A missing file, section or key reads as the key's own name.
        QCOMPARE(readStepSetting(path, "shijian2"), QString("shijian2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gb("[时间]\r\nshijian2=中文\r\n"));
        file.close();
        // The file holds GB18030 bytes; readStepSetting decodes them, so "中文" comes back as the
        // same QString.
        QCOMPARE(readStepSetting(path, "shijian2"), QString("中文"));
        QCOMPARE(readStepSetting(path, "shijian1"), QString("shijian1"));
    }

    // Writing to a file that doesn't exist creates it with the section, and each new key is
    // appended after the last, so the file keeps the order of the calls: shijian2, shijian3,
    // shijian1.
    void writingCreatesTheFileInTheDialogsOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Time.ini");
        writeStepSetting(path, "shijian2", "3");
        writeStepSetting(path, "shijian3", "3");
        // The value is stored as given, blanks included; reading trims them, so it reads back as
        // "5".
        writeStepSetting(path, "shijian1", " 5 ");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), gb("[时间]\r\nshijian2=3\r\nshijian3=3\r\nshijian1= 5 \r\n"));
        QCOMPARE(readStepSetting(path, "shijian1"), QString("5"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Time.ini"}); // no temporary left
    }

    // A section of several keys is stored by one writing of the file, as the same values written
    // one by one would be, and read back in one reading; the other sections keep their bytes.
    void severalKeysAtOnce() {
        // Only files.program is seeded and checked here; the user path points into a folder that
        // is never created.
        QTemporaryDir dir;
        const SettingsFiles files{dir.filePath("Time.ini"), dir.filePath("user/Time.ini")};
        QFile file(files.program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gb("[时间]\r\nshijian1=5\r\n[听音]\r\nlvbo=0\r\n"));
        file.close();
        // lvbo already exists, so it is replaced in place; zengyi and shengdao are appended after
        // it in the order given, and the 时间 section keeps its bytes.
        writeSettings(files, QStringLiteral("听音"), {{"zengyi", "12"}, {"lvbo", "1"}, {"shengdao", "左"}});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 gb("[时间]\r\nshijian1=5\r\n[听音]\r\nlvbo=1\r\nzengyi=12\r\nshengdao=左\r\n"));
        // One result per requested key, in the order asked, with nullopt for a key the section
        // lacks.
        const QList<std::optional<QString>> read =
            readSettings(files, QStringLiteral("听音"), {"shengdao", "missing", "zengyi"});
        QCOMPARE(read,
                 (QList<std::optional<QString>>{QStringLiteral("左"), std::nullopt, QStringLiteral("12")}));
    }

    // In every layout the folder or file cannot be created at the path, and the write must throw
    // rather than leave a partial file.
    void writeFailures_data() {
        QTest::addColumn<QString>("layout"); // how the place of the file is broken
        QTest::newRow("parent is a file") << "file-parent";
        // Nothing is created under the temporary folder here, so "prog" doesn't exist.
        QTest::newRow("parent is missing") << "missing-parent";
        QTest::newRow("a folder where the file should be") << "folder";
    }
    void writeFailures() {
        QFETCH(QString, layout);
        QTemporaryDir dir;
        QString path = dir.filePath("prog/Time.ini");
        // An empty file named "prog" takes the place of the folder; the QFile closes when it
        // leaves this block, and the file stays.
        if (layout == "file-parent") {
            QFile blocker(dir.filePath("prog"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (layout == "folder") {
            QVERIFY(QDir(dir.path()).mkpath("prog/Time.ini"));
        }
        // The failure comes as std::runtime_error whose text is "Unable to write to " and the
        // path, with no full stop.
        try {
            writeStepSetting(path, "shijian2", "3");
            QFAIL("the write did not fail");
        } catch (const std::runtime_error& failure) {
            QCOMPARE(QString::fromUtf8(failure.what()), "Unable to write to " + path);
        }
        // After the failure, reading still falls back to the key's own name, so nothing readable
        // was left at the path.
        QCOMPARE(readStepSetting(path, "shijian2"), QString("shijian2"));
    }
};

// No application object is created; these functions run on bytes and files alone.
QTEST_APPLESS_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
