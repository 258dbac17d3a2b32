#include "transcripts/transcript_file.h"

#include "transcripts/new_file.h"
#include "transcripts/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum class Doing { Opening, Reading, Writing };

// "无法打开文件“/path”：文件不存在。"
[[noreturn]] void fail(Doing doing, const QString& path, QString reason) {
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QChar(0x3002)))
        reason.chop(1);
    const QString what = doing == Doing::Opening   ? QStringLiteral("无法打开文件")
                         : doing == Doing::Reading ? QStringLiteral("无法读取文件")
                                                   : QStringLiteral("无法写入文件");
    throw std::runtime_error(
        QStringLiteral("%1“%2”：%3。").arg(what, QDir::toNativeSeparators(path), reason).toStdString());
}

const QString kIsAFolder = QStringLiteral("这是一个文件夹");
const QString kNotARegularFile = QStringLiteral("不是普通文件");
const QString kTooLarge = QStringLiteral("文件太大，不是文稿");

#ifndef _WIN32
QString readFailureReason(int error, bool linksRefused) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("文件不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取权限");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case ELOOP:
        return linksRefused ? QStringLiteral("这是一个符号链接，不作为文稿读取")
                            : QString::fromLocal8Bit(std::strerror(error));
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The whole file's bytes. Opened without waiting, so that a pipe or a device is refused rather
// than read for ever; checked on the file opened, so that nothing swapped in between is read.
QByteArray readRegularFile(const QString& path, Links links) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        fail(Doing::Opening, path, readFailureReason(errno, links == Links::Refuse));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail(Doing::Opening, path, readFailureReason(errno, false));
    if (S_ISDIR(info.st_mode))
        fail(Doing::Opening, path, kIsAFolder);
    if (!S_ISREG(info.st_mode))
        fail(Doing::Opening, path, kNotARegularFile);
    if (info.st_size > kLargestTranscriptBytes)
        fail(Doing::Opening, path, kTooLarge);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            fail(Doing::Reading, path, readFailureReason(errno, false));
        }
        if (got == 0)
            break;
        // A file that grows while it is read stops at the limit too.
        if (bytes.size() + got > kLargestTranscriptBytes)
            fail(Doing::Reading, path, kTooLarge);
        bytes.append(chunk, got);
    }
    return bytes;
}
#else
QByteArray readRegularFile(const QString& path, Links links) {
    const QFileInfo info(path);
    if (links == Links::Refuse && info.isSymLink())
        fail(Doing::Opening, path, QStringLiteral("这是一个符号链接，不作为文稿读取"));
    if (info.isDir())
        fail(Doing::Opening, path, kIsAFolder);
    if (info.exists() && !info.isFile())
        fail(Doing::Opening, path, kNotARegularFile);
    if (!info.exists())
        fail(Doing::Opening, path, QStringLiteral("文件不存在"));
    if (info.size() > kLargestTranscriptBytes)
        fail(Doing::Opening, path, kTooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(Doing::Opening, path, file.errorString());
    const QByteArray bytes = file.read(kLargestTranscriptBytes + 1);
    if (file.error() != QFileDevice::NoError)
        fail(Doing::Reading, path, file.errorString());
    if (bytes.size() > kLargestTranscriptBytes)
        fail(Doing::Reading, path, kTooLarge);
    return bytes;
}
#endif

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

QString transcriptFileNameAfter(const QDateTime& localTime, int seconds) {
    // The clock's face as if no clock change ever came between.
    const QDateTime face(localTime.date(), localTime.time(), Qt::UTC);
    return transcriptFileName(face.addSecs(seconds));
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

QString readTranscriptFile(const QString& path, Links links) {
    const QByteArray bytes = readRegularFile(path, links);
    return isTranscriptFileName(QFileInfo(path).fileName()) ? decodeTranscript(bytes) : decodeTextFile(bytes);
}

QByteArray readTextFileBytes(const QString& path, Links links) {
    return readRegularFile(path, links);
}

void writeTranscriptFile(const QString& path, const QByteArray& bytes) {
    if (const FileWrite written = replaceWithFile(path, bytes); !written.ok())
        fail(Doing::Writing, path, writeFailureReason(written.failure, written.systemText));
}
