#pragma once

#include <QChar>
#include <QString>

// How a platform writes paths: the separator between folders, and whether ":" after a drive
// letter also ends a directory part.
struct PathRules {
    QChar separator;
    bool driveLetters = false;

    static PathRules posix() { return {QLatin1Char('/'), false}; }
    static PathRules windows() { return {QLatin1Char('\\'), true}; }
    // The rules of the platform the program runs on.
    static PathRules platform();
};

// The transcript folder of a recording: the recording's directory part followed by its file name
// without the extension, with no separator added. Empty for an empty recording path.
// Paths are whole characters, so the second byte of a double-byte character is never taken for
// a separator.
QString TranscriptFolderPath(const QString& recordingPath, const PathRules& rules);

// The folder with a separator at its end (unchanged when it already ends in one).
QString withTrailingSeparator(const QString& folder, const PathRules& rules);

// The path of the file name inside folder.
QString pathInFolder(const QString& folder, const QString& name, const PathRules& rules);
