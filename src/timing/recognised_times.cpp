#include "timing/recognised_times.h"

#include <algorithm>
#include <cmath>

namespace {

// How many of the tokens' characters after the last match a character may skip to find its own:
// enough for a number or a word that normalisation dropped, few enough never to jump to a like
// character of a later sentence.
constexpr qsizetype kLookahead = 16;

// A character as it is compared with the tokens': full-width forms as ASCII, letters without
// case, and the spoken numerals as the digits written for them.
char16_t folded(QChar c) {
    char16_t code = c.unicode();
    if (code >= 0xFF01 && code <= 0xFF5E)
        code = char16_t(code - 0xFEE0);
    switch (code) {
    case u'零':
    case u'〇':
        return u'0';
    case u'一':
    case u'幺':
        return u'1';
    case u'二':
    case u'两':
        return u'2';
    case u'三':
        return u'3';
    case u'四':
        return u'4';
    case u'五':
        return u'5';
    case u'六':
        return u'6';
    case u'七':
        return u'7';
    case u'八':
        return u'8';
    case u'九':
        return u'9';
    default:
        return QChar(code).toCaseFolded().unicode();
    }
}

bool carriesNoTime(QChar c) {
    return c.isPunct() || c.isSpace();
}

struct TokenCharacter {
    char16_t folded;
    Centis centis;
};

// The tokens' characters in order: word-start marks ("▁") and continuation marks ("@@") are no
// characters, and the library's special tokens ("<|zh|>", "<blk>", "<0xE4>") stand for none.
std::vector<TokenCharacter> tokenCharacters(Centis segmentStart, double segmentSeconds,
                                            const std::vector<RecognisedToken>& tokens) {
    std::vector<TokenCharacter> characters;
    for (const RecognisedToken& token : tokens) {
        QString text = token.text;
        if (text.size() > 2 && text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
            continue;
        if (text.endsWith(QStringLiteral("@@")))
            text.chop(2);
        text.remove(QChar(0x2581));
        // A token cannot start before its segment.
        const Centis centis = std::isfinite(token.start) && token.start > 0
                                  ? centisOf(segmentSeconds + token.start).value_or(segmentStart)
                                  : segmentStart;
        for (const QChar c : std::as_const(text)) {
            if (!carriesNoTime(c))
                characters.push_back({folded(c), std::max(centis, segmentStart)});
        }
    }
    return characters;
}

} // namespace

std::vector<CharTime> recognisedTimes(double segmentStart, const QString& text,
                                      const std::vector<RecognisedToken>& tokens) {
    std::vector<CharTime> times(size_t(text.size()));
    const std::optional<Centis> start = centisOf(segmentStart);
    if (!start || !std::isfinite(segmentStart))
        return times;
    const std::vector<TokenCharacter> heard = tokenCharacters(*start, segmentStart, tokens);
    qsizetype next = 0; // the first token character not yet matched
    Centis last = *start;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (carriesNoTime(text[at]))
            continue;
        const char16_t wanted = folded(text[at]);
        const qsizetype end = std::min(qsizetype(heard.size()), next + kLookahead);
        for (qsizetype candidate = next; candidate < end; ++candidate) {
            if (heard[size_t(candidate)].folded == wanted) {
                last = heard[size_t(candidate)].centis;
                next = candidate + 1;
                break;
            }
        }
        times[size_t(at)] = CharTime::draft(last);
    }
    return times;
}

std::vector<CharTime> draftParagraphTimes(const RecognisedSegment& segment,
                                          const std::vector<RecognisedToken>& tokens) {
    const QString paragraph = draftParagraph(segment);
    if (paragraph.isEmpty())
        return {};
    const qsizetype words = segment.text.trimmed().size();
    qsizetype leading = 0;
    while (leading < segment.text.size() && segment.text[leading].isSpace())
        ++leading;
    const std::vector<CharTime> heard = recognisedTimes(segment.start, segment.text, tokens);
    std::vector<CharTime> times(size_t(paragraph.size() - words));
    times.insert(times.end(), heard.begin() + leading, heard.begin() + leading + words);
    return times;
}

std::vector<CharTime> draftInsertionTimes(const std::vector<std::vector<CharTime>>& paragraphs, QChar before,
                                          QChar after) {
    std::vector<CharTime> times;
    for (const std::vector<CharTime>& paragraph : paragraphs) {
        if (&paragraph != &paragraphs.front())
            times.push_back(CharTime::none());
        times.insert(times.end(), paragraph.begin(), paragraph.end());
    }
    if (times.empty())
        return times;
    if (!before.isNull() && before != QLatin1Char('\n'))
        times.insert(times.begin(), CharTime::none());
    if (!after.isNull() && after != QLatin1Char('\n'))
        times.push_back(CharTime::none());
    return times;
}
