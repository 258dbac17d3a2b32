#include "delivery/opencc_config.h"

#include <QCoreApplication>
#include <QString>

// OpenCC takes UTF-8 paths on Windows.
std::string openccConfigPath(const char* name) {
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/opencc/") + QString::fromLatin1(name))
        .toStdString();
}
