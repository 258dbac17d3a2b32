#include "subtitles/subtitle_cues.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const QRegularExpression& timeMarkPattern() {
    static const QRegularExpression pattern(QStringLiteral("-(\\d\\d):([0-5]\\d):([0-5]\\d)-"));
    return pattern;
}

struct Mark {
    qint64 startMs;
    QString text;
};

// The cue's text: line ends made "\n", blank lines dropped, blanks trimmed at both ends of the
// whole and at the end of each line.
QString cueText(QString raw) {
    raw.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    raw.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    raw.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    raw.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        // A line keeps its indent, except the first, where the whole text starts.
        qsizetype end = line.size();
        while (end > 0 && line[end - 1].isSpace())
            --end;
        lines.append(lines.isEmpty() ? line.left(end).trimmed() : line.left(end));
    }
    return lines.join(QLatin1Char('\n'));
}

QString clock(qint64 ms, QChar fractionSeparator) {
    const qint64 hours = ms / 3'600'000;
    const qint64 minutes = ms / 60'000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(fractionSeparator)
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString escapedForWebVtt(QString text) {
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

} // namespace

bool hasTimeMark(const QString& text) {
    return timeMarkPattern().match(text).hasMatch();
}

std::vector<SubtitleCue> subtitleCues(const QString& text, qint64 recordingMs) {
    std::vector<Mark> marks;
    qsizetype textStart = -1;
    auto matches = timeMarkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!marks.empty())
            marks.back().text = cueText(text.mid(textStart, match.capturedStart() - textStart));
        const qint64 seconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 +
                               match.captured(3).toLongLong();
        marks.push_back(Mark{seconds * 1000, {}});
        textStart = match.capturedEnd();
    }
    if (!marks.empty())
        marks.back().text = cueText(text.mid(textStart));
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.startMs < b.startMs; });

    std::vector<SubtitleCue> cues;
    for (auto mark = marks.begin(); mark != marks.end(); ++mark) {
        if (mark->text.isEmpty())
            continue;
        const auto later = std::find_if(mark, marks.end(),
                                        [start = mark->startMs](const Mark& m) { return m.startMs > start; });
        qint64 end = later != marks.end() ? later->startMs : recordingMs;
        if (end <= mark->startMs)
            end = mark->startMs + kLastCueWithoutLengthMs;
        cues.push_back(SubtitleCue{mark->startMs, end, mark->text});
    }
    return cues;
}

QByteArray subtitleFileBytes(const std::vector<SubtitleCue>& cues, SubtitleFormat format) {
    QString out;
    if (format == SubtitleFormat::Srt) {
        const QString lineEnd = QStringLiteral("\r\n");
        int number = 0;
        for (const SubtitleCue& cue : cues) {
            out += QString::number(++number) + lineEnd;
            out += clock(cue.startMs, QLatin1Char(',')) + QStringLiteral(" --> ") +
                   clock(cue.endMs, QLatin1Char(',')) + lineEnd;
            out += QString(cue.text).replace(QLatin1Char('\n'), lineEnd) + lineEnd + lineEnd;
        }
    } else {
        out = QStringLiteral("WEBVTT\n\n");
        for (const SubtitleCue& cue : cues) {
            out += clock(cue.startMs, QLatin1Char('.')) + QStringLiteral(" --> ") +
                   clock(cue.endMs, QLatin1Char('.')) + QLatin1Char('\n');
            out += escapedForWebVtt(cue.text) + QStringLiteral("\n\n");
        }
    }
    return out.toUtf8();
}

SubtitleFormat subtitleFormatFor(const QString& path, SubtitleFormat chosenFilter) {
    if (path.endsWith(QStringLiteral(".srt"), Qt::CaseInsensitive))
        return SubtitleFormat::Srt;
    if (path.endsWith(QStringLiteral(".vtt"), Qt::CaseInsensitive))
        return SubtitleFormat::WebVtt;
    return chosenFilter;
}
