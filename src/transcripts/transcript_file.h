#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The transcript file: one per save, named by the local date and time of the save, holding the
// text area's text as GB18030 bytes (code page 936 for every CP936 character) with CR LF line
// breaks, no byte-order mark, no line break added at the end; an empty text is a 0-byte file.
//
// In memory a transcript's line breaks are '\n', as the text area hands its text out.

// "yyyyMMddhhmmss", the hour from 00 to 23.
QString transcriptStamp(const QDateTime& localTime);
// The stamp followed by ".txt".
QString transcriptFileName(const QDateTime& localTime);
// The name of the transcript `seconds` after localTime, counted on the clock's face: a save whose
// name is taken takes the next free second's, and the names keep their 14 digits and their order
// (days, months and years turn over as on the calendar; a clock change in between is no matter).
QString transcriptFileNameAfter(const QDateTime& localTime, int seconds);

// The text area's raw document text (blocks separated by U+2029, line separators U+2028 typed
// with Shift+Enter) with every one of those breaks as '\n'. Everything else is kept as it is.
QString textOfDocument(const QString& rawDocumentText);

QByteArray encodeTranscript(const QString& text);
// Decodes a transcript as the program wrote it: GB18030, a byte-order mark being text like any
// other bytes, so that every text saved reads back exactly as it was. Every CR LF pair, and
// every other CR or LF, is one line break.
QString decodeTranscript(const QByteArray& bytes);
// Decodes a text file from anywhere by its byte-order mark or its detected encoding (see
// fromTextFileBytes), line breaks as decodeTranscript has them.
QString decodeTextFile(const QByteArray& bytes);

// Whether a file name is that of a transcript the program saved: a stamp followed by ".txt".
bool isTranscriptFileName(const QString& name);

// The largest file read as a transcript: far beyond any typed text, far below a recording.
constexpr qint64 kLargestTranscriptBytes = 64 * 1024 * 1024;

enum class Links {
    Follow, // a file the typist chose: a link leads to it
    Refuse, // an entry of a transcript folder, which others may share: a link there is no transcript
};

// Reads the whole file: a file with a transcript's name by decodeTranscript, any other by
// decodeTextFile. Throws std::runtime_error, with a Chinese text naming the file and the reason,
// when it cannot be opened or read, is no regular file (a directory, a pipe, a device; a symlink
// when links are refused) or is larger than kLargestTranscriptBytes.
QString readTranscriptFile(const QString& path, Links links = Links::Follow);
// The whole file's bytes, read as readTranscriptFile reads them (regular files only, at most
// kLargestTranscriptBytes), for a text file that decodes by rules of its own. Throws likewise.
QByteArray readTextFileBytes(const QString& path, Links links);
// Writes the file whole or not at all: the bytes go into a temporary file in the same folder,
// which then replaces the entry of that name (a symlink itself, never its target). Throws
// std::runtime_error on failure, leaving any earlier file of that name as it was.
void writeTranscriptFile(const QString& path, const QByteArray& bytes);
