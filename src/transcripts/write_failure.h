#pragma once

#include <QString>

// Why writing a file failed, as far as the program can tell the typist in its own words.
enum class WriteFailure {
    None,
    FolderMissing, // the folder, or one above it, does not exist
    NotAFolder,    // the folder's path names a file
    NoRight,       // no right to write there, or a read-only medium
    DiskFull,      // no space left, or the user's quota used up
    TooLarge,      // larger than the file system or a limit allows
    NoFreeName,    // every name tried is taken
    Other,         // only the system's own text says why
};

// The failure that a system error number (errno) stands for; Other for any the program does not
// name itself.
WriteFailure writeFailureOf(int systemError);

// Why, in Chinese where the program can say it, otherwise the system's text.
QString writeFailureReason(WriteFailure failure, const QString& systemText);

// The save's failure notice, naming where and why, and what the typist can do instead:
// "保存失败：无法在文件夹“folder”中写入文稿（reason）。可用 打开 → 另存为 保存到其他位置。"
QString saveFailedMessage(const QString& folder, const QString& reason);
