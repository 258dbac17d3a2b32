#pragma once

#include <QString>

#include <optional>

// A 32-bit signed whole number written in decimal ("5", "-3", "+10"); nothing for any other
// text, a number out of range or blanks included.
std::optional<qint32> wholeNumber(const QString& text);

// The failure text for a value that is no whole number: "'<text>' is not a valid integer value".
QString notAWholeNumberText(const QString& text);
