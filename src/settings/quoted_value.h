#pragma once

#include <QString>

// A stored value as a report about it quotes it: whole when it is short, otherwise its first
// characters followed by "…", so that a value of any length makes a report of one or two lines.
QString quotedValue(const QString& value);
