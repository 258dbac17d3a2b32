/*
 * Builds a Word file from a DeliveryDocument. Six XML parts are each written into their own byte
 * array with QXmlStreamWriter, then zipped by zipOf in the order docxBytes lists them. The content
 * types give each part its kind. The two relationship parts link the package to document.xml and
 * document.xml to styles.xml and fontTable.xml, and document.xml holds the text. Fonts, size,
 * language and spacing live in the defaults of styles.xml, so paragraphs carry only centring for
 * the title lines and bold for the label span. A zip failure is thrown as std::runtime_error.
 */
#include "delivery/document_files.h"
#include "delivery/zip_parts.h"

#include <QXmlStreamWriter>

#include <stdexcept>

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kOfficeRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Word counts in half points and twentieths of a point.
constexpr int kHalfPoints = kDocumentPointSize * 2;
constexpr int kLineSpacing = 360; // 1.5 lines, in 240ths of a line
// In twentieths of a point, these give about 595 pt wide (11906 / 20) and 842 pt high (16838 /
// 20).
constexpr int kA4Width = 11906, kA4Height = 16838;
constexpr int kMarginTopBottom = 1440, kMarginLeftRight = 1800; // 2.54 cm and 3.17 cm

// Writes an empty element with at most one attribute. An empty attribute name writes none, which
// is how bare elements such as w:b and w:tab are made.
void element(QXmlStreamWriter& xml, const QString& name, const QString& attribute = {},
             const QString& value = {}) {
    xml.writeEmptyElement(name);
    if (!attribute.isEmpty())
        xml.writeAttribute(attribute, value);
}

// The same font fills all four script slots. The eastAsia hint makes Word place characters that
// could go in either slot in the East Asian one.
void runFonts(QXmlStreamWriter& xml, const QString& font) {
    xml.writeEmptyElement(QStringLiteral("w:rFonts"));
    xml.writeAttribute(QStringLiteral("w:ascii"), font);
    xml.writeAttribute(QStringLiteral("w:hAnsi"), font);
    xml.writeAttribute(QStringLiteral("w:eastAsia"), font);
    xml.writeAttribute(QStringLiteral("w:cs"), font);
    xml.writeAttribute(QStringLiteral("w:hint"), QStringLiteral("eastAsia"));
}

// A run of text: tabs become Word's tab elements; characters that XML cannot hold are left out
// or, a lone surrogate, made U+FFFD.
void run(QXmlStreamWriter& xml, QStringView text, bool bold) {
    // An empty slice writes nothing, so paragraph can always ask for three runs around the label.
    if (text.isEmpty())
        return;
    xml.writeStartElement(QStringLiteral("w:r"));
    if (bold) {
        xml.writeStartElement(QStringLiteral("w:rPr"));
        element(xml, QStringLiteral("w:b"));
        element(xml, QStringLiteral("w:bCs"));
        xml.writeEndElement();
    }
    QString piece;
    // Each stretch between tabs becomes its own w:t. The xml:space="preserve" setting keeps
    // leading and trailing spaces that a reader could otherwise drop.
    const auto flush = [&] {
        if (piece.isEmpty())
            return;
        xml.writeStartElement(QStringLiteral("w:t"));
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(piece);
        xml.writeEndElement();
        piece.clear();
    };
    for (const QChar character : documentCharacters(text)) {
        if (character == QLatin1Char('\t')) {
            flush();
            element(xml, QStringLiteral("w:tab"));
        } else {
            piece += character;
        }
    }
    flush();
    xml.writeEndElement();
}

