#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A 32-bit signed whole number written in decimal ("5", "-3", "+10"); nothing for any other
// text, a number out of range or blanks included.
std::optional<qint32> wholeNumber(const QString& text);

// The failure text for a value that is no whole number: "'<text>' is not a valid integer value".
QString notAWholeNumberText(const QString& text);

// A whole number within the bounds, or nothing with the problem told in `problems` ("<what>“<text>”
// 不在 <lowest> 到 <highest> 之间" for one out of them).
std::optional<int> boundedNumber(const QString& text, int lowest, int highest, const QString& what,
                                 QStringList& problems);
