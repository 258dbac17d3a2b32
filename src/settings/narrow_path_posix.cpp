#include "settings/narrow_path.h"

#include <QFile>

QByteArray narrowPath(const QString& path) {
    return QFile::encodeName(path);
}
