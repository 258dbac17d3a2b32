#pragma once

#include "delivery/delivery_document.h"

#include <QString>

// 繁简 through OpenCC's configurations, found where OpenCC keeps its data: s2t.json to its
// standard traditional characters, s2tw.json to Taiwan's and s2hk.json to Hong Kong's (characters
// only: the speaker's words stay, where s2twp.json would change them to Taiwan's), t2s.json to
// simplified. Throws std::runtime_error with a Chinese text when OpenCC
// cannot load them.
QString convertScript(const QString& text, ScriptConversion conversion);
