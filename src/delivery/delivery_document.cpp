/*
 * Turns the text area's text into a DeliveryDocument: a title from the recording's name, a length
 * line, and one paragraph per line with the chosen changes, bold span and speaker names. It also
 * gives the characters a document's XML can keep, a plain-text form, and the mapping between
 * formats and suffixes. The whole text is converted first, and then each line goes through the
 * same delivered steps. To look up names, those steps are repeated on the unconverted lines,
 * because names are keyed by labels as typed.
 */
#include "delivery/delivery_document.h"

#include "playback/clock_text.h"
#include "tools/phrases.h"
#include "transcripts/text_codec.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

// "talk.v2.mp3" gives "talk.v2". A name like ".mp3" has an empty base, so it falls back to ".mp3".
QString deliveryTitle(const QString& recordingPath) {
    if (recordingPath.isEmpty())
        return QStringLiteral("无录音");
    const QString name = QFileInfo(recordingPath).completeBaseName();
    return name.isEmpty() ? QFileInfo(recordingPath).fileName() : name;
}

QString recordingLengthLine(double seconds) {
    // NaN, infinity, zero and negative lengths all give an empty line.
    if (!std::isfinite(seconds) || seconds <= 0)
        return {};
    return QStringLiteral("录音时长 ") + widenedClockText(playerTimeText(seconds));
}

DocumentLanguage documentLanguage(ScriptConversion conversion) {
    const DocumentLanguage simplified{QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("zh"),
                                      QStringLiteral("CN")};
    DocumentLanguage traditional{QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
                                 QStringLiteral("Noto Serif CJK TC"), QStringLiteral("zh"),
                                 QStringLiteral("TW")};
    // Hong Kong changes a copy of the Taiwan values: same font, but its own fallback and country.
    switch (conversion) {
    case ScriptConversion::None:
    case ScriptConversion::ToSimplified:
        break;
    case ScriptConversion::ToTraditional:
    case ScriptConversion::ToTaiwan:
        return traditional;
    case ScriptConversion::ToHongKong:
        traditional.fallbackFont = QStringLiteral("Noto Serif CJK HK");
        traditional.country = QStringLiteral("HK");
        return traditional;
    }
    // None and ToSimplified arrive here, and so does any value outside the enum.
    return simplified;
}

QString documentCharacters(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const char16_t code = character.unicode();
        // A valid pair is kept whole, and i is advanced past its low half.
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += character;
            kept += text[++i];
        } else if (character.isSurrogate()) {
            kept += QChar(QChar::ReplacementCharacter);
        } else if ((code >= 0x20 || code == u'\t') && code != 0xFFFE && code != 0xFFFF) {
            kept += character;
        }
    }
    return kept;
}

DeliveryDocument deliveryDocument(const QString& text, const QString& recordingPath, double lengthSeconds,
                                  const DeliveryChoices& choices, const QStringList& fillers,
                                  const ConvertScript& convert, const SpeakerNames& names) {
    DeliveryDocument document{deliveryTitle(recordingPath),
                              recordingLengthLine(lengthSeconds),
                              {},
                              documentLanguage(choices.conversion)};
    // QRegularExpression refuses a whole text with a lone surrogate in it.
    const QString typed = withLoneSurrogatesReplaced(text);
    QString whole = typed;
    // With no converter, nothing is converted, but the language still follows choices.conversion.
    const bool converting = choices.conversion != ScriptConversion::None && convert;
    if (converting) {
        whole = convert(whole, choices.conversion);
        document.title = convert(withLoneSurrogatesReplaced(document.title), choices.conversion);
        if (!document.lengthLine.isEmpty())
            document.lengthLine = convert(document.lengthLine, choices.conversion);
    }
    // CRLF is tried first, so "a\r\nb" gives two lines, not three. A final line break yields a
    // last empty paragraph.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = whole.split(lineBreak);
    const auto delivered = [&](QString line) {
        if (!choices.keepTimeMarks)
            line = withoutTimeMarks(line);
        if (choices.removeFillers)
            line = withoutFillers(line, fillers);
        if (choices.fullWidthPunctuation)
            line = withFullWidthPunctuation(line);
        return line;
    };
    SpeakerNames named;
    // Names empty after cleaning are dropped. The rest are converted so they match the text's
    // script.
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        const QString clean = cleanSpeakerName(name.value());
        if (!clean.isEmpty())
            named.insert(name.key(), converting ? convert(clean, choices.conversion) : clean);
    }
    // The names are looked up by the labels as typed, before their characters were converted.
    const QStringList typedLines = !named.isEmpty() && converting ? typed.split(lineBreak) : QStringList();
    document.paragraphs.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = delivered(lines[i]);
        LabelSpan bold = choices.boldSpeakers ? speakerLabelSpan(line) : LabelSpan{};
        // The looked-up label leaves out the span's last character, which stays in the line.
        const LabelSpan label = named.isEmpty() ? LabelSpan{} : namedLabelSpan(line);
        if (label.length > 0) {
            QString typedLabel = line.mid(label.start, label.length - 1);
            if (converting) {
                // The typed line is taken at the same index. value(i) gives an empty line when
                // conversion changed the line count, and then no name is found.
                const QString typedLine = delivered(typedLines.value(i));
                const LabelSpan span = namedLabelSpan(typedLine);
                typedLabel = span.length > 0 ? typedLine.mid(span.start, span.length - 1) : QString();
            }
            if (const auto name = named.constFind(typedLabel);
                !typedLabel.isEmpty() && name != named.constEnd()) {
                line.replace(label.start, label.length - 1, *name);
                // The bold span grows or shrinks with the name, plus the kept last character. For
                // example, the name "王小明" gives length 4.
                if (bold.length > 0 && bold.start == label.start)
                    bold.length = name->size() + 1;
            }
        }
        document.paragraphs.append({std::move(line), bold});
    }
    return document;
}

QString deliveryPlainText(const DeliveryDocument& document) {
    // Every line, the last included, ends with CRLF. An empty length line is left out.
    const QString end = QStringLiteral("\r\n");
    QString text = document.title + end;
    if (!document.lengthLine.isEmpty())
        text += document.lengthLine + end;
    for (const DeliveryParagraph& paragraph : document.paragraphs)
        text += paragraph.text + end;
    return text;
}

DeliveryFormat deliveryFormatFor(const QString& path, DeliveryFormat chosenType) {
    // The suffix is compared ignoring case: "X.DOCX" gives Docx, and "notes.md" gives the chosen
    // type.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("docx"))
        return DeliveryFormat::Docx;
    if (suffix == QLatin1String("odt"))
        return DeliveryFormat::Odt;
    if (suffix == QLatin1String("txt"))
        return DeliveryFormat::Txt;
    return chosenType;
}

// Txt and any value outside the enum give "txt".
QString deliverySuffix(DeliveryFormat format) {
    switch (format) {
    case DeliveryFormat::Docx:
        return QStringLiteral("docx");
    case DeliveryFormat::Odt:
        return QStringLiteral("odt");
    case DeliveryFormat::Txt:
        break;
    }
    return QStringLiteral("txt");
}
