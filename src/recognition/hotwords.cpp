#include "recognition/hotwords.h"

#include <QRegularExpression>

bool familyTakesHotwords(ModelFamily family) {
    return family == ModelFamily::Transducer;
}

QString hotwordsText(const QStringList& terms) {
    static const QRegularExpression scoreWord(QStringLiteral("(^|\\s):"));
    QStringList kept;
    for (const QString& term : terms) {
        const QString trimmed = term.simplified();
        if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(scoreWord) ||
            kept.contains(trimmed))
            continue;
        kept << trimmed;
    }
    return kept.join(QLatin1Char('/'));
}

QString glossaryNote(ModelFamily family) {
    if (familyTakesHotwords(family))
        return QStringLiteral("术语表中的词作为热词交给识别模型，也用于格式检查。");
    if (family == ModelFamily::None)
        return QStringLiteral("术语表用于格式检查；Transducer 模型还把其中的词作为热词。");
    return QStringLiteral("%1 模型不接受热词：术语表只用于格式检查。").arg(familyName(family));
}
