#include "glossary/glossary.h"

#include "transcripts/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

} // namespace

QString glossaryFileName() {
    return QStringLiteral("术语表.txt");
}

QString glossaryPathFor(const QString& recording) {
    return QFileInfo(recording).dir().filePath(glossaryFileName());
}

QStringList glossaryTerms(const QString& text) {
    QStringList terms;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString term = line.trimmed();
        if (!term.isEmpty() && !terms.contains(term))
            terms << term;
    }
    return terms;
}

QString glossaryTextOf(const QByteArray& bytes) {
    const QByteArray unmarked = bytes.startsWith(kUtf8Mark) ? bytes.mid(kUtf8Mark.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(unmarked);
    if (!utf8.hasError())
        return text;
    return fromTextFileBytes(bytes);
}

QByteArray glossaryFileBytes(const QString& editorText) {
    QByteArray bytes = kUtf8Mark;
    for (const QString& term : glossaryTerms(editorText))
        bytes += term.toUtf8() + "\r\n";
    return bytes;
}