// Splits the text around bold into up to three runs. With {0, 3}, "张三：你好" gives "张三：" in bold and
// "你好" plain. With {0, 0}, the whole text is one plain run.
void paragraph(QXmlStreamWriter& xml, const QString& text, LabelSpan bold, bool title = false) {
    xml.writeStartElement(QStringLiteral("w:p"));
    if (title) {
        xml.writeStartElement(QStringLiteral("w:pPr"));
        element(xml, QStringLiteral("w:jc"), QStringLiteral("w:val"), QStringLiteral("center"));
        xml.writeEndElement();
    }
    const QStringView view(text);
    run(xml, view.left(bold.start), false);
    run(xml, view.mid(bold.start, bold.length), bold.length > 0);
    run(xml, view.mid(bold.start + bold.length), false);
    xml.writeEndElement();
}

QByteArray documentXml(const DeliveryDocument& document) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The declaration gives version 1.0 and standalone="yes"; the writer puts UTF-8 into bytes.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("w:document"));
    xml.writeNamespace(kW, QStringLiteral("w"));
    xml.writeNamespace(kOfficeRelationships, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("w:body"));
    // The title is bold over its whole length and centred. The optional length line is also
    // centred but not bold.
    paragraph(xml, document.title, {0, document.title.size()}, true);
    if (!document.lengthLine.isEmpty())
        paragraph(xml, document.lengthLine, {}, true);
    for (const DeliveryParagraph& line : document.paragraphs)
        paragraph(xml, line.text, line.bold);
    // The section properties come as the body's last child and set the A4 page, its margins and
    // the header and footer distances.
    xml.writeStartElement(QStringLiteral("w:sectPr"));
    xml.writeEmptyElement(QStringLiteral("w:pgSz"));
    xml.writeAttribute(QStringLiteral("w:w"), QString::number(kA4Width));
    xml.writeAttribute(QStringLiteral("w:h"), QString::number(kA4Height));
    xml.writeEmptyElement(QStringLiteral("w:pgMar"));
    xml.writeAttribute(QStringLiteral("w:top"), QString::number(kMarginTopBottom));
    xml.writeAttribute(QStringLiteral("w:right"), QString::number(kMarginLeftRight));
    xml.writeAttribute(QStringLiteral("w:bottom"), QString::number(kMarginTopBottom));
    xml.writeAttribute(QStringLiteral("w:left"), QString::number(kMarginLeftRight));
    xml.writeAttribute(QStringLiteral("w:header"), QStringLiteral("851"));
    xml.writeAttribute(QStringLiteral("w:footer"), QStringLiteral("992"));
    xml.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    // Because pgSz and pgMar are empty elements, these three calls close sectPr, body and
    // document.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Sets the document-wide defaults: the font, a size of 24 half points (12 pt), the East Asian
