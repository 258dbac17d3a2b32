/*
 * Turns typed text into subtitle cues and file bytes. Time marks of the form -HH:MM:SS- split the
 * text: each mark starts a cue holding the text up to the next mark, cleaned by cueText. The cues
 * are then sorted by start and ended at the next later start or at the recording's end. They are
 * written as SubRip with CRLF lines or as WebVTT with LF lines, both in UTF-8.
 */
#include "subtitles/subtitle_cues.h"

#include "transcripts/text_codec.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr char16_t kWordJoiner = u'\u2060';

const QRegularExpression& timeMarkPattern() {
    // Minutes and seconds must be 00 to 59, while hours take any two digits, so -99:00:00- matches
    // and -12:60:00- does not.
    static const QRegularExpression pattern(QStringLiteral("-(\\d\\d):([0-5]\\d):([0-5]\\d)-"));
    return pattern;
}

// NUL ends the text for some readers, other controls cut the cue: only tabs stay.
bool isDroppedControl(QChar c) {
    const char16_t code = c.unicode();
    // Drops the C0 controls except tab, along with DEL and the C1 range 0x80 to 0x9F.
    return (code < 0x20 && code != u'\t') || (code >= 0x7f && code <= 0x9f);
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
    // Newlines are spared here because the split below needs them.
    raw.removeIf([](QChar c) { return c != QLatin1Char('\n') && isDroppedControl(c); });
    QStringList lines;
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        // A line keeps its indent, except the first, where the whole text starts.
        qsizetype end = line.size();
        while (end > 0 && line[end - 1].isSpace())
            --end;
        // Lines are cut after their last non-space, and only the first is also trimmed at the
        // front, so "  a  \n  b  " becomes "a\n  b".
        lines.append(lines.isEmpty() ? line.left(end).trimmed() : line.left(end));
    }
    return lines.join(QLatin1Char('\n'));
}

QString clock(qint64 ms, QChar fractionSeparator) {
    ms = std::clamp<qint64>(ms, 0, kLatestCueTimeMs);
    const qint64 hours = ms / 3'600'000;
    // For 3723456 ms: hours 1, minutes 62 % 60 = 2, seconds 3723 % 60 = 3 and fraction 456, giving
    // 01:02:03,456 with a comma.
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
    // The ampersand goes first, or the entities added next would be escaped again.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

// Typed tags would be markup for SubRip's readers, and a typed "-->" can make a line of text a
// timing line: a word joiner, which shows as nothing, keeps them apart.
QString separatedForSubRip(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A joiner goes after each '<' and before each '>', so "<b>" no longer forms a tag and
        // "-->" no longer forms an arrow.
        if (c == QLatin1Char('>'))
            out += QChar(kWordJoiner);
        out += c;
        if (c == QLatin1Char('<'))
            out += QChar(kWordJoiner);
    }
    return out;
}

} // namespace

bool hasTimeMark(const QString& text) {
    return timeMarkPattern().match(withLoneSurrogatesReplaced(text)).hasMatch();
}

SubtitleCueList subtitleCues(const QString& typed, qint64 recordingMs) {
    const QString text = withLoneSurrogatesReplaced(typed);
    std::vector<Mark> marks;
    qsizetype textStart = -1;
    auto matches = timeMarkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Each match closes the previous mark's text at its own start; text before the first mark
        // belongs to no cue.
        if (!marks.empty())
            marks.back().text = cueText(text.mid(textStart, match.capturedStart() - textStart));
        const qint64 seconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 +
                               match.captured(3).toLongLong();
        marks.push_back(Mark{seconds * 1000, {}});
        textStart = match.capturedEnd();
    }
    if (!marks.empty())
        marks.back().text = cueText(text.mid(textStart));
    // Stable, so marks with equal starts keep their typed order.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.startMs < b.startMs; });

    const bool lengthKnown = recordingMs > 0;
    SubtitleCueList list;
    for (auto mark = marks.begin(); mark != marks.end(); ++mark) {
        // A mark with no text gives no cue, yet it still ends the cue before it, because the
        // search for a later start below looks at every mark.
        if (mark->text.isEmpty())
            continue;
        if (lengthKnown && mark->startMs >= recordingMs) {
            ++list.pastTheEnd;
            continue;
        }
        // The first strictly later start ends the cue, so two marks with the same time both run to
        // it and overlap.
        const auto later = std::find_if(mark, marks.end(),
                                        [start = mark->startMs](const Mark& m) { return m.startMs > start; });
        qint64 end = later != marks.end()
                         ? later->startMs
                         : (lengthKnown ? recordingMs : mark->startMs + kLastCueWithoutLengthMs);
        if (lengthKnown)
            end = std::min(end, recordingMs);
        // A mark's hours have two digits, so every start lies before the latest time.
        list.cues.push_back(SubtitleCue{mark->startMs, std::min(end, kLatestCueTimeMs), mark->text});
    }
    return list;
}

QByteArray subtitleFileBytes(const std::vector<SubtitleCue>& cues, SubtitleFormat format) {
    QString out;
    if (format == SubtitleFormat::Srt) {
        const QString lineEnd = QStringLiteral("\r\n");
        int number = 0;
        for (const SubtitleCue& cue : cues) {
            // Numbers count only the cues written, from 1, so skipped marks leave no gaps.
            out += QString::number(++number) + lineEnd;
            out += clock(cue.startMs, QLatin1Char(',')) + QStringLiteral(" --> ") +
                   clock(cue.endMs, QLatin1Char(',')) + lineEnd;
            out += separatedForSubRip(cue.text).replace(QLatin1Char('\n'), lineEnd) + lineEnd + lineEnd;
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
    // Case does not matter: talk.SRT is SubRip whatever filter was chosen.
    if (path.endsWith(QStringLiteral(".srt"), Qt::CaseInsensitive))
        return SubtitleFormat::Srt;
    if (path.endsWith(QStringLiteral(".vtt"), Qt::CaseInsensitive))
        return SubtitleFormat::WebVtt;
    return chosenFilter;
}
