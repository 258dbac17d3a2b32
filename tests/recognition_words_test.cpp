// The draft's punctuation and the typist's own words, as rules: which punctuation models the
// library may be handed, which families get marks, the marks taken only where the words stay, the
// characters' times kept on their characters after marks are put between them; which folders hold
// a transducer, the only family that takes hot words, and the hot words as the library reads them;
// and the request's and the recogniser's lines that carry them.
#include "recognition/hotwords.h"
#include "recognition/model_folder.h"
#include "recognition/punctuation_model.h"
#include "recognition/recogniser_protocol.h"
#include "timing/recognised_times.h"

#include <QTest>

using Metadata = QMap<QString, QString>;
using Tokens = QList<QPair<QString, double>>;

namespace {

// The metadata of sherpa-onnx's published CT-Transformer model, shortened to a few tokens.
const Metadata kPunctuation{{"model_type", "ct_transformer"},
                            {"tokens", "<blank>|<s>|</s>|你|好|a|<unk>"},
                            {"vocab_size", "7"},
                            {"punctuations", "<unk>|_|，|。|？|、"},
                            {"unk_symbol", "<unk>"}};

Metadata with(Metadata metadata, const QString& key, const QString& value) {
    if (value.isNull())
        metadata.remove(key);
    else
        metadata.insert(key, value);
    return metadata;
}

std::vector<RecognisedToken> tokensOf(const Tokens& tokens) {
    std::vector<RecognisedToken> list;
    for (const auto& [text, start] : tokens)
        list.push_back({text, start});
    return list;
}

} // namespace

class RecognitionWordsTest : public QObject {
    Q_OBJECT

private slots:
    void punctuationModels_data() {
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<QString>("problem"); // empty: usable
        QTest::newRow("the published model's keys") << kPunctuation << "";
        QTest::newRow("a vocabulary size with blanks around")
            << with(kPunctuation, "vocab_size", " 7 ") << "";
        const QString refused = QStringLiteral("model.onnx 不是可用的标点模型：");
        for (const char* key : {"tokens", "vocab_size", "punctuations", "unk_symbol"})
            QTest::addRow("without %s", key) << with(kPunctuation, key, QString())
                                             << refused + QStringLiteral("模型信息中缺少 %1。").arg(key);
        QTest::newRow("no metadata at all (not a model)")
            << Metadata{} << refused + QStringLiteral("模型信息中缺少 tokens。");
        QTest::newRow("more tokens than the size says")
            << with(kPunctuation, "vocab_size", "6")
            << refused + QStringLiteral("词表的大小（6）与所列的字数（7）不符。");
        QTest::newRow("a size that is no number")
            << with(kPunctuation, "vocab_size", "七")
            << refused + QStringLiteral("词表的大小（七）与所列的字数（7）不符。");
        QTest::newRow("an unknown-token symbol outside the tokens")
            << with(kPunctuation, "unk_symbol", "<UNK>")
            << refused + QStringLiteral("未知字的记号“<UNK>”不在词表中。");
        QTest::newRow("no 、 among the marks") << with(kPunctuation, "punctuations", "<unk>|_|，|。|？")
                                               << refused + QStringLiteral("标点表中缺少“、”。");
        QTest::newRow("no mark for none") << with(kPunctuation, "punctuations", "<unk>|，|。|？|、")
                                          << refused + QStringLiteral("标点表中缺少“_”。");
        QTest::newRow("ASCII marks instead") << with(kPunctuation, "punctuations", "<unk>|_|,|.|?|、")
                                             << refused + QStringLiteral("标点表中缺少“，”。");
    }
    void punctuationModels() {
        QFETCH(Metadata, metadata);
        QFETCH(QString, problem);
        QCOMPARE(punctuationModelProblem(QStringLiteral("model.onnx"), metadata), problem);
    }

    void familiesThatGetMarks_data() {
        QTest::addColumn<ModelFamily>("family");
        QTest::addColumn<bool>("marks");
        QTest::newRow("Paraformer writes none") << ModelFamily::Paraformer << true;
        QTest::newRow("NeMo CTC writes none") << ModelFamily::NemoCtc << true;
        QTest::newRow("a transducer writes none") << ModelFamily::Transducer << true;
        QTest::newRow("SenseVoice writes its own") << ModelFamily::SenseVoice << false;
        QTest::newRow("no model") << ModelFamily::None << false;
    }
    void familiesThatGetMarks() {
        QFETCH(ModelFamily, family);
        QFETCH(bool, marks);
        QCOMPARE(familyWantsPunctuation(family), marks);
    }

