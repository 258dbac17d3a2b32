#pragma once

#include <QByteArray>

#include <optional>

// The INI profile format of the settings file, read and written as the desktop's profile
// functions do it, on the file's bytes. Section and key names are matched without regard to
// ASCII letter case.

// The value of key in section: the text after the key line's first "=", with blanks around it
// removed and one pair of enclosing quotes (single or double) removed, at most 2047 bytes.
// Nothing when the section or the key is missing.
std::optional<QByteArray> readIniValue(const QByteArray& content, const QByteArray& section,
                                       const QByteArray& key);

// The content with key=value stored in section: a present key gets its new value where it
// stands, a missing key becomes the last line of its section, a missing section is added at the
// end. Every other line is kept byte for byte; new lines end with CR LF.
QByteArray writeIniValue(const QByteArray& content, const QByteArray& section, const QByteArray& key,
                         const QByteArray& value);
