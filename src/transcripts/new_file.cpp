#include "transcripts/new_file.h"

#include "transcripts/temporary_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// ".AbCdEf": the temporary file of a save is its first name followed by this, the shape that
// the list's clean-up knows as a leftover of an interrupted save.
QString randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(QStringLiteral("."));
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

#ifndef _WIN32

FileWrite failed(int error) {
    return {QString(), writeFailureOf(error), QString::fromLocal8Bit(std::strerror(error))};
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes, and says whether the closing worked: some file systems report a failed write only
    // here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes every byte and puts them on the disk. Returns 0, or the error number.
int writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += written;
        left -= written;
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

// Creates a file of its own in the folder (never opening what a name already holds), named
// base + randomSuffix(), base cut where the whole would be too long a name. Returns the
// descriptor, or -1 with error set.
int createTemporary(int folder, const QString& base, QByteArray& name, int& error) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = QFile::encodeName(temporaryFileName({}, base, randomSuffix()));
        const int fd =
            ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

// The new name's entry in the folder is on disk too; where a file system cannot say, it is left to it.
void syncFolder(const QByteArray& folder) {
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// The file system does not offer that way of naming a file (FUSE file systems, FAT, some network shares).
bool refused(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM ||
           error == EXDEV || error == EMLINK;
}

// The last way, where a file system takes neither an exclusive rename nor a hard link: the name
// is created exclusively and written in place; a failed write removes it again.
int writeInPlace(int folder, const QByteArray& name, const QByteArray& bytes) {
    Descriptor fd(
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return errno;
    int error = writeAll(fd.get(), bytes);
    if (!fd.close() && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(folder, name.constData(), 0);
    return error;
}

#endif

} // namespace

#ifndef _WIN32

FileWrite writeNewFile(const QString& folder, const std::function<QString(int)>& nameAt, int names,
                       const QByteArray& bytes, NamingWay firstWay) {
    const QByteArray folderName = QFile::encodeName(folder);
    // The folder itself may be a link of the typist's; only the entries in it are never followed.
    const Descriptor dir(::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failed(errno);

    using Way = NamingWay;
    Way way = firstWay;
    QByteArray temporary;
    int error = 0;
    if (way != Way::InPlace) {
        Descriptor file(createTemporary(dir.get(), nameAt(0), temporary, error));
        if (file.get() < 0)
            return failed(error);
        error = writeAll(file.get(), bytes);
        if (!file.close() && error == 0)
            error = errno;
        if (error != 0) {
            ::unlinkat(dir.get(), temporary.constData(), 0);
            return failed(error);
        }
    }

    const auto dropTemporary = [&] {
        if (way != Way::InPlace)
            ::unlinkat(dir.get(), temporary.constData(), 0);
    };
    for (int index = 0; index < names; ++index) {
        const QString name = nameAt(index);
        const QByteArray encoded = QFile::encodeName(name);
        for (;;) {
            if (way == Way::ExclusiveRename) {
                error = ::renameat2(dir.get(), temporary.constData(), dir.get(), encoded.constData(),
                                    RENAME_NOREPLACE) == 0
                            ? 0
                            : errno;
            } else if (way == Way::HardLink) {
                error = ::linkat(dir.get(), temporary.constData(), dir.get(), encoded.constData(), 0) == 0
                            ? 0
                            : errno;
                if (error == 0)
                    ::unlinkat(dir.get(), temporary.constData(), 0);
            } else {
                error = writeInPlace(dir.get(), encoded, bytes);
            }
            if (error == 0) {
                syncFolder(folderName);
                return {name, WriteFailure::None, {}};
            }
            if (error == EEXIST)
                break; // taken: the next name
            if (way == Way::InPlace || !refused(error)) {
                dropTemporary();
                return failed(error);
            }
            // This file system does not take that way: the same name the next way.
            if (way == Way::HardLink)
                dropTemporary();
            way = way == Way::ExclusiveRename ? Way::HardLink : Way::InPlace;
        }
    }
    dropTemporary();
    return {QString(), WriteFailure::NoFreeName, {}};
}

FileWrite replaceWithFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo place(path);
    const QByteArray folderName = QFile::encodeName(place.absolutePath());
    const QByteArray name = QFile::encodeName(place.fileName());
    const Descriptor dir(::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failed(errno);
    QByteArray temporary;
    int error = 0;
    Descriptor file(createTemporary(dir.get(), place.fileName(), temporary, error));
    if (file.get() < 0)
        return failed(error);
    // A file replaced keeps who may read it.
    struct stat existing {};
    if (::fstatat(dir.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode))
        ::fchmod(file.get(), existing.st_mode & 07777);
    error = writeAll(file.get(), bytes);
    if (!file.close() && error == 0)
        error = errno;
    // Renaming replaces the entry itself, a symlink included, never the file it points at.
    if (error == 0 && ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return failed(error);
    }
    syncFolder(folderName);
    return {place.fileName(), WriteFailure::None, {}};
}

#else

namespace {

FileWrite failedWith(const QString& text) {
    return {QString(), WriteFailure::Other, text};
}

// Writes the bytes into a new temporary file beside base; its path, or empty with text set.
QString writeTemporary(const QString& folder, const QString& base, const QByteArray& bytes, QString& text) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        QFile file(QDir(folder).filePath(temporaryFileName({}, base, randomSuffix())));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            text = file.errorString();
            return {};
        }
        if (file.write(bytes) != bytes.size() || !file.flush() ||
            !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())))) {
            text = file.errorString();
            file.close();
            file.remove();
            return {};
        }
        file.close();
        return file.fileName();
    }
    text = QStringLiteral("没有可用的临时文件名");
    return {};
}

} // namespace

FileWrite writeNewFile(const QString& folder, const std::function<QString(int)>& nameAt, int names,
                       const QByteArray& bytes, NamingWay) {
    if (!QFileInfo(folder).isDir())
        return {QString(),
                QFileInfo::exists(folder) ? WriteFailure::NotAFolder : WriteFailure::FolderMissing,
                {}};
    QString text;
    const QString temporary = writeTemporary(folder, nameAt(0), bytes, text);
    if (temporary.isEmpty())
        return failedWith(text);
    for (int index = 0; index < names; ++index) {
        const QString name = nameAt(index);
        const QString target = QDir::toNativeSeparators(QDir(folder).filePath(name));
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
        if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(temporary).utf16()),
                        reinterpret_cast<LPCWSTR>(target.utf16()), MOVEFILE_WRITE_THROUGH))
            return {name, WriteFailure::None, {}};
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            continue;
        QFile::remove(temporary);
        return {QString(),
                error == ERROR_DISK_FULL       ? WriteFailure::DiskFull
                : error == ERROR_ACCESS_DENIED ? WriteFailure::NoRight
                                               : WriteFailure::Other,
                QStringLiteral("Windows error %1").arg(error)};
    }
    QFile::remove(temporary);
    return {QString(), WriteFailure::NoFreeName, {}};
}

FileWrite replaceWithFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo place(path);
    QString text;
    const QString temporary = writeTemporary(place.absolutePath(), place.fileName(), bytes, text);
    if (temporary.isEmpty())
        return failedWith(text);
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(temporary).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        QFile::remove(temporary);
        return failedWith(QStringLiteral("Windows error %1").arg(error));
    }
    return {place.fileName(), WriteFailure::None, {}};
}

#endif
