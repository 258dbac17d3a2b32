// The delivered files as real readers see them: LibreOffice converts the Word and OpenDocument
// files to text and to Word files of its own, python-docx reads the bold runs, the declared fonts,
// language, spacing and page, unzip checks the zips and their XML; and OpenCC's conversions of
// known words; speaker names in place of the labels. LibreOffice starts twice in all: once for
// every text, once for every Word file.
#include "delivery/document_files.h"
#include "delivery/script_conversion.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Each paragraph pairs its text with a label span of start and length. {0, 2} covers "问：", and
// {10, 4} covers "主持人：" after the ten characters of "-00:00:05-". The empty paragraph, the
// characters XML must escape, the tab and the character outside the Basic Multilingual Plane (a
// surrogate pair in UTF-16) must all come back through every reader.
const DeliveryDocument kDocument{"访谈 第一次",
                                 "录音时长 01:02:03",
                                 {{"问：我们开始吧。", {0, 2}},
                                  {"", {}},
                                  {"-00:00:05-主持人：好的，[听不清 00:00:07]", {10, 4}},
                                  {"Tom & <Jerry> \"quoted\"\ttab", {}},
                                  {"𠀀 罕见字", {}}}};

// A lone surrogate, as a UTF-16 file brings it, in the text area's text.
const QString kLoneSurrogateText = QStringLiteral("问：好的\n答：") + QChar(0xD800) +
                                   QStringLiteral("坏了\n") + QChar(0xDC00) + QStringLiteral("  两个空格");

// Characters that reach the writers without passing the text area: a lone surrogate, the
// noncharacters U+FDD0 and U+FDD1, a line separator, a control character.
const DeliveryDocument kDirectDocument{
    QStringLiteral("直接") + QChar(0xDBFF),
    {},
    {{QStringLiteral("甲：一") + QChar(0xFDD0) + QStringLiteral("二") + QChar(0xFDD1) + QStringLiteral("三"),
      {0, 2}},
     {QStringLiteral("前") + QChar(0x2028) + QStringLiteral("后") + QChar(0x0001) + QChar(0xDFFF), {}}}};

// Builds the same one-line transcript with the real convertScript, changing only the conversion.
// The title comes from the recording's file name, "录音 访谈", and 292.6 seconds gives a length of
// 00:04:52. convertedDocumentsNameTheirTitleAndLengthInTheirCharacters checks both in converted
// characters.
DeliveryDocument convertedDocument(ScriptConversion conversion) {
    DeliveryChoices choices;
    choices.conversion = conversion;
    return deliveryDocument("问：这里为什么头发后来？", "/录音/录音 访谈.mp3", 292.6, choices, {},
                            convertScript);
}

// The documents written, each as a Word file "<name> 一.docx" and an OpenDocument text
// "<name> 二.odt".
const QList<std::pair<QString, DeliveryDocument>>& documents() {
    // Built once on first use. "孤" goes through deliveryDocument, so its lone surrogates arrive as
    // U+FFFD. "直" is handed to the writers as it stands. "名" passes label-to-name pairs, so its
    // bold labels read "记者：", "张先生：" and "×××：". The order here sets the order of the files and of
    // the data rows.
    static const QList<std::pair<QString, DeliveryDocument>> all{
        {"稿", kDocument},
        {"孤", deliveryDocument(kLoneSurrogateText, "/录音/孤.mp3", 100, {}, {}, {})},
        {"直", kDirectDocument},
        {"台", convertedDocument(ScriptConversion::ToTaiwan)},
        {"港", convertedDocument(ScriptConversion::ToHongKong)},
        {"名", deliveryDocument("问：你好\n-00:00:02-答：好的\n主持人：结束", "/录音/名.mp3", 10, {}, {}, {},
                                {{"问", "记者"}, {"答", "张先生"}, {"主持人", "×××"}})}};
    return all;
}

