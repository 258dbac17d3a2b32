#include "delivery/opencc_config.h"

#include "settings/narrow_path.h"

#include <QCoreApplication>
#include <QString>

// OpenCC built with MinGW opens its files with narrow-character calls: the path in the code page,
// or its short form where the program's folder has a name the code page cannot hold.
std::string openccConfigPath(const char* name) {
    return narrowPath(QCoreApplication::applicationDirPath() + QStringLiteral("/opencc/") +
                      QString::fromLatin1(name))
        .toStdString();
}
