#include "delivery/document_files.h"
#include "delivery/zip_parts.h"

#include <QXmlStreamWriter>

#include <stdexcept>

namespace {

const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMediaType = QStringLiteral("application/vnd.oasis.opendocument.text");
const QString kTitleStyle = QStringLiteral("Title");
const QString kBoldStyle = QStringLiteral("Bold");

// The same page and spacing as the Word file's: A4, 1440 and 1800 twentieths of a point.
const QString kPageWidth = QStringLiteral("21cm"), kPageHeight = QStringLiteral("29.7cm");
const QString kMarginTopBottom = QStringLiteral("2.54cm"), kMarginLeftRight = QStringLiteral("3.175cm");
const QString kLineHeight = QStringLiteral("150%");

void attributes(QXmlStreamWriter& xml, const QList<std::pair<QString, QString>>& values) {
    for (const auto& [name, value] : values)
        xml.writeAttribute(name, value);
}

void startPart(QXmlStreamWriter& xml, const QString& root) {
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(root);
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(kFo, QStringLiteral("fo"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

void fontFaces(QXmlStreamWriter& xml, const DocumentLanguage& language) {
    xml.writeStartElement(QStringLiteral("office:font-face-decls"));
    xml.writeEmptyElement(QStringLiteral("style:font-face"));
    attributes(xml, {{QStringLiteral("style:name"), language.font},
                     {QStringLiteral("svg:font-family"), language.font},
                     {QStringLiteral("style:font-family-generic"), QStringLiteral("roman")},
                     {QStringLiteral("style:font-pitch"), QStringLiteral("variable")}});
    xml.writeEndElement();
}

// Text as OpenDocument keeps it: a tab is an element, and blanks that a reader would fold
// (at the paragraph's start or end, after another blank or a tab) are counted blanks.
void writeText(QXmlStreamWriter& xml, const QString& paragraph, qsizetype from, qsizetype to) {
    QString piece;
    const auto flush = [&] {
        if (!piece.isEmpty())
            xml.writeCharacters(piece);
        piece.clear();
    };
    for (qsizetype i = from; i < to; ++i) {
        const QChar character = paragraph[i];
        if (character == QLatin1Char('\t')) {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:tab"));
        } else if (character == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < to && paragraph[end] == QLatin1Char(' '))
                ++end;
            const bool lone = end - i == 1 && i > 0 && paragraph[i - 1] != QLatin1Char('\t') &&
                              end < paragraph.size() && paragraph[end] != QLatin1Char(' ') &&
                              paragraph[end] != QLatin1Char('\t');
            if (lone) {
                piece += character;
            } else {
                flush();
                xml.writeEmptyElement(QStringLiteral("text:s"));
                xml.writeAttribute(QStringLiteral("text:c"), QString::number(end - i));
            }
            i = end - 1;
        } else {
            piece += character;
        }
    }
    flush();
}

void paragraph(QXmlStreamWriter& xml, const QString& given, LabelSpan bold, bool title = false) {
    const QString text = documentCharacters(given);
    // Characters left out before or inside the label shift it.
    const qsizetype start = documentCharacters(QStringView(given).left(bold.start)).size();
    const qsizetype length = documentCharacters(QStringView(given).mid(bold.start, bold.length)).size();
    xml.writeStartElement(QStringLiteral("text:p"));
    xml.writeAttribute(QStringLiteral("text:style-name"), title ? kTitleStyle : QStringLiteral("Standard"));
    writeText(xml, text, 0, start);
    if (length > 0) {
        xml.writeStartElement(QStringLiteral("text:span"));
        xml.writeAttribute(QStringLiteral("text:style-name"), kBoldStyle);
        writeText(xml, text, start, start + length);
        xml.writeEndElement();
    }
    writeText(xml, text, start + length, text.size());
    xml.writeEndElement();
}

QByteArray contentXml(const DeliveryDocument& document) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startPart(xml, QStringLiteral("office:document-content"));
    fontFaces(xml, document.language);
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    xml.writeStartElement(QStringLiteral("style:style"));
    attributes(xml, {{QStringLiteral("style:name"), kTitleStyle},
                     {QStringLiteral("style:family"), QStringLiteral("paragraph")},
                     {QStringLiteral("style:parent-style-name"), QStringLiteral("Standard")}});
    xml.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
    xml.writeAttribute(QStringLiteral("fo:text-align"), QStringLiteral("center"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("style:style"));
    attributes(xml, {{QStringLiteral("style:name"), kBoldStyle},
                     {QStringLiteral("style:family"), QStringLiteral("text")}});
    xml.writeEmptyElement(QStringLiteral("style:text-properties"));
    attributes(xml, {{QStringLiteral("fo:font-weight"), QStringLiteral("bold")},
                     {QStringLiteral("style:font-weight-asian"), QStringLiteral("bold")},
                     {QStringLiteral("style:font-weight-complex"), QStringLiteral("bold")}});
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("office:body"));
    xml.writeStartElement(QStringLiteral("office:text"));
    paragraph(xml, document.title, {0, document.title.size()}, true);
    if (!document.lengthLine.isEmpty())
        paragraph(xml, document.lengthLine, {}, true);
    for (const DeliveryParagraph& line : document.paragraphs)
        paragraph(xml, line.text, line.bold);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The defaults of every paragraph: the font, its size and language for Latin, East Asian and
// complex text alike, and the spacing; the page of the standard master page.
QByteArray stylesXml(const DocumentLanguage& language) {
    const QString size = QString::number(kDocumentPointSize) + QStringLiteral("pt");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startPart(xml, QStringLiteral("office:document-styles"));
    fontFaces(xml, language);
    xml.writeStartElement(QStringLiteral("office:styles"));
    xml.writeStartElement(QStringLiteral("style:default-style"));
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    xml.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
    xml.writeAttribute(QStringLiteral("fo:line-height"), kLineHeight);
    xml.writeEmptyElement(QStringLiteral("style:text-properties"));
    attributes(xml, {{QStringLiteral("style:font-name"), language.font},
                     {QStringLiteral("fo:font-size"), size},
                     {QStringLiteral("fo:language"), QStringLiteral("en")},
                     {QStringLiteral("fo:country"), QStringLiteral("US")},
                     {QStringLiteral("style:font-name-asian"), language.font},
                     {QStringLiteral("style:font-size-asian"), size},
                     {QStringLiteral("style:language-asian"), language.language},
                     {QStringLiteral("style:country-asian"), language.country},
                     {QStringLiteral("style:font-name-complex"), language.font},
                     {QStringLiteral("style:font-size-complex"), size}});
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("style:style"));
    attributes(xml, {{QStringLiteral("style:name"), QStringLiteral("Standard")},
                     {QStringLiteral("style:family"), QStringLiteral("paragraph")},
                     {QStringLiteral("style:class"), QStringLiteral("text")}});
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    xml.writeStartElement(QStringLiteral("style:page-layout"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Page"));
    xml.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
    attributes(xml, {{QStringLiteral("fo:page-width"), kPageWidth},
                     {QStringLiteral("fo:page-height"), kPageHeight},
                     {QStringLiteral("style:print-orientation"), QStringLiteral("portrait")},
                     {QStringLiteral("fo:margin-top"), kMarginTopBottom},
                     {QStringLiteral("fo:margin-bottom"), kMarginTopBottom},
                     {QStringLiteral("fo:margin-left"), kMarginLeftRight},
                     {QStringLiteral("fo:margin-right"), kMarginLeftRight}});
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("office:master-styles"));
    xml.writeEmptyElement(QStringLiteral("style:master-page"));
    attributes(xml, {{QStringLiteral("style:name"), QStringLiteral("Standard")},
                     {QStringLiteral("style:page-layout-name"), QStringLiteral("Page")}});
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray manifestXml() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("manifest:manifest"));
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("/"), kMediaType},
        {QStringLiteral("content.xml"), QStringLiteral("text/xml")},
        {QStringLiteral("styles.xml"), QStringLiteral("text/xml")}};
    for (const auto& [path, type] : entries) {
        xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
        if (path == QLatin1String("/"))
            xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// A part of the package; the mimetype comes first and uncompressed, as readers look for it.
} // namespace

QByteArray odtBytes(const DeliveryDocument& document) {
    // The mimetype first and uncompressed, as readers look for it.
    const QList<ZipPart> parts = {
        {QStringLiteral("mimetype"), kMediaType.toUtf8(), true},
        {QStringLiteral("META-INF/manifest.xml"), manifestXml()},
        {QStringLiteral("content.xml"), contentXml(document)},
        {QStringLiteral("styles.xml"), stylesXml(document.language)},
    };
    QString failedPart;
    const std::optional<QByteArray> package = zipOf(parts, &failedPart);
    if (!package && !failedPart.isEmpty())
        throw std::runtime_error(
            QStringLiteral("无法生成 OpenDocument 文本的“%1”").arg(failedPart).toStdString());
    if (!package)
        throw std::runtime_error("无法生成 OpenDocument 文本");
    return *package;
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
