#pragma once

#include "delivery/delivery_document.h"

#include <QString>

// 繁简 through OpenCC's standard configurations: s2t.json to traditional, t2s.json to simplified,
// found where OpenCC keeps its data. Throws std::runtime_error with a Chinese text when OpenCC
// cannot load them.
QString convertScript(const QString& text, ScriptConversion conversion);
