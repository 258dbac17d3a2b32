#pragma once

#include "delivery/delivery_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// 繁简: the characters of the delivered text.
enum class ScriptConversion { None = 0, ToSimplified = 1, ToTraditional = 2 };

// The file a document is delivered as.
enum class DeliveryFormat { Docx, Odt, Txt };

// The choices of the dialog "导出文稿".
struct DeliveryChoices {
    bool keepTimeMarks = true;
    bool boldSpeakers = true;
    bool removeFillers = false;
    ScriptConversion conversion = ScriptConversion::None;
    bool fullWidthPunctuation = false;
    DeliveryFormat format = DeliveryFormat::Docx;

    bool operator==(const DeliveryChoices&) const = default;
};

struct DeliveryParagraph {
    QString text;
    LabelSpan bold; // length 0: nothing in bold

    bool operator==(const DeliveryParagraph&) const = default;
};

// What every format writes: the title (bold, centred), the recording's length when known, and
// one paragraph per line of the text.
struct DeliveryDocument {
    QString title;
    QString lengthLine; // "录音时长 01:02:03"; empty when the length is unknown
    QList<DeliveryParagraph> paragraphs;

    bool operator==(const DeliveryDocument&) const = default;
};

// Converts a text between simplified and traditional characters.
using ConvertScript = std::function<QString(const QString& text, ScriptConversion conversion)>;

// The document's title for the recording's path: its name without the extension; "无录音"
// without a recording.
QString deliveryTitle(const QString& recordingPath);
// "录音时长 hh:mm:ss" for a known length (seconds above 0); empty otherwise.
QString recordingLengthLine(double seconds);

// The document for the text area's text. Lines are split at line breaks of any platform; an
// empty line stays an empty paragraph. The conversion runs on the whole text at once.
DeliveryDocument deliveryDocument(const QString& text, const QString& recordingPath, double lengthSeconds,
                                  const DeliveryChoices& choices, const QStringList& fillers,
                                  const ConvertScript& convert);

// The document as plain text, one line per paragraph, lines ended by CR LF for the editors of
// the clients' Windows machines.
QString deliveryPlainText(const DeliveryDocument& document);

// The format for a chosen name: its extension when it names one (.docx, .odt, .txt), else the
// chosen type's.
DeliveryFormat deliveryFormatFor(const QString& path, DeliveryFormat chosenType);
QString deliverySuffix(DeliveryFormat format);
