// The delivery documents' rules: time marks removed, fillers removed and kept, full-width
// punctuation, speaker labels in bold, the document's paragraphs and its settings.
#include "delivery/delivery_document.h"
#include "delivery/delivery_settings.h"
#include "delivery/delivery_text.h"
#include "playback/clock_text.h"

#include <QTest>

namespace {

// The same six words that "the default" row in fillerWords_data reads from the stored
// "嗯,啊,呃,额,哦,唉".
const QStringList kFillers{"嗯", "啊", "呃", "额", "哦", "唉"};

} // namespace

// Each test calls the delivery functions directly on strings, with no files or other programs.
class DeliveryRulesTest : public QObject {
    Q_OBJECT

private slots:
    // A time mark is a clock between dashes. The blanks beside it go with it, except between Latin
    // words, where one stays so the words do not run together.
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
        // Hours may have more than two digits.
        QTest::newRow("long recordings' hours") << "好-100:00:01-的"
                                                << "好的";
        QTest::newRow("between Latin words one blank stays") << "hello -00:00:01- world"
                                                             << "hello world";
        QTest::newRow("an unclear mark stays") << "他说[听不清 00:01:23]了"
                                               << "他说[听不清 00:01:23]了";
        QTest::newRow("a clock without dashes stays") << "12:30:00 见"
                                                      << "12:30:00 见";
        // "-1-" has no clock between its dashes, so it is not a mark.
        QTest::newRow("a dash that is no mark stays") << "A-B 方案 -1-"
                                                      << "A-B 方案 -1-";
        // U+3000, the full-width blank, counts as a blank too.
        QTest::newRow("full-width blanks go too") << "好\u3000-00:00:01-\u3000的"
                                                  << "好的";
    }
    void timeMarks() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(withoutTimeMarks(line), expected);
    }

    // A filler goes only as a clause of its own: at the start, after a label or time mark, or
    // between punctuation. Inside a word or a sentence it stays.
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
        // A filler repeated without a break goes whole, as does a chain of fillers each followed
        // by a comma.
        QTest::newRow("repeated") << "嗯嗯，好的。"
                                  << "好的。";
        QTest::newRow("one after another") << "嗯，啊，好的。"
                                           << "好的。";
        // The comma before the filler goes with it, and the full stop stays to end the sentence.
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
        // An answer that is only a filler stays, so the label is not left with nothing after it.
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
        // A filler right after an unclear mark stays.
        QTest::newRow("an unclear mark stays") << "[听不清 00:00:01]啊，是"
                                               << "[听不清 00:00:01]啊，是";
    }
    void fillers() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(withoutFillers(line, kFillers), expected);
    }

    // Stored fillers are split at half- and full-width commas and 、. Blanks are trimmed and empty
    // pieces dropped, so " 嗯 ，那个、啊 ,," gives three words.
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
        // The longer filler is tried first, so "那个，" goes whole rather than leaving "个，". "那个人"
        // stays because the filler only begins a longer word.
        QCOMPARE(withoutFillers("那个，我们开始。", {"那", "那个"}), QString("我们开始。"));
        QCOMPARE(withoutFillers("那个人，嗯，走了。", {"那个", "嗯"}), QString("那个人，走了。"));
    }

    // Half-width punctuation becomes full-width beside Chinese. Between digits, inside a time mark
    // and among Latin words it stays.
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
        // The comma after a Latin word becomes full-width because Chinese follows it.
        QTest::newRow("a Latin word's end before Chinese") << "Word,然后"
                                                           << "Word，然后";
        QTest::newRow("dots stay dots") << "然后..."
                                        << "然后...";
        // A blank after converted punctuation is removed, since full-width marks carry their own
        // space.
        QTest::newRow("the blank after it goes") << "你好, 我们"
                                                 << "你好，我们";
        // U+20000, a surrogate pair in UTF-16, counts as Chinese just as a single unit does.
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

    // Start and length count UTF-16 units. A label is up to ten characters and a full-width colon
    // at the start of the line, or right after a time mark, where it starts at 10. A length of 0
    // means no label.
    void speakerLabels_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("问：") << "问：你好" << qsizetype(0) << qsizetype(2);
        QTest::newRow("主持人：") << "主持人：大家好" << qsizetype(0) << qsizetype(4);
        QTest::newRow("after a time mark") << "-00:00:01-答：好" << qsizetype(10) << qsizetype(2);
        // Ten characters and the colon make a length of 11. One character more and there is no
        // label.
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
        // Without a label, the start is not checked.
        if (length > 0)
            QCOMPARE(span.start, start);
    }

    // "-00:00:01- 问:嗯,你好" loses its mark and blank, "嗯," goes as a filler, and the colon turns
    // full-width, giving "问：你好" with a label at {0, 2}. The empty line stays as a paragraph.
    // "答：好的，啊" loses its trailing filler and comma. The final "\n" leaves a last empty paragraph.
    // 3723.4 seconds gives 01:02:03, and the title is the file name without folder or suffix.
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

    // With bold off, spans stay empty. With no recording and 0 seconds, the title is "无录音" and the
    // length line is empty. The default choices keep the time mark. The stub changes only 们, so
    // the title is shown to pass through it unchanged.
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

    // Lone surrogates become U+FFFD while lines still split at \n and \r\n, and both labels keep
    // {0, 2}. The valid pair on the third line stays one character with no label.
    void aLoneSurrogateKeepsTheLinesAndLabels() {
        const QString text = QStringLiteral("问：好") + QChar(0xD800) + QStringLiteral("\n答：") +
                             QChar(0xDC00) + QStringLiteral("\r\n") + QChar(0xD83D) + QChar(0xDE00);
        const DeliveryDocument document = deliveryDocument(text, {}, 0, {}, kFillers, {});
        const QList<DeliveryParagraph> expected{{QStringLiteral("问：好\uFFFD"), {0, 2}},
                                                {QStringLiteral("答：\uFFFD"), {0, 2}},
                                                {QStringLiteral("\U0001F600"), {}}};
        QCOMPARE(document.paragraphs, expected);
    }

    // Keeps what XML 1.0 can hold. Tab stays and other C0 controls go. U+FFFE and U+FFFF go.
    // U+FDD0, U+FDD1 and U+2028 stay. Each lone surrogate becomes U+FFFD.
    void documentCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a lone high surrogate") << QString("a") + QChar(0xD800) + "b"
                                               << "a\uFFFDb";
        QTest::newRow("a lone low surrogate at the end") << QString("a") + QChar(0xDFFF) << "a\uFFFD";
        // A high surrogate followed by another high one is lone. The second one then pairs with
        // the low surrogate after it.
        QTest::newRow("two high surrogates, then a pair")
            << QString(QChar(0xD800)) + QChar(0xD83D) + QChar(0xDE00) << "\uFFFD\U0001F600";
        QTest::newRow("controls go, the tab stays") << "a\x01\tb\x1F"
                                                    << "a\tb";
        QTest::newRow("U+FFFE and U+FFFF go") << "a\uFFFE\uFFFFb"
                                              << "ab";
        QTest::newRow("noncharacters XML holds stay") << "a\uFDD0b\uFDD1"
                                                      << "a\uFDD0b\uFDD1";
        QTest::newRow("a line separator stays") << "a\u2028b"
                                                << "a\u2028b";
    }
    void documentCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(::documentCharacters(text), kept);
    }

    // The length is told in whole seconds as the player's clock shows it, never a second more.
    void lengthLineAsThePlayersClock_data() {
        // The seconds are cut, not rounded: 292.6 gives 4:52 and 3599.9 gives 59:59. A positive
        // 0.4 still gives 00:00:00, while 0 means unknown and gives an empty line.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("line");
        QTest::newRow("just under a second more") << 292.6 << "录音时长 00:04:52";
        QTest::newRow("a whole second") << 293.0 << "录音时长 00:04:53";
        QTest::newRow("an hour less a fraction") << 3599.9 << "录音时长 00:59:59";
        QTest::newRow("past an hour") << 3723.4 << "录音时长 01:02:03";
        QTest::newRow("under a second") << 0.4 << "录音时长 00:00:00";
        QTest::newRow("unknown") << 0.0 << "";
    }
    void lengthLineAsThePlayersClock() {
        QFETCH(double, seconds);
        QFETCH(QString, line);
        QCOMPARE(recordingLengthLine(seconds), line);
        // The same text must come from the player's clock, widened.
        if (!line.isEmpty())
            QCOMPARE(recordingLengthLine(seconds), "录音时长 " + widenedClockText(playerTimeText(seconds)));
    }

    // Without a recording, the default title "无录音" is converted too. 65.2 seconds gives 00:01:05
    // either way.
    void convertedTitleAndLength_data() {
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lengthLine");
        QTest::newRow("a recording") << "/录音/录音.mp3"
                                     << "錄音"
                                     << "錄音時長 00:01:05";
        QTest::newRow("none") << ""
                              << "無錄音"
                              << "錄音時長 00:01:05";
    }
    void convertedTitleAndLength() {
        QFETCH(QString, recording);
        QFETCH(QString, title);
        QFETCH(QString, lengthLine);
        DeliveryChoices choices;
        choices.conversion = ScriptConversion::ToTaiwan;
        // The stub converts only the four characters these rows need, and only for ToTaiwan.
        const auto convert = [](const QString& text, ScriptConversion conversion) {
            QString converted = text;
            if (conversion == ScriptConversion::ToTaiwan)
                for (const auto& [from, to] :
                     {std::pair{u'录', u'錄'}, {u'时', u'時'}, {u'长', u'長'}, {u'无', u'無'}})
                    converted.replace(QChar(from), QChar(to));
            return converted;
        };
        const DeliveryDocument document = deliveryDocument("好", recording, 65.2, choices, kFillers, convert);
        QCOMPARE(document.title, title);
        QCOMPARE(document.lengthLine, lengthLine);
        // The document's language follows the conversion, zh-TW for Taiwan.
        QCOMPARE(document.language.tag(), QString("zh-TW"));
    }

    // Simplified and unconverted text use zh-CN and 宋体. All three traditional conversions use
    // 新細明體, with Hong Kong tagged zh-HK.
    void languagesOfTheCharacters_data() {
        QTest::addColumn<int>("conversion");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("font");
        QTest::newRow("not converted") << int(ScriptConversion::None) << "zh-CN"
                                       << "宋体";
        QTest::newRow("simplified") << int(ScriptConversion::ToSimplified) << "zh-CN"
                                    << "宋体";
        QTest::newRow("traditional") << int(ScriptConversion::ToTraditional) << "zh-TW"
                                     << "新細明體";
        QTest::newRow("Taiwan") << int(ScriptConversion::ToTaiwan) << "zh-TW"
                                << "新細明體";
        QTest::newRow("Hong Kong") << int(ScriptConversion::ToHongKong) << "zh-HK"
                                   << "新細明體";
    }
    void languagesOfTheCharacters() {
        QFETCH(int, conversion);
        QFETCH(QString, tag);
        QFETCH(QString, font);
        const DocumentLanguage language = documentLanguage(ScriptConversion(conversion));
        QCOMPARE(language.tag(), tag);
        QCOMPARE(language.font, font);
    }

    // Every line ends in CRLF, the last one too. An empty paragraph gives an empty line, and an
    // empty length line is left out rather than written empty.
    void plainText() {
        const DeliveryDocument document{"访谈", "录音时长 00:00:05", {{"问：好", {0, 2}}, {"", {}}}};
        QCOMPARE(deliveryPlainText(document), QString("访谈\r\n录音时长 00:00:05\r\n问：好\r\n\r\n"));
        QCOMPARE(deliveryPlainText({"无录音", {}, {{"a", {}}}}), QString("无录音\r\na\r\n"));
    }

    // A known suffix picks the format whatever the type, in any case. With no suffix or an unknown
    // one such as ".doc", the chosen type is used.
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

    // Stored values are strings. "0" and "1" read as booleans, "2" as ToTraditional and "ODT" as
    // Odt. The invalid "yes" falls back to the default choice and adds one problem naming the
    // stored key. Writing the settings back and reading them again gives the same settings and no
    // problems.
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

    void regionalConversionsAreKept() {
        // Taiwan and Hong Kong must survive being stored and read back unchanged.
        for (const ScriptConversion conversion : {ScriptConversion::ToTaiwan, ScriptConversion::ToHongKong}) {
            DeliverySettings settings;
            settings.choices.conversion = conversion;
            const DeliverySettingsRead read = deliverySettingsOf(storedValuesOf(settings));
            QCOMPARE(read.settings, settings);
            QVERIFY(read.problems.isEmpty());
        }
    }

    void wrongSettingsMeanTheirDefaults() {
        StoredDeliveryValues values;
        // An out-of-range conversion and an unknown format each fall back to their default and add
        // one problem. Default-constructed stored values give the default filler list.
        values.conversion = "5";
        values.format = "doc";
        const DeliverySettingsRead read = deliverySettingsOf(values);
        QCOMPARE(read.settings, DeliverySettings());
        QCOMPARE(read.problems.size(), 2);
        QCOMPARE(deliverySettingsOf({}).settings.fillers, kFillers);
    }
};

QTEST_GUILESS_MAIN(DeliveryRulesTest)
#include "delivery_rules_test.moc"
