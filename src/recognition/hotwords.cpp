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
