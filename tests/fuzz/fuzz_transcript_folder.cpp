// The transcript folder of any recording path, by the Linux and the Windows rules: the path
// without its extension, never cut inside the directory part.
#include "fuzz_check.h"
#include "transcripts/transcript_folder.h"

#include <QString>

namespace {

void check(const QString& recording, const PathRules& rules) {
    const QString folder = TranscriptFolderPath(recording, rules);
    FUZZ_CHECK(recording.startsWith(folder));
    qsizetype nameStart = recording.lastIndexOf(rules.separator) + 1;
    if (rules.driveLetters)
        nameStart = std::max(nameStart, recording.lastIndexOf(u':') + 1);
    FUZZ_CHECK(folder.size() >= nameStart);
    // What is cut off is the extension: empty, or a dot and a name part without a dot.
    const QString extension = recording.mid(folder.size());
    FUZZ_CHECK(extension.isEmpty() || (extension.startsWith(u'.') && extension.count(u'.') == 1));
    // Every dot of the name part but the last stays.
    if (extension.isEmpty())
        FUZZ_CHECK(!recording.mid(nameStart).contains(u'.'));

    const QString withSeparator = withTrailingSeparator(folder, rules);
    FUZZ_CHECK(withSeparator.endsWith(rules.separator) && withSeparator.startsWith(folder));
    FUZZ_CHECK(withSeparator.size() - folder.size() <= 1);
    FUZZ_CHECK(pathInFolder(folder, QStringLiteral("1.txt"), rules) ==
               withSeparator + QStringLiteral("1.txt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString recording = QString::fromUtf8(fuzzBytes(data, size));
    check(recording, PathRules::posix());
    check(recording, PathRules::windows());
    return 0;
}
