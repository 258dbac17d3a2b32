#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// GB18030 by the program's own tables, where the platform has no converter of its own that
// reads and writes it as ICU does (Windows: code page 54936 is missing under Wine). The tables
// are ICU's: its two-byte characters, and its ranges of four-byte characters in the Basic
// Multilingual Plane; beyond it, the four-byte sequences count up from U+10000.

// Sequences are split as gb18030CharLength splits them; one that is no character becomes one
// U+FFFD. Lone 0x80 is no character here (the codec's caller reads it as the euro sign).
QString decodeGb18030ByTable(QByteArrayView bytes);

// A lone surrogate is written as 0x1A, as ICU writes it.
QByteArray encodeGb18030ByTable(const QString& text);
