#include "glossary/glossary_file.h"

#include "glossary/glossary.h"
#include "transcripts/transcript_file.h"

#include <QFileInfo>

#include <stdexcept>

std::optional<QString> readGlossaryText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // Beside recordings that others may share: read like a transcript folder's entries.
    return glossaryTextOf(readTextFileBytes(path, Links::Refuse));
}

QStringList glossaryTermsFor(const QString& recording) {
    if (recording.isEmpty())
        return {};
    try {
        return glossaryTerms(readGlossaryText(glossaryPathFor(recording)).value_or(QString()));
    } catch (const std::exception&) {
        return {};
    }
}

void writeGlossary(const QString& path, const QString& editorText) {
    writeTranscriptFile(path, glossaryFileBytes(editorText));
}
