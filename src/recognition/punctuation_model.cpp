#include "recognition/punctuation_model.h"

#include <QStringList>

namespace {

// What is compared of a text: its words without marks and blanks.
QString wordsOf(const QString& text) {
    QString words;
    for (const QChar c : text)
        if (!c.isPunct() && !c.isSpace())
            words += c;
    return words;
}

} // namespace

QString punctuationModelProblem(const QString& fileName, const QMap<QString, QString>& metadata) {
    const auto refused = [&](const QString& why) {
        return QStringLiteral("%1 不是可用的标点模型：%2").arg(fileName, why);
    };
    for (const char* key : {"tokens", "vocab_size", "punctuations", "unk_symbol"})
        if (!metadata.contains(QLatin1String(key)))
            return refused(QStringLiteral("模型信息中缺少 %1。").arg(QLatin1String(key)));
    const QStringList tokens = metadata.value("tokens").split(QLatin1Char('|'));
    bool isNumber = false;
    const int vocabSize = metadata.value("vocab_size").trimmed().toInt(&isNumber);
    if (!isNumber || vocabSize != tokens.size())
        return refused(QStringLiteral("词表的大小（%1）与所列的字数（%2）不符。")
                           .arg(metadata.value("vocab_size"))
                           .arg(tokens.size()));
    if (!tokens.contains(metadata.value("unk_symbol")))
        return refused(QStringLiteral("未知字的记号“%1”不在词表中。").arg(metadata.value("unk_symbol")));
    const QStringList marks = metadata.value("punctuations").split(QLatin1Char('|'));
    for (const QString& mark : {QStringLiteral("_"), QStringLiteral("，"), QStringLiteral("。"),
                                QStringLiteral("？"), QStringLiteral("、")})
        if (!marks.contains(mark))
            return refused(QStringLiteral("标点表中缺少“%1”。").arg(mark));
    return {};
}

bool familyWantsPunctuation(ModelFamily family) {
    switch (family) {
    case ModelFamily::Paraformer:
    case ModelFamily::NemoCtc:
    case ModelFamily::Transducer:
        return true;
    case ModelFamily::SenseVoice:
    case ModelFamily::None:
        break;
    }
    return false;
}

QString punctuatedOrPlain(const QString& plain, const QString& punctuated) {
    if (punctuated.isEmpty() || wordsOf(punctuated) != wordsOf(plain))
        return plain;
    return punctuated;
}
