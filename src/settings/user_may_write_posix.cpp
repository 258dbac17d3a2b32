#include "settings/step_settings.h"

#include <QFile>

#include <unistd.h>

bool userMayWrite(const QString& path) {
    // The system's own answer: rights, access lists and read-only mounts alike.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
