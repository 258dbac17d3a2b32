#include "delivery/document_files.h"
#include "delivery/zip_parts.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <stdexcept>

namespace {

QTextCharFormat textFormat(bool bold) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(kDocumentFont), QString::fromUtf8(kDocumentFontLatinName),
                            QString::fromUtf8(kDocumentFallbackFont)});
    format.setFontPointSize(kDocumentPointSize);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

QTextBlockFormat blockFormat(bool centred) {
    QTextBlockFormat format;
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    format.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    return format;
}

void addParagraph(QTextCursor& cursor, bool first, const QString& text, LabelSpan bold, bool centred) {
    if (first)
        cursor.setBlockFormat(blockFormat(centred));
    else
        cursor.insertBlock(blockFormat(centred), textFormat(false));
    cursor.setCharFormat(textFormat(false));
    cursor.insertText(text.left(bold.start), textFormat(false));
    cursor.insertText(text.mid(bold.start, bold.length), textFormat(bold.length > 0));
    cursor.insertText(text.mid(bold.start + bold.length), textFormat(false));
}

// Qt's writer gives bold, size and font to Latin text only; LibreOffice and Word read Chinese
// text's from the Asian properties. The same values are given to those, with the language.
QByteArray withAsianProperties(QByteArray content) {
    const QByteArray font = QByteArray(kDocumentFont);
    // The writer names the family that the font resolves to on this machine: the document's own
    // is named instead.
    static const QRegularExpression family(QStringLiteral("fo:font-family=\"[^\"]*\""));
    content =
        QString::fromUtf8(content)
            .replace(family, QStringLiteral("fo:font-family=\"%1\"").arg(QString::fromUtf8(kDocumentFont)))
            .toUtf8();
    content.replace("<style:text-properties ", "<style:text-properties style:language-asian=\"zh\" "
                                               "style:country-asian=\"CN\" style:font-family-asian=\"" +
                                                   font + "\" ");
    content.replace(
        "fo:font-weight=\"bold\"",
        "fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" style:font-weight-complex=\"bold\"");
    const QByteArray size = QByteArray::number(kDocumentPointSize) + "pt\"";
    content.replace("fo:font-size=\"" + size, "fo:font-size=\"" + size + " style:font-size-asian=\"" + size);
    return content;
}

// The package again with its content changed; the mimetype stays first and uncompressed.
QByteArray withContent(const QByteArray& package, const QByteArray& content) {
    std::optional<QList<ZipPart>> parts = zipParts(package);
    if (!parts)
        throw std::runtime_error("无法生成 OpenDocument 文本");
    for (ZipPart& part : *parts) {
        if (part.name == QLatin1String("content.xml"))
            part.bytes = content;
        part.stored = part.name == QLatin1String("mimetype");
    }
    const std::optional<QByteArray> changed = zipOf(*parts);
    if (!changed)
        throw std::runtime_error("无法生成 OpenDocument 文本");
    return *changed;
}

QByteArray contentOf(const QByteArray& package) {
    const std::optional<QList<ZipPart>> parts = zipParts(package);
    if (parts)
        for (const ZipPart& part : *parts)
            if (part.name == QLatin1String("content.xml"))
                return part.bytes;
    throw std::runtime_error("无法生成 OpenDocument 文本");
}

} // namespace

QByteArray odtBytes(const DeliveryDocument& document) {
    QTextDocument text;
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    addParagraph(cursor, true, document.title, {0, document.title.size()}, true);
    if (!document.lengthLine.isEmpty())
        addParagraph(cursor, false, document.lengthLine, {}, true);
    for (const DeliveryParagraph& paragraph : document.paragraphs)
        addParagraph(cursor, false, paragraph.text, paragraph.bold, false);
    cursor.endEditBlock();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&text))
        throw std::runtime_error("无法生成 OpenDocument 文本");
    return withContent(buffer.data(), withAsianProperties(contentOf(buffer.data())));
}

QByteArray txtBytes(const DeliveryDocument& document) {
    return deliveryPlainText(document).toUtf8();
}

QByteArray documentBytes(const DeliveryDocument& document, DeliveryFormat format) {
    switch (format) {
    case DeliveryFormat::Docx:
        return docxBytes(document);
    case DeliveryFormat::Odt:
        return odtBytes(document);
    case DeliveryFormat::Txt:
        break;
    }
    return txtBytes(document);
}
