/*
 * Turns a failed write into words for the typist. writeFailureOf maps an errno to a WriteFailure.
 * writeFailureReason gives the program's own Chinese reason, or for None and Other the system text
 * tidied. saveFailedMessage puts folder and reason into the save notice.
 */
#include "transcripts/write_failure.h"

#include <cerrno>

WriteFailure writeFailureOf(int systemError) {
    switch (systemError) {
    case ENOENT:
        return WriteFailure::FolderMissing;
    case ENOTDIR:
        return WriteFailure::NotAFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoRight;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return WriteFailure::DiskFull;
    case EFBIG:
        return WriteFailure::TooLarge;
    default:
        return WriteFailure::Other;
    }
}

QString writeFailureReason(WriteFailure failure, const QString& systemText) {
    switch (failure) {
    case WriteFailure::FolderMissing:
        return QStringLiteral("文件夹不存在");
    case WriteFailure::NotAFolder:
        return QStringLiteral("该路径不是文件夹");
    case WriteFailure::NoRight:
        return QStringLiteral("没有写入权限");
    case WriteFailure::DiskFull:
        return QStringLiteral("磁盘已满");
    case WriteFailure::TooLarge:
        return QStringLiteral("文件过大");
    case WriteFailure::NoFreeName:
        return QStringLiteral("没有可用的文件名");
    case WriteFailure::None:
    case WriteFailure::Other:
        break;
    }
    // The system's text is a sentence of its own; its full stop would stand before the bracket.
    QString text = systemText.trimmed();
    // Strips each trailing ASCII full stop and ideographic full stop (U+3002), so "Disk full."
    // becomes "Disk full"; a text of dots alone ends up empty.
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("未知错误") : text;
}

QString saveFailedMessage(const QString& folder, const QString& reason) {
    return QStringLiteral("保存失败：无法在文件夹“%1”中写入文稿（%2）。可用 打开 → 另存为 保存到其他位置。")
        .arg(folder, reason);
}
