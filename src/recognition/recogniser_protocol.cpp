#include "recognition/recogniser_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <utility>

namespace {

const std::array<std::pair<ModelFamily, const char*>, 3> kFamilies{{
    {ModelFamily::SenseVoice, "sense-voice"},
    {ModelFamily::Paraformer, "paraformer"},
    {ModelFamily::NemoCtc, "nemo-ctc"},
}};

const std::array<std::pair<DecodedSound::End, const char*>, 5> kEnds{{
    {DecodedSound::End::Whole, "whole"},
    {DecodedSound::End::Unreadable, "unreadable"},
    {DecodedSound::End::NoSound, "no-sound"},
    {DecodedSound::End::Damaged, "damaged"},
    {DecodedSound::End::Cancelled, "cancelled"},
}};

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The object of a line; empty where it is none.
QJsonObject object(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

bool isSeconds(const QJsonValue& value) {
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= 0;
}

} // namespace

QByteArray requestLine(const RecognitionRequest& request) {
    QString family;
    for (const auto& [kind, name] : kFamilies)
        if (kind == request.folder.family)
            family = QString::fromLatin1(name);
    return line({{"recording", request.recording},
                 {"family", family},
                 {"model", request.folder.model},
                 {"tokens", request.folder.tokens},
                 {"vad", request.folder.vad},
                 {"threads", request.threads},
                 {"punctuation", request.punctuation},
                 {"segmentation", request.segmentation},
                 {"embedding", request.embedding}});
}

RecognitionRequest parseRequestLine(const QByteArray& text, bool* ok) {
    const QJsonObject request = object(text);
    RecognitionRequest parsed;
    parsed.recording = request.value("recording").toString();
    parsed.folder.model = request.value("model").toString();
    parsed.folder.tokens = request.value("tokens").toString();
    parsed.folder.vad = request.value("vad").toString();
    parsed.threads = request.value("threads").toInt(1);
    parsed.punctuation = request.value("punctuation").toString();
    parsed.segmentation = request.value("segmentation").toString();
    parsed.embedding = request.value("embedding").toString();
    const QString family = request.value("family").toString();
    for (const auto& [kind, name] : kFamilies)
        if (family == QLatin1String(name))
            parsed.folder.family = kind;
    *ok = !parsed.recording.isEmpty() && parsed.folder.family != ModelFamily::None &&
          !parsed.folder.model.isEmpty() && !parsed.folder.tokens.isEmpty();
    return parsed;
}

QByteArray durationLine(double seconds) {
    return line({{"duration", seconds}});
}

QByteArray doneLine(double seconds) {
    return line({{"done", seconds}});
}

QByteArray segmentLine(const RecognisedSegment& segment, const std::vector<RecognisedToken>& tokens) {
    QJsonObject object{{"segment", segment.start}, {"text", segment.text}};
    if (!tokens.empty()) {
        QJsonArray list;
        for (const RecognisedToken& token : tokens)
            list.append(QJsonArray{token.text, token.start});
        object.insert("tokens", list);
    }
    return line(object);
}

QByteArray endLine(const DecodedSound& sound) {
    QString end;
    for (const auto& [kind, name] : kEnds)
        if (kind == sound.end)
            end = QString::fromLatin1(name);
    return line({{"end", end}, {"decoded", sound.decoded}, {"duration", sound.duration}});
}

QByteArray failureLine(const QString& failure) {
    return line({{"failure", failure}});
}

RecogniserMessage parseMessageLine(const QByteArray& text) {
    const QJsonObject found = object(text);
    RecogniserMessage message;
    if (found.size() == 1 && isSeconds(found.value("duration"))) {
        message.kind = RecogniserMessage::Kind::Duration;
        message.seconds = found.value("duration").toDouble();
    } else if (found.size() == 1 && isSeconds(found.value("done"))) {
        message.kind = RecogniserMessage::Kind::Done;
        message.seconds = found.value("done").toDouble();
    } else if ((found.size() == 2 || (found.size() == 3 && found.value("tokens").isArray())) &&
               isSeconds(found.value("segment")) && found.value("text").isString()) {
        message.kind = RecogniserMessage::Kind::Segment;
        message.segment = {found.value("segment").toDouble(), found.value("text").toString()};
        for (const QJsonValue& token : found.value("tokens").toArray()) {
            const QJsonArray pair = token.toArray();
            if (pair.size() != 2 || !pair[0].isString() || !isSeconds(pair[1]))
                return {};
            message.tokens.push_back({pair[0].toString(), pair[1].toDouble()});
        }
    } else if (found.size() == 1 && found.value("failure").isString()) {
        message.kind = RecogniserMessage::Kind::Failure;
        message.failure = found.value("failure").toString();
    } else if (found.size() == 3 && isSeconds(found.value("decoded")) && isSeconds(found.value("duration"))) {
        const QString end = found.value("end").toString();
        for (const auto& [kind, name] : kEnds)
            if (end == QLatin1String(name)) {
                message.kind = RecogniserMessage::Kind::End;
                message.sound = {kind, found.value("decoded").toDouble(), found.value("duration").toDouble()};
            }
    }
    return message;
}

QString unexpectedEndText(const RecogniserEnd& end) {
    QString how;
    if (end.silentSeconds > 0)
        how = QStringLiteral("识别进程 %1 秒没有回应，已停止。").arg(end.silentSeconds);
    else if (end.garbled)
        how = QStringLiteral("识别进程的回复无法读取，已停止。");
    else if (end.crashed)
        how = QStringLiteral("识别进程异常终止。");
    else
        how = QStringLiteral("识别进程退出（退出码 %1）。").arg(end.exitCode);
    QString text = QStringLiteral("识别进程意外结束：") + how;
    if (end.silentSeconds == 0 && !end.garbled)
        text += QStringLiteral("所选的模型可能已损坏，或与它的种类不符。");
    // The library's own last words, shortened: they name the key or file it missed.
    const QList<QByteArray> lines = end.errors.trimmed().split('\n');
    QString last = QString::fromUtf8(lines.last().trimmed()).simplified();
    if (last.size() > 160)
        last = last.left(160) + QStringLiteral("…");
    if (!last.isEmpty())
        text += QStringLiteral("（%1）").arg(last);
    return text + QStringLiteral("此前识别的文字已保留。");
}
