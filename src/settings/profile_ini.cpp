#include "settings/profile_ini.h"

#include "transcripts/gb18030_sequence.h"

#include <QList>

namespace {

constexpr qsizetype kMaxValueBytes = 2047;

struct Line {
    qsizetype start; // first byte of the line
    qsizetype end;   // one past its last byte, line break excluded
    qsizetype next;  // first byte of the following line
};

// A line ends at CR LF, or at a lone LF or CR (an editor may save a file with CR line ends).
QList<Line> splitLines(const QByteArray& content) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < content.size())
            next += (content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n') ? 2 : 1;
        lines.append({start, end, next});
        start = next;
    }
    return lines;
}

QByteArray trimmedBlanks(const QByteArray& bytes) {
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && (bytes[from] == ' ' || bytes[from] == '\t'))
        ++from;
    while (to > from && (bytes[to - 1] == ' ' || bytes[to - 1] == '\t'))
        --to;
    return bytes.mid(from, to - from);
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section named by a header line "[name]", if the line is one.
std::optional<QByteArray> sectionName(const QByteArray& line) {
    const QByteArray text = trimmedBlanks(line);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmedBlanks(text.mid(1, close - 1));
}

// Where section's lines are: the index of its header, and one past its last line.
struct SectionSpan {
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const QByteArray& content, const QList<Line>& lines, const QByteArray& section) {
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(content.mid(lines[i].start, lines[i].end - lines[i].start));
        if (!name)
            continue;
        if (span.header >= 0)
            return {span.header, i};
        if (sameName(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = lines.size();
    return span;
}

// The index of key's line within the section, or -1.
qsizetype findKey(const QByteArray& content, const QList<Line>& lines, SectionSpan span,
                  const QByteArray& key) {
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QByteArray line = content.mid(lines[i].start, lines[i].end - lines[i].start);
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && sameName(trimmedBlanks(line.left(equals)), key))
            return i;
    }
    return -1;
}

// Cuts at most to limit bytes without splitting a character.
QByteArray cutAtCharacter(const QByteArray& bytes, qsizetype limit) {
    if (bytes.size() <= limit)
        return bytes;
    qsizetype at = 0;
    while (at < limit) {
        const qsizetype length = gb18030CharLength(bytes, at);
        if (at + length > limit)
            break;
        at += length;
    }
    return bytes.left(at);
}

} // namespace

std::optional<QByteArray> readIniValue(const QByteArray& content, const QByteArray& section,
                                       const QByteArray& key) {
    const QList<Line> lines = splitLines(content);
    const SectionSpan span = findSection(content, lines, section);
    if (span.header < 0)
        return std::nullopt;
    const qsizetype index = findKey(content, lines, span, key);
    if (index < 0)
        return std::nullopt;
    const QByteArray line = content.mid(lines[index].start, lines[index].end - lines[index].start);
    QByteArray value = trimmedBlanks(line.mid(line.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return cutAtCharacter(value, kMaxValueBytes);
}

QByteArray writeIniValue(const QByteArray& content, const QByteArray& section, const QByteArray& key,
                         const QByteArray& value) {
    const QList<Line> lines = splitLines(content);
    const SectionSpan span = findSection(content, lines, section);
    QByteArray result = content;

    if (span.header < 0) {
        if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
            result += "\r\n";
        return result + '[' + section + "]\r\n" + key + '=' + value + "\r\n";
    }

    if (const qsizetype index = findKey(content, lines, span, key); index >= 0) {
        const Line& line = lines[index];
        const qsizetype valueStart = content.indexOf('=', line.start) + 1;
        return result.replace(valueStart, line.end - valueStart, value);
    }

    // A new key goes after the section's last line that is not blank.
    qsizetype last = span.header;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (!trimmedBlanks(content.mid(lines[i].start, lines[i].end - lines[i].start)).isEmpty())
            last = i;
    }
    const Line& after = lines[last];
    QByteArray insertion = key + '=' + value + "\r\n";
    if (after.next == after.end) // the last line of the file has no line break yet
        insertion.prepend("\r\n");
    return result.insert(after.next, insertion);
}
