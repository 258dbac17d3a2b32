#pragma once

#include <QString>

// The longest name a folder entry takes on the usual file systems (ext4, XFS, Btrfs, NTFS), in
// bytes of the name as the file system stores it (UTF-8 here).
inline constexpr qsizetype kLongestFileName = 255;

// The name of a temporary file beside fileName: prefix + fileName + suffix, with fileName cut at
// its end, whole characters at a time, so that the whole name keeps within kLongestFileName
// bytes. Any name that fits its folder thus has a temporary name that fits too.
QString temporaryFileName(const QString& prefix, const QString& fileName, const QString& suffix);
