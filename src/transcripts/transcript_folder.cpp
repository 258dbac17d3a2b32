#include "transcripts/transcript_folder.h"

#include <algorithm>

PathRules PathRules::platform() {
#ifdef _WIN32
    return windows();
#else
    return posix();
#endif
}

QString TranscriptFolderPath(const QString& recordingPath, const PathRules& rules) {
    qsizetype nameStart = recordingPath.lastIndexOf(rules.separator) + 1;
    if (rules.driveLetters)
        nameStart = std::max(nameStart, recordingPath.lastIndexOf(QLatin1Char(':')) + 1);
    const qsizetype dot = recordingPath.lastIndexOf(QLatin1Char('.'));
    const qsizetype nameEnd = dot >= nameStart ? dot : recordingPath.size();
    return recordingPath.left(nameEnd);
}

QString withTrailingSeparator(const QString& folder, const PathRules& rules) {
    return folder.endsWith(rules.separator) ? folder : folder + rules.separator;
}

QString pathInFolder(const QString& folder, const QString& name, const PathRules& rules) {
    return withTrailingSeparator(folder, rules) + name;
}
