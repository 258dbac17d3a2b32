#pragma once

#include "delivery/delivery_document.h"

#include <QByteArray>

// Both formats look the same: the document's font (its language's, see DocumentLanguage) at
// 12 pt, line spacing 1.5, A4 with margins of 2.54 cm above and below and 3.175 cm at the sides.
inline constexpr int kDocumentPointSize = 12;

// The document as a Word file: Office Open XML in a zip. The text's East Asian font and language
// are declared, so that Word keeps the characters Chinese in every field.
QByteArray docxBytes(const DeliveryDocument& document);

// The document as an OpenDocument text, with the same fonts, language, spacing and page.
QByteArray odtBytes(const DeliveryDocument& document);

// The document as plain text in UTF-8.
QByteArray txtBytes(const DeliveryDocument& document);

QByteArray documentBytes(const DeliveryDocument& document, DeliveryFormat format);