    // The model's answer stands only where it holds the same words.
    void punctuatedOrPlain_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("punctuated");
        QTest::addColumn<QString>("kept");
        QTest::newRow("marks added") << "三五七"
                                     << "三五。七。"
                                     << "三五。七。";
        QTest::newRow("every kind of mark") << "九零八四"
                                            << "九？零八、四。"
                                            << "九？零八、四。";
        QTest::newRow("blanks between words dropped") << "A b 五 c"
                                                      << "A b五。c。"
                                                      << "A b五。c。";
        QTest::newRow("the text's own marks kept") << "好的，三五"
                                                   << "好的，三五。"
                                                   << "好的，三五。";
        QTest::newRow("a word dropped") << "三五七"
                                        << "三五。"
                                        << "三五七";
        QTest::newRow("a word changed") << "三五七"
                                        << "三五。八。"
                                        << "三五七";
        QTest::newRow("the unknown symbol written as a mark") << "三五"
                                                              << "三<unk>五。"
                                                              << "三五";
        QTest::newRow("no answer") << "三五"
                                   << ""
                                   << "三五";
        QTest::newRow("letters in another case") << "ok五"
                                                 << "OK五。"
                                                 << "ok五";
    }
    void punctuatedOrPlain() {
        QFETCH(QString, plain);
        QFETCH(QString, punctuated);
        QFETCH(QString, kept);
        QCOMPARE(::punctuatedOrPlain(plain, punctuated), kept);
    }

    // Marks put between the words carry no time, and every character keeps the time it had
    // without them: the tokens still fall on their own characters.
    void marksKeepTheTimes_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("punctuated");
        QTest::addColumn<Tokens>("tokens");
        QTest::newRow("a full stop inside and at the end")
            << "三五七"
            << "三五。七。" << Tokens{{"三", 0.2}, {"五", 0.5}, {"七", 0.9}};
        QTest::newRow("all four marks")
            << "九零八四二一"
            << "九？零八、四二，一。"
            << Tokens{{"九", 0.1}, {"零", 0.3}, {"八", 0.6}, {"四", 0.8}, {"二", 1.0}, {"一", 1.3}};
        QTest::newRow("a like character after a mark")
            << "二二二"
            << "二，二，二。" << Tokens{{"二", 0.1}, {"二", 0.4}, {"二", 0.7}};
        QTest::newRow("a number written as digits")
            << "二零二四年好"
            << "二零二四年，好。"
            << Tokens{{"二", 0.1}, {"零", 0.2}, {"二", 0.3}, {"四", 0.4}, {"年", 0.6}, {"好", 0.9}};
        QTest::newRow("words of letters, blanks dropped")
            << "ok 好 go"
            << "ok好，go。" << Tokens{{"▁ok", 0.1}, {"好", 0.5}, {"▁go", 0.8}};
    }
    void marksKeepTheTimes() {
        QFETCH(QString, plain);
        QFETCH(QString, punctuated);
        QFETCH(Tokens, tokens);
        const double start = 12.0;
        const std::vector<CharTime> before = recognisedTimes(start, plain, tokensOf(tokens));
        const std::vector<CharTime> after = recognisedTimes(start, punctuated, tokensOf(tokens));
        QCOMPARE(after.size(), size_t(punctuated.size()));
        qsizetype at = 0; // in the plain text
        for (qsizetype i = 0; i < punctuated.size(); ++i) {
            if (punctuated[i].isPunct()) {
                QVERIFY2(!after[size_t(i)].has(), qPrintable(QString::number(i)));
                continue;
            }
            while (plain[at].isSpace())
                ++at;
            QCOMPARE(punctuated[i], plain[at]);
            QVERIFY2(after[size_t(i)].has() && after[size_t(i)] == before[size_t(at)],
                     qPrintable(QStringLiteral("%1 at %2").arg(punctuated[i]).arg(i)));
            ++at;
        }
    }

    void transducerFolders_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<Metadata>("decoder");  // the decoder's metadata
        QTest::addColumn<QStringList>("parts"); // encoder, decoder, joiner; empty when refused
        QTest::addColumn<QString>("reason");
        const Metadata fits{{"vocab_size", "6254"}, {"context_size", "2"}};
        const QStringList published{"encoder-epoch-34-avg-19.int8.onnx",
                                    "encoder-epoch-34-avg-19.onnx",
                                    "decoder-epoch-34-avg-19.onnx",
                                    "joiner-epoch-34-avg-19.int8.onnx",
                                    "joiner-epoch-34-avg-19.onnx",
                                    "tokens.txt",
                                    "README.md"};
        QTest::newRow("as published: the int8 parts preferred")
            << published << fits
            << QStringList{"encoder-epoch-34-avg-19.int8.onnx", "decoder-epoch-34-avg-19.onnx",
                           "joiner-epoch-34-avg-19.int8.onnx"}
            << "";
        QTest::newRow("the stand-in's plain names")
            << QStringList{"encoder.onnx", "decoder.onnx", "joiner.onnx", "tokens.txt"} << fits
            << QStringList{"encoder.onnx", "decoder.onnx", "joiner.onnx"} << "";
        const QString unusable = QStringLiteral("所选文件夹中没有可用的识别模型：");
        QTest::newRow("no joiner") << QStringList{"encoder.onnx", "decoder.onnx", "tokens.txt"} << fits
                                   << QStringList{}
                                   << unusable + QStringLiteral("缺少 Transducer 模型的 joiner 文件。");
        QTest::newRow("no encoder") << QStringList{"decoder.onnx", "joiner.onnx", "tokens.txt"} << fits
                                    << QStringList{}
                                    << unusable + QStringLiteral("缺少 Transducer 模型的 encoder 文件。");
        QTest::newRow("a decoder without context_size")
            << QStringList{"encoder.onnx", "decoder.onnx", "joiner.onnx", "tokens.txt"}
            << Metadata{{"vocab_size", "3"}} << QStringList{}
            << unusable + QStringLiteral("decoder.onnx 不是可用的 Transducer 解码器（模型信息中缺少 "
                                         "vocab_size 或 context_size）。");
        QTest::newRow("a decoder whose sizes are no numbers")
            << QStringList{"encoder.onnx", "decoder.onnx", "joiner.onnx", "tokens.txt"}
            << Metadata{{"vocab_size", "3"}, {"context_size", "two"}} << QStringList{}
            << unusable + QStringLiteral("decoder.onnx 不是可用的 Transducer 解码器（模型信息中缺少 "
                                         "vocab_size 或 context_size）。");
        QTest::newRow("no tokens") << QStringList{"encoder.onnx", "decoder.onnx", "joiner.onnx"} << fits
                                   << QStringList{} << unusable + QStringLiteral("缺少 tokens.txt。");
        QTest::newRow("a single model file goes first")
            << QStringList{"model.onnx", "encoder.onnx", "decoder.onnx", "joiner.onnx", "tokens.txt"} << fits
            << QStringList{}
            << unusable +
                   QStringLiteral(
                       "model.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo CTC 模型（模型信息不全）。");
    }
    void transducerFolders() {
        QFETCH(QStringList, files);
        QFETCH(Metadata, decoder);
        QFETCH(QStringList, parts);
        QFETCH(QString, reason);
        const QString path = QStringLiteral("/模型/zipformer");
        const ModelFolder folder = modelFolderOf(path, {true, true, files, decoder, {}});
        QCOMPARE(folder.reason, reason);
        QCOMPARE(folder.family, reason.isEmpty() ? ModelFamily::Transducer : ModelFamily::None);
        if (!reason.isEmpty())
            return;
        QCOMPARE(folder.model, path + "/" + parts[0]);
        QCOMPARE(folder.decoder, path + "/" + parts[1]);
        QCOMPARE(folder.joiner, path + "/" + parts[2]);
        QCOMPARE(folder.tokens, path + "/tokens.txt");
        QCOMPARE(modelFolderLine(folder),
                 QStringLiteral("找到 Transducer 模型（%1）。").arg(parts.join("、")));
    }

    void familiesThatTakeHotwords_data() {
        QTest::addColumn<ModelFamily>("family");
        QTest::addColumn<bool>("takes");
        QTest::newRow("Transducer") << ModelFamily::Transducer << true;
        QTest::newRow("SenseVoice") << ModelFamily::SenseVoice << false;
        QTest::newRow("Paraformer") << ModelFamily::Paraformer << false;
        QTest::newRow("NeMo CTC") << ModelFamily::NemoCtc << false;
        QTest::newRow("no model") << ModelFamily::None << false;
    }
    void familiesThatTakeHotwords() {
        QFETCH(ModelFamily, family);
        QFETCH(bool, takes);
        QCOMPARE(familyTakesHotwords(family), takes);
    }

    void hotwordsAsTheLibraryReadsThem_data() {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"张三"} << "张三";
        QTest::newRow("joined by slashes") << QStringList{"张三", "速记助手", "王五"} << "张三/速记助手/王五";
        QTest::newRow("blanks around go, blanks inside stay one")
            << QStringList{"  张三 ", "New  York"} << "张三/New York";
        QTest::newRow("each term once") << QStringList{"张三", "张三 "} << "张三";
        QTest::newRow("a slash would make two: left out")
            << QStringList{"张三", "A/B", "李四"} << "张三/李四";
        QTest::newRow("a word read as a score: left out")
            << QStringList{"张三 :2.0", ":5", "a:b", "时间：三点"} << "a:b/时间：三点";
        QTest::newRow("blank terms") << QStringList{"", "  "} << "";
    }
    void hotwordsAsTheLibraryReadsThem() {
        QFETCH(QStringList, terms);
        QFETCH(QString, text);
        QCOMPARE(hotwordsText(terms), text);
    }

    // A transducer's request names its three files.
    void transducerRequest() {
        ModelFolder folder;
        folder.family = ModelFamily::Transducer;
        folder.model = QStringLiteral("/m/encoder.int8.onnx");
        folder.decoder = QStringLiteral("/m/decoder.onnx");
        folder.joiner = QStringLiteral("/m/joiner.int8.onnx");
        folder.tokens = QStringLiteral("/m/tokens.txt");
        RecognitionRequest request{QStringLiteral("/录音/a.mp3"), folder, 2};
        request.hotwords = QStringList{QStringLiteral("张三")};
        bool ok = false;
        QCOMPARE(parseRequestLine(requestLine(request), &ok), request);
        QVERIFY(ok);
        request.folder.joiner.clear();
        parseRequestLine(requestLine(request), &ok);
        QVERIFY(!ok);
    }

    // The request carries the punctuation model and the glossary's terms only where they are used,
    // so that an older recogniser reads it as before; a notice is a line of its own.
    void requestAndNotices() {
        ModelFolder folder;
        folder.family = ModelFamily::Paraformer;
        folder.model = QStringLiteral("/m/model.onnx");
        folder.tokens = QStringLiteral("/m/tokens.txt");
        RecognitionRequest request{QStringLiteral("/录音/a.mp3"), folder, 2};
        QVERIFY(!requestLine(request).contains("punctuation"));
        QVERIFY(!requestLine(request).contains("hotwords"));
        request.punctuation = QStringLiteral("/标点 模型/model.int8.onnx");
        request.hotwords = QStringList{QStringLiteral("张三"), QStringLiteral("速记/助手")};
        bool ok = false;
        const RecognitionRequest back = parseRequestLine(requestLine(request), &ok);
        QVERIFY(ok);
        QCOMPARE(back, request);
        const RecognitionRequest old = parseRequestLine(
            R"({"recording": "/a.mp3", "family": "paraformer", "model": "/m/model.onnx", "tokens": "/m/t.txt"})",
            &ok);
        QVERIFY(ok);
        QVERIFY(old.punctuation.isEmpty() && old.hotwords.isEmpty());

        const RecogniserMessage notice = parseMessageLine(noticeLine(QStringLiteral("草稿不加标点。")));
        QCOMPARE(notice.kind, RecogniserMessage::Kind::Notice);
        QCOMPARE(notice.failure, QStringLiteral("草稿不加标点。"));
        QCOMPARE(parseMessageLine(R"({"notice": 3})").kind, RecogniserMessage::Kind::Garbage);
        QCOMPARE(parseMessageLine(R"({"notice": "a", "failure": "b"})").kind,
                 RecogniserMessage::Kind::Garbage);
    }
};

QTEST_GUILESS_MAIN(RecognitionWordsTest)
#include "recognition_words_test.moc"
