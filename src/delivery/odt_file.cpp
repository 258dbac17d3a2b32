#include "delivery/document_files.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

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
    QByteArray source = package;
    QBuffer input(&source);
    QuaZip in(&input);
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    QuaZip out(&output);
    if (!in.open(QuaZip::mdUnzip) || !out.open(QuaZip::mdCreate))
        throw std::runtime_error("无法生成 OpenDocument 文本");
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        const QString name = in.getCurrentFileName();
        QuaZipFile part(&in);
        if (!part.open(QIODevice::ReadOnly))
            throw std::runtime_error("无法生成 OpenDocument 文本");
        const QByteArray bytes = name == QLatin1String("content.xml") ? content : part.readAll();
        part.close();
        QuaZipFile written(&out);
        const bool stored = name == QLatin1String("mimetype");
        if (!written.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : Z_DEFLATED,
                          stored ? 0 : Z_DEFAULT_COMPRESSION) ||
            written.write(bytes) != bytes.size())
            throw std::runtime_error("无法生成 OpenDocument 文本");
        written.close();
    }
    out.close();
    if (out.getZipError() != 0)
        throw std::runtime_error("无法生成 OpenDocument 文本");
    return output.data();
}

QByteArray contentOf(const QByteArray& package) {
    QByteArray source = package;
    QBuffer input(&source);
    QuaZip in(&input);
    if (!in.open(QuaZip::mdUnzip) || !in.setCurrentFile(QStringLiteral("content.xml")))
        throw std::runtime_error("无法生成 OpenDocument 文本");
    QuaZipFile part(&in);
    if (!part.open(QIODevice::ReadOnly))
        throw std::runtime_error("无法生成 OpenDocument 文本");
    return part.readAll();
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
