#include "support/archive_fixture.h"

#include "support/protobuf_bytes.h"

#include <QFile>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

void writeArchive(const QString& path, ArchiveFormat format, const QList<ArchiveItem>& items) {
    struct archive* archive = archive_write_new();
    switch (format) {
    case ArchiveFormat::TarBz2:
        archive_write_add_filter_bzip2(archive);
        archive_write_set_format_pax_restricted(archive);
        break;
    case ArchiveFormat::TarGz:
        archive_write_add_filter_gzip(archive);
        archive_write_set_format_pax_restricted(archive);
        break;
    case ArchiveFormat::TarXz:
        archive_write_add_filter_xz(archive);
        archive_write_set_format_pax_restricted(archive);
        break;
    case ArchiveFormat::Zip:
        archive_write_set_format_zip(archive);
        break;
    }
    // Names written in UTF-8, taken as wide strings: Windows converts nothing else beyond its code
    // page.
    archive_write_set_options(archive, "hdrcharset=UTF-8");
    // Windows takes a name beyond its code page only in UTF-16.
#ifdef Q_OS_WIN
    const int opened = archive_write_open_filename_w(archive, path.toStdWString().c_str());
#else
    const int opened = archive_write_open_filename(archive, QFile::encodeName(path).constData());
#endif
    if (opened != ARCHIVE_OK)
        QFAIL(archive_error_string(archive));
    for (const ArchiveItem& item : items) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_copy_pathname_w(entry, item.name.toStdWString().c_str());
        archive_entry_set_perm(entry, 0644);
        switch (item.kind) {
        case ArchiveItem::Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, item.bytes.size());
            break;
        case ArchiveItem::Kind::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ArchiveItem::Kind::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_copy_symlink_w(entry, item.target.toStdWString().c_str());
            break;
        case ArchiveItem::Kind::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_copy_hardlink_w(entry, item.target.toStdWString().c_str());
            break;
        case ArchiveItem::Kind::Device:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdevmajor(entry, 1);
            archive_entry_set_rdevminor(entry, 3);
            break;
        case ArchiveItem::Kind::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        if (archive_write_header(archive, entry) < ARCHIVE_WARN)
            QFAIL(archive_error_string(archive));
        if (item.kind == ArchiveItem::Kind::File && !item.bytes.isEmpty())
            archive_write_data(archive, item.bytes.constData(), size_t(item.bytes.size()));
        archive_entry_free(entry);
    }
    archive_write_close(archive);
    archive_write_free(archive);
}

QByteArray onnxWithMetadata(const QMap<QString, QString>& metadata) {
    QByteArray model = varint(1 << 3) + varint(7); // ir_version
    for (auto entry = metadata.begin(); entry != metadata.end(); ++entry)
        model += field(14, field(1, entry.key().toUtf8()) + field(2, entry.value().toUtf8()));
    return model;
}
