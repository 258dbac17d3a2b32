#include "transcripts/transcript_file.h"

#include "transcripts/text_codec.h"
#include "transcripts/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what, const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1 \"%2\". %3")
                                 .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

// Every CR LF pair, and every other CR or LF, as one '\n'.
QString withLineFeeds(const QString& decoded) {
    if (!decoded.contains(QLatin1Char('\r')))
        return decoded;
    QString text;
    text.reserve(decoded.size());
    const QChar* const end = decoded.constEnd();
    for (const QChar* at = decoded.constBegin(); at != end; ++at) {
        if (*at == QLatin1Char('\r')) {
            text.append(QLatin1Char('\n'));
            if (at + 1 != end && at[1] == QLatin1Char('\n'))
                ++at;
        } else {
            text.append(*at);
        }
    }
    return text;
}

} // namespace

QString transcriptStamp(const QDateTime& localTime) {
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString transcriptFileName(const QDateTime& localTime) {
    return transcriptStamp(localTime) + QStringLiteral(".txt");
}

QString textOfDocument(const QString& rawDocumentText) {
    QString text = rawDocumentText;
    for (QChar& character : text) {
        if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator)
            character = QLatin1Char('\n');
    }
    return text;
}

QByteArray encodeTranscript(const QString& text) {
    QString withCrLf = text;
    withCrLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toGb18030(withCrLf);
}

bool isTranscriptFileName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{14}\\.txt$"));
    return form.match(name).hasMatch();
}

QString decodeTranscript(const QByteArray& bytes) {
    return withLineFeeds(fromGb18030(bytes));
}

QString decodeTextFile(const QByteArray& bytes) {
    return withLineFeeds(fromTextFileBytes(bytes));
}

QString readTranscriptFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        fail("Cannot open file", path, QStringLiteral("Is a directory"));
    // A pipe or a device could keep the reading waiting for ever.
    if (info.exists() && !info.isFile())
        fail("Cannot open file", path, QStringLiteral("Not a regular file"));
    // A recording picked by mistake would freeze the program and push the typist's text out.
    if (info.size() > kLargestTranscriptBytes)
        fail("Cannot open file", path, QStringLiteral("Too large for a transcript"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail("Cannot read file", path, file.errorString());
    return isTranscriptFileName(info.fileName()) ? decodeTranscript(bytes) : decodeTextFile(bytes);
}

void writeTranscriptFile(const QString& path, const QByteArray& bytes) {
    if (const QString reason = writeWholeFile(path, bytes); !reason.isNull())
        fail("Unable to write to", path, reason);
}