// language tag from language.tag() and 1.5 line spacing. The Normal style adds nothing of its own
// but is marked as the default.
QByteArray stylesXml(const DocumentLanguage& language) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("w:styles"));
    xml.writeNamespace(kW, QStringLiteral("w"));
    xml.writeStartElement(QStringLiteral("w:docDefaults"));
    xml.writeStartElement(QStringLiteral("w:rPrDefault"));
    xml.writeStartElement(QStringLiteral("w:rPr"));
    runFonts(xml, language.font);
    element(xml, QStringLiteral("w:sz"), QStringLiteral("w:val"), QString::number(kHalfPoints));
    element(xml, QStringLiteral("w:szCs"), QStringLiteral("w:val"), QString::number(kHalfPoints));
    xml.writeEmptyElement(QStringLiteral("w:lang"));
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("en-US"));
    xml.writeAttribute(QStringLiteral("w:eastAsia"), language.tag());
    xml.writeAttribute(QStringLiteral("w:bidi"), QStringLiteral("ar-SA"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("w:pPrDefault"));
    xml.writeStartElement(QStringLiteral("w:pPr"));
    xml.writeEmptyElement(QStringLiteral("w:spacing"));
    xml.writeAttribute(QStringLiteral("w:line"), QString::number(kLineSpacing));
    xml.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("w:style"));
    xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
    xml.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("w:styleId"), QStringLiteral("Normal"));
    element(xml, QStringLiteral("w:name"), QStringLiteral("w:val"), QStringLiteral("Normal"));
    element(xml, QStringLiteral("w:qFormat"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The font by its other names, with the character set and kind that let a reader without it
// choose a Chinese serif font of its own (character set 86 hexadecimal: GB2312, 88: Big5).
QByteArray fontTableXml(const DocumentLanguage& language) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("w:fonts"));
    xml.writeNamespace(kW, QStringLiteral("w"));
    xml.writeStartElement(QStringLiteral("w:font"));
    xml.writeAttribute(QStringLiteral("w:name"), language.font);
    element(xml, QStringLiteral("w:altName"), QStringLiteral("w:val"), language.fontOtherName);
    // Any country other than "CN" takes the second panose value and character set 88.
    const bool simplified = language.country == QLatin1String("CN");
    element(xml, QStringLiteral("w:panose1"), QStringLiteral("w:val"),
            simplified ? QStringLiteral("02010600030101010101") : QStringLiteral("02020500000000000000"));
    element(xml, QStringLiteral("w:charset"), QStringLiteral("w:val"),
            simplified ? QStringLiteral("86") : QStringLiteral("88"));
    element(xml, QStringLiteral("w:family"), QStringLiteral("w:val"), QStringLiteral("roman"));
    element(xml, QStringLiteral("w:pitch"), QStringLiteral("w:val"), QStringLiteral("variable"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Ids are numbered in the order given: rId1, rId2 and so on. Each type is appended to the office
// relationships base, e.g. ".../relationships/styles".
QByteArray relationshipsXml(const QList<std::pair<QString, QString>>& targets) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(kRelationships);
    int id = 0;
    for (const auto& [type, target] : targets) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(++id));
        xml.writeAttribute(QStringLiteral("Type"), kOfficeRelationships + QStringLiteral("/") + type);
        xml.writeAttribute(QStringLiteral("Target"), target);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Files are typed by extension by default, .rels and .xml. The three word parts override the
// generic XML type with their own, e.g. main + "styles+xml".
QByteArray contentTypesXml() {
    const QString main = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    xml.writeEmptyElement(QStringLiteral("Default"));
    xml.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
    xml.writeAttribute(QStringLiteral("ContentType"),
                       QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    xml.writeEmptyElement(QStringLiteral("Default"));
    xml.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
    xml.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
    const QList<std::pair<QString, QString>> parts{
        {QStringLiteral("/word/document.xml"), QStringLiteral("document.main+xml")},
        {QStringLiteral("/word/styles.xml"), QStringLiteral("styles+xml")},
        {QStringLiteral("/word/fontTable.xml"), QStringLiteral("fontTable+xml")}};
    for (const auto& [part, type] : parts) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), part);
        xml.writeAttribute(QStringLiteral("ContentType"), main + type);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// These part names must match the targets in both relationship parts and the overrides in
// contentTypesXml. Renaming one means renaming it in all three places; the targets under word/ are
// relative to that folder.
QByteArray docxBytes(const DeliveryDocument& document) {
    const QList<ZipPart> parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"),
         relationshipsXml({{QStringLiteral("officeDocument"), QStringLiteral("word/document.xml")}})},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relationshipsXml({{QStringLiteral("styles"), QStringLiteral("styles.xml")},
                           {QStringLiteral("fontTable"), QStringLiteral("fontTable.xml")}})},
        {QStringLiteral("word/document.xml"), documentXml(document)},
        {QStringLiteral("word/styles.xml"), stylesXml(document.language)},
        {QStringLiteral("word/fontTable.xml"), fontTableXml(document.language)},
    };
    QString failedPart;
    const std::optional<QByteArray> package = zipOf(parts, &failedPart);
    // When zipOf fills in failedPart, the message names that part; otherwise a general message is
    // thrown.
    if (!package && !failedPart.isEmpty())
        throw std::runtime_error(QStringLiteral("无法生成 Word 文档的“%1”").arg(failedPart).toStdString());
    if (!package)
        throw std::runtime_error("无法生成 Word 文档");
    return *package;
}
