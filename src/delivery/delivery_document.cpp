#include "delivery/delivery_document.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

QString deliveryTitle(const QString& recordingPath) {
    if (recordingPath.isEmpty())
        return QStringLiteral("无录音");
    const QString name = QFileInfo(recordingPath).completeBaseName();
    return name.isEmpty() ? QFileInfo(recordingPath).fileName() : name;
}

QString recordingLengthLine(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return {};
    const qint64 whole = std::llround(seconds);
    return QStringLiteral("录音时长 %1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

DeliveryDocument deliveryDocument(const QString& text, const QString& recordingPath, double lengthSeconds,
                                  const DeliveryChoices& choices, const QStringList& fillers,
                                  const ConvertScript& convert) {
    DeliveryDocument document{deliveryTitle(recordingPath), recordingLengthLine(lengthSeconds), {}};
    QString whole = text;
    if (choices.conversion != ScriptConversion::None && convert)
        whole = convert(whole, choices.conversion);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = whole.split(lineBreak);
    document.paragraphs.reserve(lines.size());
    for (QString line : lines) {
        if (!choices.keepTimeMarks)
            line = withoutTimeMarks(line);
        if (choices.removeFillers)
            line = withoutFillers(line, fillers);
        if (choices.fullWidthPunctuation)
            line = withFullWidthPunctuation(line);
        const LabelSpan bold = choices.boldSpeakers ? speakerLabelSpan(line) : LabelSpan{};
        document.paragraphs.append({std::move(line), bold});
    }
    return document;
}

QString deliveryPlainText(const DeliveryDocument& document) {
    const QString end = QStringLiteral("\r\n");
    QString text = document.title + end;
    if (!document.lengthLine.isEmpty())
        text += document.lengthLine + end;
    for (const DeliveryParagraph& paragraph : document.paragraphs)
        text += paragraph.text + end;
    return text;
}

DeliveryFormat deliveryFormatFor(const QString& path, DeliveryFormat chosenType) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("docx"))
        return DeliveryFormat::Docx;
    if (suffix == QLatin1String("odt"))
        return DeliveryFormat::Odt;
    if (suffix == QLatin1String("txt"))
        return DeliveryFormat::Txt;
    return chosenType;
}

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
