#pragma once

#include "delivery/delivery_text.h"
#include "delivery/speaker_names.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// 繁简: the characters of the delivered text. Traditional as OpenCC's standard has it, or as
// Taiwan and Hong Kong write it (為 and 裡 in Taiwan, 為 and 裏 in Hong Kong).
enum class ScriptConversion { None = 0, ToSimplified = 1, ToTraditional = 2, ToTaiwan = 3, ToHongKong = 4 };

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

// The language and East Asian font a document declares for its characters, so that readers
// show them in a Chinese font of the right kind.
struct DocumentLanguage {
    QString font;          // by its Chinese name: 宋体, or 新細明體 for traditional characters
    QString fontOtherName; // its name on systems in other languages: SimSun, PMingLiU
    QString fallbackFont;  // a font of that kind on Linux and macOS
    QString language;      // "zh"
    QString country;       // "CN", "TW" or "HK"

    QString tag() const { return language + QLatin1Char('-') + country; }
    bool operator==(const DocumentLanguage&) const = default;
};

// zh-CN with 宋体 for simplified characters and for text not converted; zh-TW (OpenCC's standard
// and Taiwan's) or zh-HK with 新細明體 for traditional characters.
DocumentLanguage documentLanguage(ScriptConversion conversion);

// What every format writes: the title (bold, centred), the recording's length when known, and
// one paragraph per line of the text, in the language given.
struct DeliveryDocument {
    QString title;
    QString lengthLine; // "录音时长 01:02:03"; empty when the length is unknown
    QList<DeliveryParagraph> paragraphs;
    DocumentLanguage language = documentLanguage(ScriptConversion::None);

    bool operator==(const DeliveryDocument&) const = default;
};

// Converts a text between simplified and traditional characters.
using ConvertScript = std::function<QString(const QString& text, ScriptConversion conversion)>;

// The document's title for the recording's path: its name without the extension; "无录音"
// without a recording.
QString deliveryTitle(const QString& recordingPath);
// "录音时长 hh:mm:ss" for a known length (seconds above 0), in whole seconds as the player's
// clock shows it; empty otherwise.
QString recordingLengthLine(double seconds);

// The characters a document's XML can hold: a lone UTF-16 surrogate becomes U+FFFD; control
// characters other than the tab, and U+FFFE and U+FFFF, are left out.
QString documentCharacters(QStringView text);

// The document for the text area's text. A lone UTF-16 surrogate is read as U+FFFD. Lines are
// split at line breaks of any platform; an empty line stays an empty paragraph. The conversion
// runs on the whole text at once, and on the title and the length line. A paragraph's label
// that has a name is delivered as that name (converted with the text, bold as labels are).
DeliveryDocument deliveryDocument(const QString& text, const QString& recordingPath, double lengthSeconds,
                                  const DeliveryChoices& choices, const QStringList& fillers,
                                  const ConvertScript& convert, const SpeakerNames& names = {});

// The document as plain text, one line per paragraph, lines ended by CR LF for the editors of
// the clients' Windows machines.
QString deliveryPlainText(const DeliveryDocument& document);

// The format for a chosen name: its extension when it names one (.docx, .odt, .txt), else the
// chosen type's.
DeliveryFormat deliveryFormatFor(const QString& path, DeliveryFormat chosenType);
QString deliverySuffix(DeliveryFormat format);
