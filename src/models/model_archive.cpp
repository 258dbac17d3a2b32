#include "models/model_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr qint64 kBlock = 64 * 1024;

struct Reader {
    QIODevice* source;
    std::array<char, kBlock> buffer;
};

la_ssize_t readBlock(struct archive* archive, void* data, const void** block) {
    auto* reader = static_cast<Reader*>(data);
    const qint64 read = reader->source->read(reader->buffer.data(), kBlock);
    if (read < 0) {
        archive_set_error(archive, EIO, "%s", qPrintable(reader->source->errorString()));
        return ARCHIVE_FATAL;
    }
    *block = reader->buffer.data();
    return read;
}

la_int64_t seekTo(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* reader = static_cast<Reader*>(data);
    const qint64 base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? reader->source->pos()
                                             : reader->source->size();
    const qint64 target = base + offset;
    if (target < 0 || target > reader->source->size() || !reader->source->seek(target))
        return ARCHIVE_FATAL;
    return target;
}

la_int64_t skipBy(struct archive*, void* data, la_int64_t request) {
    auto* reader = static_cast<Reader*>(data);
    const qint64 left = reader->source->size() - reader->source->pos();
    const qint64 step = std::clamp<qint64>(request, 0, left);
    return reader->source->seek(reader->source->pos() + step) ? step : 0;
}

EntryType typeOf(struct archive_entry* entry) {
    if (archive_entry_hardlink(entry))
        return EntryType::Hardlink;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        return EntryType::File;
    case AE_IFDIR:
        return EntryType::Folder;
    case AE_IFLNK:
        return EntryType::Symlink;
    case AE_IFCHR:
    case AE_IFBLK:
        return EntryType::Device;
    case AE_IFIFO:
        return EntryType::Fifo;
    default:
        return EntryType::Other;
    }
}

QString nameOf(struct archive_entry* entry) {
#ifdef Q_OS_WIN
    // Windows's libarchive converts names through the wide form: its UTF-8 one goes through the
    // system's code page and loses what that cannot hold.
    if (const wchar_t* wide = archive_entry_pathname_w(entry))
        return QString::fromWCharArray(wide);
#endif
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return QString::fromUtf8(raw);
    return {};
}

QString damaged(struct archive* archive) {
    const char* why = archive_error_string(archive);
    return QStringLiteral("压缩包不完整或已损坏（%1），未安装。")
        .arg(why ? QString::fromUtf8(why) : QStringLiteral("无法读取"));
}

// Before its first entry a file may be anything; libarchive cannot tell that from damage.
QString unrecognised() {
    return QStringLiteral(
        "所选文件不是可识别的压缩包（.tar.bz2、.tar.gz、.tar.xz 或 .zip），或已损坏，未安装。");
}

} // namespace

FolderSink::FolderSink(const QString& root)
    : m_root(root) {}

QString FolderSink::folder(const QString& path) {
    if (QDir(m_root).mkpath(path))
        return {};
    return QStringLiteral("无法创建文件夹“%1”。").arg(QDir(m_root).filePath(path));
}

QString FolderSink::beginFile(const QString& path) {
    const QString target = QDir(m_root).filePath(path);
    m_file.setFileName(target);
    if (!QDir().mkpath(QFileInfo(target).path()) || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入文件“%1”：%2").arg(target, m_file.errorString());
    return {};
}

QString FolderSink::write(const char* data, qint64 size) {
    if (m_file.write(data, size) == size)
        return {};
    return QStringLiteral("无法写入文件“%1”：%2").arg(m_file.fileName(), m_file.errorString());
}

QString FolderSink::endFile() {
    const bool flushed = m_file.flush();
    m_file.close();
    if (flushed && m_file.error() == QFileDevice::NoError)
        return {};
    return QStringLiteral("无法写入文件“%1”：%2").arg(m_file.fileName(), m_file.errorString());
}

UnpackOutcome unpackArchive(QIODevice& source, const ArchiveLimits& limits, ArchiveSink& sink,
                            const std::function<bool(qint64 read)>& goOn) {
    UnpackOutcome outcome;
    const std::unique_ptr<struct archive, decltype(&archive_read_free)> owner(archive_read_new(),
                                                                              archive_read_free);
    struct archive* archive = owner.get();
    archive_read_support_filter_bzip2(archive);
    archive_read_support_filter_gzip(archive);
    archive_read_support_filter_xz(archive);
    archive_read_support_format_tar(archive);
    archive_read_support_format_gnutar(archive);
    archive_read_support_format_zip(archive);
    auto reader = std::make_unique<Reader>();
    reader->source = &source;
    archive_read_set_read_callback(archive, readBlock);
    archive_read_set_seek_callback(archive, seekTo);
    archive_read_set_skip_callback(archive, skipBy);
    archive_read_set_callback_data(archive, reader.get());
    if (archive_read_open1(archive) != ARCHIVE_OK) {
        outcome.failure = unrecognised();
        return outcome;
    }
    const auto cancelled = [&] { return goOn && !goOn(source.pos()); };
    struct archive_entry* entry = nullptr;
    for (;;) {
        if (cancelled()) {
            outcome.cancelled = true;
            return outcome;
        }
        const int header = archive_read_next_header(archive, &entry);
        if (header == ARCHIVE_EOF)
            return outcome;
        if (header < ARCHIVE_WARN) {
            outcome.failure =
                outcome.entries == 0
                    ? QStringLiteral("所选文件不是可识别的压缩包（.tar.bz2、.tar.gz、.tar.xz 或 "
                                     ".zip），或已损坏，未安装。")
                    : damaged(archive);
            return outcome;
        }
        if (++outcome.entries > limits.entries) {
            outcome.failure = tooManyEntriesText(limits.entries);
            return outcome;
        }
        const QString name = nameOf(entry);
        const EntryPlace place = entryPlaceOf(name, typeOf(entry));
        if (place.action == EntryPlace::Action::Refuse) {
            outcome.failure = place.reason;
            return outcome;
        }
        if (place.action == EntryPlace::Action::Skip)
            continue;
        if (place.action == EntryPlace::Action::Folder) {
            outcome.failure = sink.folder(place.path);
            if (!outcome.failure.isEmpty())
                return outcome;
            continue;
        }
        // The header's word first (a cheap refusal), then the bytes themselves.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limits.entryBytes) {
            outcome.failure = entryTooLargeText(place.path, limits.entryBytes);
            return outcome;
        }
        outcome.failure = sink.beginFile(place.path);
        if (!outcome.failure.isEmpty())
            return outcome;
        qint64 written = 0;
        std::array<char, kBlock> block;
        for (;;) {
            const la_ssize_t read = archive_read_data(archive, block.data(), block.size());
            if (read == 0)
                break;
            if (read < 0) {
                outcome.failure = damaged(archive);
                return outcome;
            }
            written += read;
            outcome.bytes += read;
            if (written > limits.entryBytes) {
                outcome.failure = entryTooLargeText(place.path, limits.entryBytes);
                return outcome;
            }
            if (outcome.bytes > limits.totalBytes) {
                outcome.failure = archiveTooLargeText(limits.totalBytes);
                return outcome;
            }
            outcome.failure = sink.write(block.data(), read);
            if (!outcome.failure.isEmpty())
                return outcome;
            if (cancelled()) {
                outcome.cancelled = true;
                return outcome;
            }
        }
        outcome.failure = sink.endFile();
        if (!outcome.failure.isEmpty())
            return outcome;
    }
}
