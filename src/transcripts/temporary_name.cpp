/*
 * Builds the temporary name by keeping whole characters of fileName from its start while prefix,
 * kept part and suffix fit in kLongestFileName UTF-8 bytes.
 */
#include "transcripts/temporary_name.h"

QString temporaryFileName(const QString& prefix, const QString& fileName, const QString& suffix) {
    qsizetype room = kLongestFileName - prefix.toUtf8().size() - suffix.toUtf8().size();
    qsizetype kept = 0;
    while (kept < fileName.size()) {
        // A surrogate pair is one character of four bytes; never cut between its halves.
        const bool pair = fileName[kept].isHighSurrogate() && kept + 1 < fileName.size() &&
                          fileName[kept + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype bytes = QStringView(fileName).mid(kept, units).toUtf8().size();
        // With no prefix and a 7-byte suffix, room is 248, so 100 three-byte characters keep 82
        // (246 bytes).
        if (bytes > room)
            break;
        room -= bytes;
        kept += units;
    }
    return prefix + fileName.left(kept) + suffix;
}
