#pragma once

#include "delivery/delivery_document.h"

#include <QByteArray>

// The document's fonts: 宋体 with SimSun, its name on other systems, and a font that Linux and
// macOS have as the fallback; 12 pt, line spacing 1.5, A4 with ordinary margins.
inline constexpr const char* kDocumentFont = "宋体";
inline constexpr const char* kDocumentFontLatinName = "SimSun";
inline constexpr const char* kDocumentFallbackFont = "Noto Serif CJK SC";
inline constexpr int kDocumentPointSize = 12;

// The document as a Word file: Office Open XML in a zip. The text's East Asian font and language
// (zh-CN) are declared, so that Word keeps the characters Chinese in every field.
QByteArray docxBytes(const DeliveryDocument& document);

// The document as an OpenDocument text, written by Qt's own writer.
QByteArray odtBytes(const DeliveryDocument& document);

// The document as plain text in UTF-8.
QByteArray txtBytes(const DeliveryDocument& document);

QByteArray documentBytes(const DeliveryDocument& document, DeliveryFormat format);
