// The delivery documents' rules: time marks removed, fillers removed and kept, full-width
// punctuation, speaker labels in bold, the document's paragraphs and its settings.
#include "delivery/delivery_document.h"
#include "delivery/delivery_settings.h"
#include "delivery/delivery_text.h"

#include <QTest>

namespace {

const QStringList kFillers{"嗯", "啊", "呃", "额", "哦", "唉"};

} // namespace

class DeliveryRulesTest : public QObject {
    Q_OBJECT

private slots:
    void timeMarks_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at the start, with the blank after it") << "-00:01:23- 问：你好"
                                                               << "问：你好";
        QTest::newRow("in the middle, blanks around it") << "我们 -00:01:23- 开始"
                                                         << "我们开始";
        QTest::newRow("at the end") << "开始吧。 -01:02:03-"
                                    << "开始吧。";
        QTest::newRow("two in a row") << "-00:00:01--00:00:05-好"
                                      << "好";
        QTest::newRow("long recordings' hours") << "好-100:00:01-的"
                                                << "好的";
        QTest::newRow("between Latin words one blank stays") << "hello -00:00:01- world"
                                                             << "hello world";
        QTest::newRow("an unclear mark stays") << "他说[听不清 00:01:23]了"
                                               << "他说[听不清 00:01:23]了";
        QTest::newRow("a clock without dashes stays") << "12:30:00 见"
                                                      << "12:30:00 见";
        QTest::newRow("a dash that is no mark stays") << "A-B 方案 -1-"
                                                      << "A-B 方案 -1-";
        QTest::newRow("full-width blanks go too") << "好\u3000-00:00:01-\u3000的"
                                                  << "好的";
    }
    void timeMarks() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(withoutTimeMarks(line), expected);
    }

    void fillers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("between two commas") << "您好，嗯，我们开始吧。"
                                            << "您好，我们开始吧。";
        QTest::newRow("alone at the start") << "啊，原来如此"
                                            << "原来如此";
        QTest::newRow("the end of a word stays") << "好啊"
                                                 << "好啊";
        QTest::newRow("in a sentence stays") << "我啊不知道。"
                                             << "我啊不知道。";
        QTest::newRow("a word that begins with one stays") << "哦哟，真的"
                                                           << "哦哟，真的";
        QTest::newRow("repeated") << "嗯嗯，好的。"
                                  << "好的。";
        QTest::newRow("one after another") << "嗯，啊，好的。"
                                           << "好的。";
        QTest::newRow("after a comma, before the full stop") << "好的，嗯。"
                                                             << "好的。";
        QTest::newRow("at the end of the text after a comma") << "好的，啊"
                                                              << "好的";
        QTest::newRow("a sentence of its own") << "好的。嗯。我们开始。"
                                               << "好的。我们开始。";
        QTest::newRow("a sentence of its own at the end") << "好的。嗯。"
                                                          << "好的。";
        QTest::newRow("after a speaker label") << "答：嗯，是的。"
                                               << "答：是的。";
        QTest::newRow("the whole answer stays") << "答：嗯。"
                                                << "答：嗯。";
        QTest::newRow("after a time mark") << "-00:00:01-呃，那个"
                                           << "-00:00:01-那个";
        QTest::newRow("half-width comma") << "嗯, 我们开始"
                                          << "我们开始";
        QTest::newRow("blank before the comma") << "您好，嗯 ，我们"
                                                << "您好，我们";
        QTest::newRow("a question ends the clause") << "你说呢？唉，算了。"
                                                    << "你说呢？算了。";
        QTest::newRow("an unclear mark stays") << "[听不清 00:00:01]啊，是"
                                               << "[听不清 00:00:01]啊，是";
    }
    void fillers() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(withoutFillers(line, kFillers), expected);
    }

    void fillerWords_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("fillers");
        QTest::newRow("the default") << "嗯,啊,呃,额,哦,唉" << kFillers;
        QTest::newRow("full-width commas and blanks")
            << " 嗯 ，那个、啊 ,," << QStringList{"嗯", "那个", "啊"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void fillerWords() {
        QFETCH(QString, stored);
        QFETCH(QStringList, fillers);
        QCOMPARE(fillerWordsOf(stored), fillers);
    }

    void longerFillersAreFoundWhole() {
        QCOMPARE(withoutFillers("那个，我们开始。", {"那", "那个"}), QString("我们开始。"));
        QCOMPARE(withoutFillers("那个人，嗯，走了。", {"那个", "嗯"}), QString("那个人，走了。"));
    }

    void fullWidth_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next to Chinese") << "你好,我们开始吧."
                                         << "你好，我们开始吧。";
        QTest::newRow("every kind") << "问:真的?好!那(笑)就这样;走"
                                    << "问：真的？好！那（笑）就这样；走";
        QTest::newRow("a number keeps its point") << "涨了3.5倍"
                                                  << "涨了3.5倍";
        QTest::newRow("a time keeps its colons") << "下午3:30见"
                                                 << "下午3:30见";
        QTest::newRow("a time mark stays") << "好-00:01:23-的"
                                           << "好-00:01:23-的";
        QTest::newRow("Latin words keep theirs") << "用Word, Excel (2016)."
                                                 << "用Word, Excel (2016).";
        QTest::newRow("a Latin word's end before Chinese") << "Word,然后"
                                                           << "Word，然后";
        QTest::newRow("dots stay dots") << "然后..."
                                        << "然后...";
        QTest::newRow("the blank after it goes") << "你好, 我们"
                                                 << "你好，我们";
        QTest::newRow("a rare character counts") << "\U00020000,好"
                                                 << "\U00020000，好";
        QTest::newRow("an unclear mark stays") << "[听不清 00:01:23]"
                                               << "[听不清 00:01:23]";
    }
    void fullWidth() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(withFullWidthPunctuation(line), expected);
    }

    void speakerLabels_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("问：") << "问：你好" << qsizetype(0) << qsizetype(2);
        QTest::newRow("主持人：") << "主持人：大家好" << qsizetype(0) << qsizetype(4);
        QTest::newRow("after a time mark") << "-00:00:01-答：好" << qsizetype(10) << qsizetype(2);
        QTest::newRow("ten characters") << "一二三四五六七八九十：好" << qsizetype(0) << qsizetype(11);
        QTest::newRow("eleven characters are no label")
            << "一二三四五六七八九十一：好" << qsizetype(0) << qsizetype(0);
        QTest::newRow("a sentence with a colon") << "他说，我们：好" << qsizetype(0) << qsizetype(0);
        QTest::newRow("a half-width colon") << "问:你好" << qsizetype(0) << qsizetype(0);
        QTest::newRow("not at the start") << "你好 问：" << qsizetype(0) << qsizetype(0);
        QTest::newRow("empty line") << "" << qsizetype(0) << qsizetype(0);
    }
    void speakerLabels() {
        QFETCH(QString, line);
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, length);
        const LabelSpan span = speakerLabelSpan(line);
        QCOMPARE(span.length, length);
        if (length > 0)
            QCOMPARE(span.start, start);
    }

    void documentParagraphs() {
        DeliveryChoices choices;
        choices.keepTimeMarks = false;
        choices.removeFillers = true;
        choices.fullWidthPunctuation = true;
        const DeliveryDocument document =
            deliveryDocument("-00:00:01- 问:嗯,你好\r\n\n答：好的，啊\n", "/录音/访谈 第一次.mp3", 3723.4,
                             choices, kFillers, {});
        QCOMPARE(document.title, QString("访谈 第一次"));
        QCOMPARE(document.lengthLine, QString("录音时长 01:02:03"));
        const QList<DeliveryParagraph> expected{
            {"问：你好", {0, 2}}, {"", {}}, {"答：好的", {0, 2}}, {"", {}}};
        QCOMPARE(document.paragraphs, expected);
    }

    void documentWithoutBoldOrRecording() {
        DeliveryChoices choices;
        choices.boldSpeakers = false;
        choices.conversion = ScriptConversion::ToTraditional;
        const auto convert = [](const QString& text, ScriptConversion conversion) {
            return conversion == ScriptConversion::ToTraditional ? QString(text).replace("们", "們") : text;
        };
        const DeliveryDocument document =
            deliveryDocument("问：我们 -00:00:01-", {}, 0, choices, kFillers, convert);
        QCOMPARE(document.title, QString("无录音"));
        QVERIFY(document.lengthLine.isEmpty());
        QCOMPARE(document.paragraphs, (QList<DeliveryParagraph>{{"问：我們 -00:00:01-", {}}}));
    }

    void plainText() {
        const DeliveryDocument document{"访谈", "录音时长 00:00:05", {{"问：好", {0, 2}}, {"", {}}}};
        QCOMPARE(deliveryPlainText(document), QString("访谈\r\n录音时长 00:00:05\r\n问：好\r\n\r\n"));
        QCOMPARE(deliveryPlainText({"无录音", {}, {{"a", {}}}}), QString("无录音\r\na\r\n"));
    }

    void formats_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("format");
        QTest::newRow("the type when no suffix")
            << "/a/稿" << int(DeliveryFormat::Odt) << int(DeliveryFormat::Odt);
        QTest::newRow("a typed suffix wins")
            << "/a/稿.TXT" << int(DeliveryFormat::Docx) << int(DeliveryFormat::Txt);
        QTest::newRow("docx") << "稿.docx" << int(DeliveryFormat::Txt) << int(DeliveryFormat::Docx);
        QTest::newRow("another suffix") << "稿.doc" << int(DeliveryFormat::Docx) << int(DeliveryFormat::Docx);
    }
    void formats() {
        QFETCH(QString, path);
        QFETCH(int, type);
        QFETCH(int, format);
        QCOMPARE(int(deliveryFormatFor(path, DeliveryFormat(type))), format);
    }

    void settings() {
        StoredDeliveryValues values;
        values.fillers = "嗯，那个";
        values.keepTimeMarks = "0";
        values.boldSpeakers = "1";
        values.removeFillers = "yes";
        values.conversion = "2";
        values.fullWidth = "1";
        values.format = "ODT";
        const DeliverySettingsRead read = deliverySettingsOf(values);
        QCOMPARE(read.settings.fillers, (QStringList{"嗯", "那个"}));
        DeliveryChoices expected;
        expected.keepTimeMarks = false;
        expected.conversion = ScriptConversion::ToTraditional;
        expected.fullWidthPunctuation = true;
        expected.format = DeliveryFormat::Odt;
        QCOMPARE(read.settings.choices, expected);
        QCOMPARE(read.problems, QStringList{"导出设置“quyuqici”的值“yes”无效：应为 1 或 0"});
        QCOMPARE(deliverySettingsOf(storedValuesOf(read.settings)).settings, read.settings);
        QVERIFY(deliverySettingsOf(storedValuesOf(read.settings)).problems.isEmpty());
    }

    void wrongSettingsMeanTheirDefaults() {
        StoredDeliveryValues values;
        values.conversion = "3";
        values.format = "doc";
        const DeliverySettingsRead read = deliverySettingsOf(values);
        QCOMPARE(read.settings, DeliverySettings());
        QCOMPARE(read.problems.size(), 2);
        QCOMPARE(deliverySettingsOf({}).settings.fillers, kFillers);
    }
};

QTEST_GUILESS_MAIN(DeliveryRulesTest)
#include "delivery_rules_test.moc"
