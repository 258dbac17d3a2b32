#include "settings/narrow_path.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <string>

QByteArray narrowPath(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (QFile::decodeName(encoded) == path)
        return encoded;
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0)
        return encoded;
    std::wstring shortened(needed, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), shortened.data(), needed);
    if (written == 0 || written >= needed)
        return encoded;
    shortened.resize(written);
    return QFile::encodeName(QString::fromStdWString(shortened));
}
