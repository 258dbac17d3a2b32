#include "delivery/speaker_names.h"

#include "tools/phrases.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isBlank(QChar character) {
    return character == QLatin1Char(' ') || character == QLatin1Char('\t') || character == QChar(0x3000);
}

bool isDigit(QChar character) {
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// The end of the time mark -hh:mm:ss- (two or more digits for the hours) at `at`; `at` for none.
qsizetype timeMarkEnd(QStringView line, qsizetype at) {
    qsizetype i = at + 1;
    if (at >= line.size() || line[at] != QLatin1Char('-'))
        return at;
    const qsizetype hours = i;
    while (i < line.size() && isDigit(line[i]))
        ++i;
    if (i - hours < 2)
        return at;
    for (int part = 0; part < 2; ++part) {
        if (i + 2 >= line.size() || line[i] != QLatin1Char(':') || !isDigit(line[i + 1]) ||
            !isDigit(line[i + 2]))
            return at;
        i += 3;
    }
    return i < line.size() && line[i] == QLatin1Char('-') ? i + 1 : at;
}

} // namespace

LabelSpan namedLabelSpan(const QString& line) {
    // The label ends at the line's first "："; only the line up to there is looked at.
    const qsizetype colon = line.indexOf(QChar(u'：'));
    if (colon < 1)
        return {};
    qsizetype start = 0;
    for (;;) {
        while (start < colon && isBlank(line[start]))
            ++start;
        const qsizetype end = timeMarkEnd(line, start);
        if (end == start)
            break;
        start = end;
    }
    const std::optional<QString> label = speakerLabelAtStart(line.mid(start, colon + 1 - start));
    if (!label || colon + 1 - label->size() != start)
        return {};
    return {start, label->size()};
}

QStringList speakerLabelsIn(const QString& text) {
    QStringList labels;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        if (line.contains(QChar(u'：'))) {
            const QString whole = line.toString();
            if (const LabelSpan span = namedLabelSpan(whole); span.length > 0) {
                const QString name = whole.mid(span.start, span.length - 1);
                if (!labels.contains(name))
                    labels << name;
            }
        }
        start = end + 1;
    }
    return labels;
}

QString cleanSpeakerName(const QString& name) {
    QString clean = name;
    for (QChar& character : clean)
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r') ||
            character == QChar::ParagraphSeparator || character == QChar::LineSeparator ||
            character == QLatin1Char('\t'))
            character = QLatin1Char(' ');
    return clean.trimmed();
}

QString speakerNamesFileName() {
    return QStringLiteral("导出说话人.json");
}

QByteArray speakerNamesBytes(const SpeakerNames& names) {
    QJsonObject object;
    for (auto name = names.cbegin(); name != names.cend(); ++name)
        object.insert(name.key(), name.value());
    return QByteArray("\xEF\xBB\xBF") + QJsonDocument(object).toJson(QJsonDocument::Indented);
}

SpeakerNames speakerNamesOf(const QByteArray& bytes) {
    QByteArray json = bytes;
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    SpeakerNames names;
    if (!document.isObject())
        return names;
    const QJsonObject object = document.object();
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        const QString name =
            entry.value().isString() ? cleanSpeakerName(entry.value().toString()) : QString();
        if (!entry.key().isEmpty() && !name.isEmpty())
            names.insert(entry.key(), name);
    }
    return names;
}

SpeakerNames mergedSpeakerNames(SpeakerNames kept, const SpeakerNames& chosen) {
    for (auto name = chosen.cbegin(); name != chosen.cend(); ++name) {
        const QString clean = cleanSpeakerName(name.value());
        if (clean.isEmpty())
            kept.remove(name.key());
        else
            kept.insert(name.key(), clean);
    }
    return kept;
}
