// The draft's punctuation and the typist's own words, as rules: which punctuation models the
// library may be handed, which families get marks, the marks taken only where the words stay, the
// characters' times kept on their characters after marks are put between them, and the request's
// and the recogniser's lines that carry them.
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
