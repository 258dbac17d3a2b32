#include "shell/step_settings.h"

#include "shell/profile_ini.h"
#include "transcripts/text_codec.h"
#include "transcripts/whole_file.h"

#include <QFile>

#include <stdexcept>

namespace {

QByteArray sectionBytes() {
    return toGb18030(QStringLiteral("时间"));
}

} // namespace

QString readStepSetting(const QString& settingsPath, const QString& key) {
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly))
        return key;
    const auto value = readIniValue(file.readAll(), sectionBytes(), toGb18030(key));
    return value ? fromGb18030(*value) : key;
}

void writeStepSetting(const QString& settingsPath, const QString& key, const QString& value) {
    const auto failure = [&] {
        return std::runtime_error(QStringLiteral("Unable to write to %1").arg(settingsPath).toStdString());
    };
    // The other lines are kept: a file that is there but cannot be read is not written over.
    QByteArray content;
    if (QFile existing(settingsPath); existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw failure();
        content = existing.readAll();
    }
    const QByteArray updated = writeIniValue(content, sectionBytes(), toGb18030(key), toGb18030(value));

    // Written to a temporary file beside it and renamed over it: never a torn settings file.
    // Where the folder takes no new files but the settings file may be written (an installed
    // program's folder), it is written in place.
    if (!writeWholeFile(settingsPath, updated, WholeFileWrite::InPlaceWhereNeeded).isNull())
        throw failure();
}
