#include "delivery/document_files.h"

#include <QBuffer>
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
    return buffer.data();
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
