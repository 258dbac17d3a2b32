// The glossary beside the recordings: its terms as a typist writes them, the file's text in UTF-8
// or the system's code page, what the program writes, and the file on the disk read and written
// safely.
#include "glossary/glossary.h"
#include "glossary/glossary_file.h"
#include "transcripts/text_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class GlossaryTest : public QObject {
    Q_OBJECT

private slots:
    void terms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("one a line") << "张三丰\n速记助手\nTavrilo"
                                    << QStringList{"张三丰", "速记助手", "Tavrilo"};
        QTest::newRow("blanks around go, inside stay")
            << "  张三丰 \t\n　李四　\nNew York" << QStringList{"张三丰", "李四", "New York"};
        QTest::newRow("blank lines ignored") << "\n\n张三\n   \n\n李四\n" << QStringList{"张三", "李四"};
        QTest::newRow("every kind of line break")
            << "张三\r\n李四\r王五\n赵六" << QStringList{"张三", "李四", "王五", "赵六"};
        QTest::newRow("each term once, where first written")
            << "张三\n李四\n张三 " << QStringList{"张三", "李四"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void terms() {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QCOMPARE(glossaryTerms(text), terms);
    }

    void fileText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QString("张三\n李四").toUtf8() << "张三\n李四";
        // Valid UTF-8 is taken as such, whatever a detector would guess of a short text.
        QTest::newRow("two short names in UTF-8") << QString("张三").toUtf8() << "张三";
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF") + QString("张三").toUtf8() << "张三";
        QTest::newRow("saved in the system's code page") << toGb18030("张三丰\r\n李四") << "张三丰\r\n李四";
        QTest::newRow("UTF-16 with its mark")
            << QByteArray("\xFF\xFE\x20\x5F\x09\x4E", 6) << "张三"; // 张 U+5F20, 三 U+4E09
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void fileText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(glossaryTextOf(bytes), text);
    }

    // UTF-8 with its mark, a term a line, CR LF after each: Notepad and every other editor read it.
    void whatIsWritten() {
        QCOMPARE(glossaryFileBytes(" 张三 \n\n李四\n张三"),
                 QByteArray("\xEF\xBB\xBF") + QString("张三\r\n李四\r\n").toUtf8());
        QCOMPARE(glossaryFileBytes(""), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(glossaryTerms(glossaryTextOf(glossaryFileBytes("张三\nNew York"))),
                 QStringList({"张三", "New York"}));
    }

    void besideTheRecording() {
        QCOMPARE(glossaryPathFor("/录音/第 1 场/a.mp3"), QStringLiteral("/录音/第 1 场/术语表.txt"));
        QCOMPARE(glossaryFileName(), QStringLiteral("术语表.txt"));
    }

    // Written whole and read back; no file is no glossary; what cannot be a glossary is told.
    void onTheDisk() {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/术语 表-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString recording = dir.filePath("访谈 一.mp3");
        const QString path = glossaryPathFor(recording);
        QCOMPARE(readGlossaryText(path), std::nullopt);
        QCOMPARE(glossaryTermsFor(recording), QStringList());
        writeGlossary(path, "张三丰\n速记助手\n");
        QCOMPARE(glossaryTermsFor(recording), QStringList({"张三丰", "速记助手"}));
        writeGlossary(path, "李四");
        QCOMPARE(glossaryTermsFor(recording), QStringList({"李四"}));
        QCOMPARE(glossaryTermsFor(QString()), QStringList());

        // A folder where the file should be: it cannot be read or written, and says so.
        QTemporaryDir other(QDir::tempPath() + QStringLiteral("/术语 表-XXXXXX"));
        const QString blocked = other.filePath(glossaryFileName());
        QVERIFY(QDir().mkdir(blocked));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readGlossaryText(blocked));
        QCOMPARE(glossaryTermsFor(other.filePath("a.mp3")), QStringList());
        try {
            writeGlossary(blocked, "张三");
            QFAIL("written over a folder");
        } catch (const std::runtime_error& failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).startsWith(QStringLiteral("无法写入文件")),
                     failure.what());
        }
        QVERIFY(QFileInfo(blocked).isDir());
    }

    // A link beside shared recordings is no glossary: what it points to is not read.
    void aLinkIsNotRead() {
#ifdef Q_OS_WIN
        QSKIP("links are a Unix matter here");
#else
        QTemporaryDir dir;
        const QString target = dir.filePath("elsewhere.txt");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("张三");
        file.close();
        QVERIFY(QFile::link(target, dir.filePath(glossaryFileName())));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readGlossaryText(dir.filePath(glossaryFileName())));
        QCOMPARE(glossaryTermsFor(dir.filePath("a.mp3")), QStringList());
#endif
    }
};

QTEST_GUILESS_MAIN(GlossaryTest)
#include "glossary_test.moc"
