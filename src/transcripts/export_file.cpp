#include "transcripts/export_file.h"

#include "transcripts/temporary_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <QSaveFile>
#else
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

QString writeExportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

#else

namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates a new file of a free name beside path, as the folder's other new files are made (the
// user's umask); never through a symbolic link. A long name is cut in the temporary one, so that
// every name that fits the folder can be written.
int createTemporary(const QString& path, QByteArray& name) {
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix =
            QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        name = QFile::encodeName(
            info.absoluteDir().filePath(temporaryFileName(QStringLiteral("."), info.fileName(), suffix)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

QString writeExportFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return reason(errno);
    // A file replaced keeps its permissions; anything else (a link, nothing) gives a new file's.
    struct stat old {};
    bool written = writeAll(fd, bytes);
    if (written && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        written = ::fchmod(fd, old.st_mode & 0777) == 0;
    written = written && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // rename() replaces the name itself, whatever it names: a link is replaced, not followed.
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return {};
    if (written)
        error = errno;
    ::unlink(temporary.constData());
    return reason(error == 0 ? EIO : error);
}

#endif
