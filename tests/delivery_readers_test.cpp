// The delivered files as real readers see them: LibreOffice converts the Word and OpenDocument
// files to text, python-docx reads the bold runs and the declared fonts, unzip checks the Word
// file's zip; and OpenCC's conversions of known words.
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

namespace {

const DeliveryDocument kDocument{"访谈 第一次",
                                 "录音时长 01:02:03",
                                 {{"问：我们开始吧。", {0, 2}},
                                  {"", {}},
                                  {"-00:00:05-主持人：好的，[听不清 00:00:07]", {10, 4}},
                                  {"Tom & <Jerry> \"quoted\"\ttab", {}},
                                  {"𠀀 罕见字", {}}}};

QStringList expectedLines() {
    QStringList lines{kDocument.title, kDocument.lengthLine};
    for (const DeliveryParagraph& paragraph : kDocument.paragraphs)
        lines << paragraph.text;
    return lines;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// Runs a program to its end; its standard output, or a failure with what it said.
QByteArray run(const QString& program, const QStringList& arguments, const QString& home = {}) {
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    const bool ended = process.waitForFinished(180000);
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning() << program << arguments << "failed:" << output << errors;
    return ended && process.exitCode() == 0 ? output : QByteArray();
}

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

} // namespace

class DeliveryReadersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        m_docx = m_folder.filePath("稿 一.docx");
        m_odt = m_folder.filePath("稿 二.odt");
        writeFile(m_docx, docxBytes(kDocument));
        writeFile(m_odt, odtBytes(kDocument));
    }

    void libreOfficeReadsTheLines() {
        const QString profile = m_folder.filePath("office profile");
        const QString out = m_folder.filePath("text");
        const QByteArray said =
            run(TAVRILO_SOFFICE,
                {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                 "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, m_docx, m_odt},
                m_folder.filePath("home"));
        QVERIFY2(!said.isNull(), "soffice failed");
        for (const QString& name : {QString("稿 一.txt"), QString("稿 二.txt")}) {
            QFile text(out + "/" + name);
            QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(name + ": " + said));
            QCOMPARE(linesOf(text.readAll()), expectedLines());
        }
    }

    void libreOfficeKeepsTheOpenDocumentBold() {
        // The OpenDocument file's bold, as a Word file made from it by LibreOffice shows it.
        const QString profile = m_folder.filePath("office profile");
        const QString out = m_folder.filePath("from odt");
        QVERIFY(!run(TAVRILO_SOFFICE,
                     {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                      "--headless", "--convert-to", "docx", "--outdir", out, m_odt},
                     m_folder.filePath("home"))
                     .isNull());
        const QJsonObject read = readWithPythonDocx(out + "/稿 二.docx");
        QCOMPARE(boldTexts(read), (QStringList{"访谈 第一次", "问：", "主持人："}));
    }

    void pythonDocxSeesTheBoldAndTheFonts() {
        const QJsonObject read = readWithPythonDocx(m_docx);
        QCOMPARE(boldTexts(read), (QStringList{"访谈 第一次", "问：", "主持人："}));
        QCOMPARE(read["paragraphs"].toArray().size(), expectedLines().size());
        QVERIFY(read["titleCentred"].toBool());
        QCOMPARE(read["eastAsiaFont"].toString(), QString("宋体"));
        QCOMPARE(read["eastAsiaLanguage"].toString(), QString("zh-CN"));
        QCOMPARE(read["halfPoints"].toString(), QString("24"));
        QCOMPARE(read["lineSpacing"].toString(), QString("360"));
        QCOMPARE(read["pageMillimetres"].toArray(), (QJsonArray{210, 297}));
    }

    void theZipIsClean() {
        const QByteArray said = run("unzip", {"-t", m_docx});
        QVERIFY2(said.contains("No errors detected"), said.constData());
        QVERIFY(run("unzip", {"-Z1", m_docx}).startsWith("[Content_Types].xml"));
    }

    void openccConvertsKnownWords_data() {
        QTest::addColumn<int>("conversion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("converted");
        const int toTraditional = int(ScriptConversion::ToTraditional);
        const int toSimplified = int(ScriptConversion::ToSimplified);
        QTest::newRow("to traditional") << toTraditional << "我们开始"
                                        << "我們開始";
        QTest::newRow("to traditional, a phrase") << toTraditional << "头发，后来"
                                                  << "頭髮，後來";
        QTest::newRow("to traditional, marks and lines stay")
            << toTraditional << "问：-00:00:01-\r\n[听不清 00:00:02]"
            << "問：-00:00:01-\r\n[聽不清 00:00:02]";
        QTest::newRow("to simplified") << toSimplified << "我們開始"
                                       << "我们开始";
        QTest::newRow("to simplified, a phrase") << toSimplified << "頭髮"
                                                 << "头发";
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
        const QByteArray said = run(TAVRILO_SYSTEM_PYTHON, {QFINDTESTDATA("delivery_readers_test.py"), path});
        const QJsonDocument json = QJsonDocument::fromJson(said);
        if (!json.isObject())
            qWarning() << "python-docx said" << said;
        return json.object();
    }

    static QStringList boldTexts(const QJsonObject& read) {
        QStringList texts;
        for (const QJsonValue paragraph : read["paragraphs"].toArray())
            for (const QJsonValue run : paragraph.toArray())
                if (run.toArray()[1].toBool())
                    texts << run.toArray()[0].toString();
        return texts;
    }

    QTemporaryDir m_folder;
    QString m_docx;
    QString m_odt;
};

QTEST_MAIN(DeliveryReadersTest)
#include "delivery_readers_test.moc"