// Two files per document, Word first: twelve names for the six documents. Every data function
// takes its row names from this list.
QStringList fileNames() {
    QStringList names;
    for (const auto& [name, document] : documents())
        names << name + " 一.docx" << name + " 二.odt";
    return names;
}

// Matches on the name before the first blank, so "稿 一.docx" finds "稿". qFatal stops the whole run
// when no document matches.
const DeliveryDocument& documentOf(const QString& fileName) {
    for (const auto& [name, document] : documents())
        if (fileName.startsWith(name + " "))
            return document;
    qFatal("no document for %s", qPrintable(fileName));
}

// The lines a reader shows: each paragraph's characters that XML can hold.
QStringList expectedLines(const DeliveryDocument& document) {
    // The title goes through documentCharacters because the direct document's title holds a lone
    // surrogate. The length line is added only when it is not empty, as it is empty for the direct
    // document.
    QStringList lines{documentCharacters(document.title)};
    if (!document.lengthLine.isEmpty())
        lines << document.lengthLine;
    for (const DeliveryParagraph& paragraph : document.paragraphs)
        lines << documentCharacters(paragraph.text);
    return lines;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY2 inside a helper returns only from the helper, but it still marks the current test
    // as failed. Every byte must be written.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// Runs a program to its end; its standard output, or a failure with what it said.
QByteArray run(const QString& program, const QStringList& arguments, const QString& home = {}) {
    QProcess process;
    // When a home is given, only HOME is replaced in the inherited environment, so LibreOffice
    // writes its own files under the temporary folder.
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    // Waits up to 300000 ms, five minutes. On a timeout, ended stays false.
    const bool ended = process.waitForFinished(300000);
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    // A failure only warns, leaving the program's output in the log. The caller gets an empty
    // array and fails at its own check.
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning() << program << arguments << "failed:" << output << errors;
    return ended && process.exitCode() == 0 ? output : QByteArray();
}

// A UTF-8 byte order mark at the start is dropped and CRLF becomes LF. Trailing empty lines are
// removed, so a final line break adds no line: "a\r\nb\r\n\r\n" gives ["a", "b"].
QStringList linesOf(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString baseName(const QString& fileName) {
    // "稿 一.docx" gives "稿 一", the name LibreOffice gives its output with its own suffix. With no
    // dot, lastIndexOf gives -1 and left returns the whole name.
    return fileName.left(fileName.lastIndexOf('.'));
}

} // namespace

// initTestCase writes every file and runs LibreOffice, and the test functions only read what it
// left in the temporary folder. m_said keeps LibreOffice's output for the failure messages.
class DeliveryReadersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        QStringList paths;
        for (const QString& name : fileNames()) {
            const DeliveryDocument& document = documentOf(name);
            paths << m_folder.filePath(name);
            // The suffix picks the writer: docxBytes for ".docx", odtBytes otherwise.
            writeFile(paths.last(), name.endsWith(".docx") ? docxBytes(document) : odtBytes(document));
        }
        // One start of LibreOffice for each kind of file it makes, every document at once.
        const QString profile = m_folder.filePath("office profile");
        // Two passes: plain UTF-8 text into "text", and LibreOffice's own Word files into "word".
        // Each pass is given every file at once. Both passes share one profile folder, passed as a
        // file URL. FullyEncoded escapes the blank in its name.
        for (const auto& [type, out] : {std::pair<QString, QString>{"txt:Text (encoded):UTF8", "text"},
                                        std::pair<QString, QString>{"docx", "word"}}) {
            // The output of both passes is appended and is shown only when a later test cannot
            // open a converted file.
            m_said +=
                run(TAVRILO_SOFFICE,
                    QStringList{"-env:UserInstallation=" +
                                    QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                                "--headless", "--convert-to", type, "--outdir", m_folder.filePath(out)} +
                        paths,
                    m_folder.filePath("home"));
        }
    }

    void libreOfficeReadsTheLines_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : fileNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void libreOfficeReadsTheLines() {
        QFETCH(QString, name);
        // LibreOffice names the text after the input's base name, "稿 二.odt" giving "text/稿 二.txt".
        QFile text(m_folder.filePath("text/" + baseName(name) + ".txt"));
        QVERIFY2(text.open(QIODevice::ReadOnly), m_said.constData());
        // Line by line: title, length line if any, then each paragraph, empty ones included.
        QCOMPARE(linesOf(text.readAll()), expectedLines(documentOf(name)));
    }

    void theXmlOfEveryPartIsWellFormed_data() { libreOfficeReadsTheLines_data(); }
    void theXmlOfEveryPartIsWellFormed() {
        QFETCH(QString, name);
        const QString path = m_folder.filePath(name);
        // unzip -Z1 lists the member names, one per line, in the order they are stored.
        const QStringList parts =
            QString::fromUtf8(run("unzip", {"-Z1", path})).split('\n', Qt::SkipEmptyParts);
        QVERIFY(parts.size() >= 4);
        // Readers find the kind of package by its first part.
        QCOMPARE(parts.first(), QString(name.endsWith(".docx") ? "[Content_Types].xml" : "mimetype"));
        for (const QString& part : parts) {
            // Parts that are not XML, such as mimetype, are skipped.
            if (!part.endsWith(".xml") && !part.endsWith(".rels"))
                continue;
            // unzip takes the name as a pattern: "[" stands for itself only as "[[]".
            QXmlStreamReader xml(run("unzip", {"-p", path, QString(part).replace("[", "[[]")}));
            // The reader is run to the end. hasError stays set from the first malformed spot, and
            // errorString names it.
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(part + ": " + xml.errorString()));
        }
        // unzip -t checks every member's CRC and reports "No errors detected" only if all pass.
        const QByteArray said = run("unzip", {"-t", path});
        QVERIFY2(said.contains("No errors detected"), said.constData());
    }

    // With direct true, python-docx reads our own Word file. With false, it reads LibreOffice's
    // Word conversion, which is how an OpenDocument file gets read at all. The title comes first
    // because it is bold. For "稿", "主持人：" is bold without the time mark in front of it.
    void boldLabelsSurvive_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QStringList>("bold");
        const QStringList ours{"访谈 第一次", "问：", "主持人："};
        QTest::newRow("Word file") << "稿 一.docx" << true << ours;
        QTest::newRow("OpenDocument, as LibreOffice sees it") << "稿 二.odt" << false << ours;
        const QStringList lone{"孤", "问：", "答："};
        QTest::newRow("lone surrogate, Word file") << "孤 一.docx" << true << lone;
        QTest::newRow("lone surrogate, Word file through LibreOffice") << "孤 一.docx" << false << lone;
        QTest::newRow("lone surrogate, OpenDocument") << "孤 二.odt" << false << lone;
        const QStringList named{"名", "记者：", "张先生：", "×××："};
        QTest::newRow("speaker names, Word file") << "名 一.docx" << true << named;
        QTest::newRow("speaker names, OpenDocument") << "名 二.odt" << false << named;
        // The title's lone U+DBFF must come out as U+FFFD. Only "甲：" is a label, because the
        // second paragraph has an empty span.
        const QStringList direct{QStringLiteral("直接\uFFFD"), "甲："};
        QTest::newRow("characters given directly, Word file") << "直 一.docx" << true << direct;
        QTest::newRow("characters given directly, OpenDocument") << "直 二.odt" << false << direct;
    }
    void boldLabelsSurvive() {
        QFETCH(QString, name);
        QFETCH(bool, direct);
        QFETCH(QStringList, bold);
        const QJsonObject read = readWithPythonDocx(
            direct ? m_folder.filePath(name) : m_folder.filePath("word/" + baseName(name) + ".docx"));
        // boldTexts joins adjacent bold runs, so a writer may split a label into any number of
        // runs.
        QCOMPARE(boldTexts(read), bold);
        // The paragraph count must equal the expected lines, so the empty paragraph has to stay a
        // paragraph of its own.
        QCOMPARE(read["paragraphs"].toArray().size(), expectedLines(documentOf(name)).size());
    }

    void pythonDocxSeesTheFonts() {
        const QJsonObject read = readWithPythonDocx(m_folder.filePath("稿 一.docx"));
        QVERIFY(read["titleCentred"].toBool());
        QCOMPARE(read["eastAsiaFont"].toString(), QString("宋体"));
        QCOMPARE(read["eastAsiaLanguage"].toString(), QString("zh-CN"));
        QCOMPARE(read["halfPoints"].toString(), QString("24"));
        QCOMPARE(read["lineSpacing"].toString(), QString("360"));
        QCOMPARE(read["pageMillimetres"].toArray(), (QJsonArray{210, 297}));
    }

    // Both formats, as LibreOffice reads them, give the text the same font, language, size,
    // spacing of 1.5 lines and page.
    void bothFormatsLookTheSame_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("language");
        for (const QString& name : fileNames()) {
            const DocumentLanguage& language = documentOf(name).language;
            // The font and language tag come from the document's own language, so converted
            // documents expect their traditional font and tag.
            QTest::newRow(qPrintable(name)) << name << language.font << language.tag();
        }
    }
    void bothFormatsLookTheSame() {
        QFETCH(QString, name);
        QFETCH(QString, font);
        QFETCH(QString, language);
        // This always reads LibreOffice's Word conversion, so both the .docx and .odt files are
        // judged through one reader.
        const QJsonObject read = readWithPythonDocx(m_folder.filePath("word/" + baseName(name) + ".docx"));
        const QJsonObject inForce = read["inForce"].toObject();
        QCOMPARE(inForce["eastAsiaFont"].toString(), font);
        QCOMPARE(inForce["eastAsiaLanguage"].toString(), language);
        QCOMPARE(inForce["halfPoints"].toString(), QString("24"));
        QCOMPARE(inForce["lineSpacing"].toString(), QString("360"));
        // With the auto rule, 360 is a multiple of a line, 1.5, not a fixed height.
        QCOMPARE(inForce["lineRule"].toString(), QString("auto"));
        QCOMPARE(read["pageMillimetres"].toArray(), (QJsonArray{210, 297}));
        const QJsonArray margins = inForce["marginsMillimetres"].toArray();
        // 25.4 and 31.75 millimetres are one inch and one and a quarter inches, in the order the
        // script gives them. The tolerance of 0.1 allows for rounding through the file's units.
        const QList<double> expected{25.4, 31.75, 25.4, 31.75};
        QCOMPARE(margins.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(qAbs(margins[i].toDouble() - expected[i]) < 0.1,
                     qPrintable(QJsonDocument(margins).toJson()));
    }

    void convertedDocumentsNameTheirTitleAndLengthInTheirCharacters() {
        // The conversion reaches the title from the file name and the length line, not only the
        // paragraphs. Taiwan gives 裡 and 為, while Hong Kong gives 裏.
        const DeliveryDocument taiwan = convertedDocument(ScriptConversion::ToTaiwan);
        QCOMPARE(taiwan.title, QString("錄音 訪談"));
        QCOMPARE(taiwan.lengthLine, QString("錄音時長 00:04:52"));
        QCOMPARE(taiwan.paragraphs.first().text, QString("問：這裡為什麼頭髮後來？"));
        QCOMPARE(convertedDocument(ScriptConversion::ToHongKong).paragraphs.first().text,
                 QString("問：這裏為什麼頭髮後來？"));
    }

    void openccConvertsKnownWords_data() {
        // The conversion goes in as an int and is cast back in the test.
        QTest::addColumn<int>("conversion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("converted");
        const int toTraditional = int(ScriptConversion::ToTraditional);
        const int toSimplified = int(ScriptConversion::ToSimplified);
        QTest::newRow("to traditional") << toTraditional << "我们开始"
                                        << "我們開始";
        QTest::newRow("to traditional, a phrase") << toTraditional << "头发，后来"
                                                  << "頭髮，後來";
        // Only the characters change: the time mark, the CRLF and the brackets with their clock
        // stay as they are.
        QTest::newRow("to traditional, marks and lines stay")
            << toTraditional << "问：-00:00:01-\r\n[听不清 00:00:02]"
            << "問：-00:00:01-\r\n[聽不清 00:00:02]";
        // Plain traditional gives OpenCC's standard forms 裏 and 爲, unlike Taiwan's 裡 and 為 in the
        // next row.
        QTest::newRow("to traditional, OpenCC's standard forms") << toTraditional << "这里为什么"
                                                                 << "這裏爲什麼";
        QTest::newRow("Taiwan's forms") << int(ScriptConversion::ToTaiwan) << "这里为什么"
                                        << "這裡為什麼";
        // The Taiwan conversion changes characters only and does not put other words in place of
        // the speaker's.
        QTest::newRow("Taiwan: the speaker's words stay") << int(ScriptConversion::ToTaiwan) << "出租车的软件"
                                                          << "出租車的軟件";
        QTest::newRow("Hong Kong's forms") << int(ScriptConversion::ToHongKong) << "这里为什么"
                                           << "這裏為什麼";
        QTest::newRow("to simplified") << toSimplified << "我們開始"
                                       << "我们开始";
        QTest::newRow("to simplified, a phrase") << toSimplified << "頭髮"
                                                 << "头发";
        // None returns the text untouched, mixed scripts included.
        QTest::newRow("none") << int(ScriptConversion::None) << "我們开始"
                              << "我們开始";
    }
    void openccConvertsKnownWords() {
        QFETCH(int, conversion);
        QFETCH(QString, text);
        QFETCH(QString, converted);
        QCOMPARE(convertScript(text, ScriptConversion(conversion)), converted);
    }

private:
    QJsonObject readWithPythonDocx(const QString& path) {
        // Runs the Python script found beside the test on one file and expects a single JSON
        // object on standard output.
        const QByteArray said = run(TAVRILO_SYSTEM_PYTHON, {QFINDTESTDATA("delivery_readers_test.py"), path});
        const QJsonDocument json = QJsonDocument::fromJson(said);
        // Anything else warns with what came back and returns an empty object, so the reading
        // tests fail on empty values.
        if (!json.isObject())
            qWarning() << "python-docx said" << said;
        return json.object();
    }

    // Each stretch of bold text, however many runs a writer makes of it (LibreOffice gives "×××"
    // and "：", of two scripts, a run each).
    static QStringList boldTexts(const QJsonObject& read) {
        // Each paragraph is an array of runs, and each run is an array of text then bold flag.
        QStringList texts;
        for (const QJsonValue paragraph : read["paragraphs"].toArray()) {
            // Reset for each paragraph, so bold at the end of one paragraph never joins bold at
            // the start of the next.
            bool afterBold = false;
            for (const QJsonValue run : paragraph.toArray()) {
                // Example: ["×××", true], ["：", true], ["结束", false] gives the one text "×××：".
                const bool bold = run.toArray()[1].toBool();
                if (bold && afterBold)
                    texts.last() += run.toArray()[0].toString();
                else if (bold)
                    texts << run.toArray()[0].toString();
                afterBold = bold;
            }
        }
        return texts;
    }

    // Holds the written files, both output folders, LibreOffice's profile and its home. All of it
    // is removed when the test object goes.
    QTemporaryDir m_folder;
    QByteArray m_said;
};

QTEST_MAIN(DeliveryReadersTest)
#include "delivery_readers_test.moc"
