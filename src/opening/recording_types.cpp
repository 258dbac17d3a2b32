#include "opening/recording_types.h"

const QList<RecordingType>& recordingTypes() {
    static const QList<RecordingType> types = {
        // Sound: what recorders, phones and dictation machines write.
        {"mp3", {"audio/mpeg", "audio/x-mp3"}},
        {"wav", {"audio/x-wav", "audio/wav"}},
        {"flac", {"audio/flac", "audio/x-flac"}},
        {"m4a", {"audio/mp4", "audio/x-m4a"}},
        {"aac", {"audio/aac", "audio/x-aac"}},
        {"ogg", {"audio/ogg", "audio/x-vorbis+ogg"}},
        {"oga", {"audio/ogg"}},
        {"opus", {"audio/x-opus+ogg"}},
        {"wma", {"audio/x-ms-wma"}},
        {"amr", {"audio/AMR"}},
        {"ape", {"audio/x-ape"}},
        {"aif", {"audio/x-aiff"}},
        {"aiff", {"audio/x-aiff"}},
        {"ac3", {"audio/ac3"}},
        {"mka", {"audio/x-matroska"}},
        {"wv", {"audio/x-wavpack"}},
        // Pictures with sound: meetings, lectures, interviews filmed.
        {"mp4", {"video/mp4"}},
        {"m4v", {"video/mp4", "video/x-m4v"}},
        {"mkv", {"video/x-matroska"}},
        {"webm", {"video/webm"}},
        {"avi", {"video/x-msvideo"}},
        {"mov", {"video/quicktime"}},
        {"wmv", {"video/x-ms-wmv"}},
        {"asf", {"application/vnd.ms-asf", "video/x-ms-asf"}},
        {"flv", {"video/x-flv"}},
        {"mpg", {"video/mpeg"}},
        {"mpeg", {"video/mpeg"}},
        {"ts", {"video/mp2t"}},
        {"mts", {"video/mp2t"}},
        {"m2ts", {"video/mp2t"}},
        {"3gp", {"video/3gpp", "audio/3gpp"}},
        {"ogv", {"video/ogg"}},
        {"rmvb", {"application/vnd.rn-realmedia"}},
        {"rm", {"application/vnd.rn-realmedia"}},
    };
    return types;
}

bool isRecordingName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1).toLower();
    for (const RecordingType& type : recordingTypes()) {
        if (type.extension == extension)
            return true;
    }
    return false;
}

QStringList recordingMimeTypes() {
    QStringList all;
    for (const RecordingType& type : recordingTypes()) {
        for (const QString& mimeType : type.mimeTypes) {
            if (!all.contains(mimeType))
                all.append(mimeType);
        }
    }
    return all;
}
