#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of recording the player opens, by file name extension, with the media types a desktop
// knows them by. One list serves a dropped file's choice, the desktop entry and the software
// centre's metadata, so that what the desktop offers the program is what it opens.
struct RecordingType {
    QString extension;     // lower case, without the dot
    QStringList mimeTypes; // as media players declare them: the desktop's own name first
};

const QList<RecordingType>& recordingTypes();

// Whether the file's name ends in a recording's extension, in any case.
bool isRecordingName(const QString& fileName);

// Every media type of the list, once each, in the list's order.
QStringList recordingMimeTypes();
