/*
 * Writes and reads the times file. timesFileBytes turns a text and its TextTimes into a header,
 * one record per line (the line's hash and its times as runs) and a closing hash of all the bytes
 * before it. readTimesFile first checks the whole file through parse, which reports a problem and
 * where each record's runs lie, without keeping any time. It then matches the stored line hashes
 * to the text's through matchedLines. Only after that does it read each matched record's runs
 * again with timesOf. readRun carries a line's previous time in `before`, so a line's runs must be
 * read in order from its first.
 */
#include "timing/times_file.h"

#include "timing/line_matching.h"
#include "transcripts/temporary_name.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>

namespace {

constexpr quint64 kFnvOffset = 0xcbf29ce484222325ull;
constexpr quint64 kFnvPrime = 0x100000001b3ull;

quint64 fnv(QByteArrayView bytes, quint64 hash = kFnvOffset) {
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

// Over the UTF-16 units as they are: lone halves of surrogate pairs, which UTF-8 would make one
// replacement character, stay apart.
quint64 lineHash(QStringView line) {
    // Each unit feeds its low byte, then its high byte: 'A' gives 0x41, then 0x00.
    quint64 hash = kFnvOffset;
    for (const QChar c : line) {
        hash = (hash ^ (c.unicode() & 0xFF)) * kFnvPrime;
        hash = (hash ^ (c.unicode() >> 8)) * kFnvPrime;
    }
    return hash;
}

// The lines of a text: [start, end) of each, without its break; one more than the breaks.
std::vector<PositionRange> linesOf(const QString& text) {
    // "ab\ncd" gives {0,2} and {3,5}; an empty text, or one ending in '\n', gives an empty last
    // line.
    std::vector<PositionRange> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            break;
        lines.push_back({start, end});
        start = end + 1;
    }
    lines.push_back({start, text.size()});
    return lines;
}

void appendHex(QByteArray& out, quint64 value) {
    // Always 16 digits, most significant first, so a hash with leading zeros keeps its width.
    char digits[16];
    for (int i = 15; i >= 0; --i, value >>= 4)
        digits[i] = "0123456789abcdef"[value & 15];
    out.append(digits, 16);
}

void appendNumber(QByteArray& out, qint64 value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

char kindOf(const CharTime& time) {
    if (!time.has())
        return 'n';
    return time.origin == TimeOrigin::Draft ? 'd' : 't';
}

// The runs of one line's times, trailing characters without a time left out.
void appendRuns(QByteArray& out, const TextTimes& times, qsizetype start, qsizetype end) {
    // Trailing untimed characters, the line break among them, write nothing; the reader gives any
    // character past the runs no time.
    while (end > start && !times.at(end - 1).has())
        --end;
    // Each time is written as its difference from the time before it in the line, the first from
    // 0; an untimed run leaves `before` as it is. Draft times 1200, 1200, 1215 give " 2d1200 d15".
    Centis before = 0;
    qsizetype at = start;
    while (at < end) {
        const CharTime time = times.at(at);
        qsizetype next = at + 1;
        // CharTime's == treats every untimed character as the same, so a stretch of them is one
        // run whatever origins they hold.
        while (next < end && times.at(next) == time)
            ++next;
        out += ' ';
        if (next - at > 1)
            appendNumber(out, next - at);
        out += kindOf(time);
        if (time.has()) {
            appendNumber(out, qint64(time.centis) - before);
            before = time.centis;
        }
        at = next;
    }
}

// Reads the bytes one token at a time; every read says whether it found what it wanted.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    qsizetype at() const { return m_at; }
    char peek() const { return atEnd() ? '\0' : m_bytes[m_at]; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    bool take(QByteArrayView word) {
        if (!m_bytes.sliced(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    // A decimal number of at most 10 digits.
    bool number(qint64& value) {
        qsizetype digits = 0;
        value = 0;
        // Up to 11 digits are taken so that an eleventh fails the read; 10 digits keep the value
        // far inside qint64.
        while (peek() >= '0' && peek() <= '9' && digits < 11) {
            value = value * 10 + (m_bytes[m_at++] - '0');
            ++digits;
        }
        return digits > 0 && digits <= 10;
    }
    bool hex(quint64& value) {
        value = 0;
        // Exactly 16 lowercase hex digits; an uppercase digit or a short hash fails.
        for (int i = 0; i < 16; ++i) {
            const char c = peek();
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value << 4 | quint64(digit);
            ++m_at;
        }
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

struct Run {
    qint64 count = 0;
    CharTime time;
};

// Reads one run after its blank; false where it is no run.
bool readRun(Reader& reader, Centis& before, Run& run) {
    run.count = 1;
    // A count, where written, must be 2 or more, since the writer leaves out a count of 1.
    if (reader.peek() >= '0' && reader.peek() <= '9' && (!reader.number(run.count) || run.count < 2))
        return false;
    const char kind = reader.peek();
    if (!reader.take('n') && !reader.take('d') && !reader.take('t'))
        return false;
    run.time = CharTime::none();
    if (kind == 'n')
        return true;
    const bool negative = reader.take('-');
    qint64 difference = 0;
    if (!reader.number(difference))
        return false;
    const qint64 centis = before + (negative ? -difference : difference);
    // The difference has at most 10 digits and `before` is at most kLatestCentis, so the sum
    // cannot overflow; a time outside 0 … kLatestCentis fails the run.
    if (centis < 0 || centis > kLatestCentis)
        return false;
    before = Centis(centis);
    run.time = {before, kind == 'd' ? TimeOrigin::Draft : TimeOrigin::Typed};
    return true;
}

// A record of the file: its line's hash and where its runs are.
struct Record {
    quint64 hash = 0;
    qsizetype runsStart = 0; // at the blank before the first run
    qsizetype runsEnd = 0;
    qint64 characters = 0; // that the runs cover
    bool timed = false;
};

// The most characters a line's runs may cover: beyond any text the program reads.
constexpr qint64 kMostCharacters = qint64(1) << 31;

bool readRecord(Reader& reader, Record& record) {
    if (!reader.hex(record.hash))
        return false;
    record.runsStart = reader.at();
    Centis before = 0;
    Run run;
    while (reader.take(' ')) {
        if (!readRun(reader, before, run))
            return false;
        record.characters += run.count;
        record.timed = record.timed || run.time.has();
        // The cap keeps the sum well within qint64 and rules out counts that no line could match.
        if (record.characters > kMostCharacters)
            return false;
    }
    record.runsEnd = reader.at();
    return reader.take('\n');
}

struct Parsed {
    TimesFileProblem problem = TimesFileProblem::None;
    std::optional<Centis> checked;
    std::vector<Record> records;
};

Parsed parse(QByteArrayView bytes) {
    Parsed parsed;
    Reader reader(bytes);
    // Without the magic the file is no times file at all; a bad version line or an older version
    // counts as damaged, and a higher one as newer.
    if (!reader.take(kTimesFileMagic)) {
        parsed.problem = TimesFileProblem::Foreign;
        return parsed;
    }
    qint64 version = 0;
    if (!reader.number(version) || !reader.take('\n')) {
        parsed.problem = TimesFileProblem::Damaged;
        return parsed;
    }
    if (version != kTimesFileVersion) {
        parsed.problem = version > kTimesFileVersion ? TimesFileProblem::Newer : TimesFileProblem::Damaged;
        return parsed;
    }
    // From here on, every early return reports Damaged until the whole body has been read.
    parsed.problem = TimesFileProblem::Damaged;
    // The last line: "end " and the hash of everything before it.
    const qsizetype endLine = bytes.lastIndexOf(QByteArrayView("\nend ")) + 1;
    // endLine is the start of the last line beginning with "end "; if none is found it is 0 and
    // the check fails. That line must be the file's last, and the FNV-1a of every byte before it,
    // the preceding '\n' included, must match.
    Reader end(bytes.sliced(std::max<qsizetype>(endLine, 0)));
    quint64 whole = 0;
    if (endLine <= 0 || !end.take("end ") || !end.hex(whole) || !end.take('\n') || !end.atEnd() ||
        fnv(bytes.first(endLine)) != whole)
        return parsed;
    Reader body(bytes.first(endLine));
    body.take(kTimesFileMagic);
    body.number(version);
    body.take('\n');
    if (!body.take("checked "))
        return parsed;
    qint64 checked = 0;
    if (body.take("none")) {
        parsed.checked.reset();
    } else if (body.number(checked) && checked <= kLatestCentis) {
        parsed.checked = Centis(checked);
    } else {
        return parsed;
    }
    if (!body.take('\n'))
        return parsed;
    while (!body.atEnd()) {
        Record record;
        if (!readRecord(body, record))
            return parsed;
        parsed.records.push_back(record);
    }
    parsed.problem = TimesFileProblem::None;
    return parsed;
}

// The times of a record's runs, the first `length` characters (past the runs: none).
std::vector<CharTime> timesOf(QByteArrayView bytes, const Record& record, qsizetype length) {
    std::vector<CharTime> times;
    times.reserve(size_t(length));
    Reader reader(bytes.sliced(record.runsStart, record.runsEnd - record.runsStart));
    Centis before = 0;
    Run run;
    while (reader.take(' ') && readRun(reader, before, run)) {
        // The runs were already checked by parse; here they only fill the first `length`
        // characters, and resize pads with none or drops the rest.
        for (qint64 i = 0; i < run.count && qsizetype(times.size()) < length; ++i)
            times.push_back(run.time);
    }
    times.resize(size_t(length));
    return times;
}

} // namespace

QString timesFileName(const QString& transcriptFileName) {
    return temporaryFileName({}, transcriptFileName, QStringLiteral(".times"));
}

QString timesFilePath(const QString& transcriptPath) {
    const QFileInfo transcript(transcriptPath);
    return QDir(transcript.path()).filePath(timesFileName(transcript.fileName()));
}

QByteArray timesFileBytes(const QString& text, const TextTimes& times, std::optional<Centis> checked) {
    QByteArray out = kTimesFileMagic.toByteArray();
    appendNumber(out, kTimesFileVersion);
    out += "\nchecked ";
    // Clamped, so the reader's bound on the checked place always holds.
    if (checked)
        appendNumber(out, std::clamp<Centis>(*checked, 0, kLatestCentis));
    else
        out += "none";
    out += '\n';
    for (const PositionRange& line : linesOf(text)) {
        appendHex(out, lineHash(QStringView(text).sliced(line.start, line.end - line.start)));
        // The line's break is its last character.
        appendRuns(out, times, line.start, std::min(line.end + 1, text.size()));
        out += '\n';
    }
    // Covers every byte written so far, which is exactly what the reader hashes before its end
    // line.
    const quint64 whole = fnv(out);
    out += "end ";
    appendHex(out, whole);
    out += '\n';
    return out;
}

TimesRead readTimesFile(QByteArrayView bytes, const QString& text) {
    TimesRead read;
    // An untimed TextTimes of the text's length, which stays where the file has a problem or no
    // line matches.
    read.times = TextTimes(text.size());
    const Parsed parsed = parse(bytes);
    read.problem = parsed.problem;
    if (parsed.problem != TimesFileProblem::None)
        return read;
    read.checked = parsed.checked;

    const std::vector<PositionRange> lines = linesOf(text);
    std::vector<quint64> stored;
    stored.reserve(parsed.records.size());
    for (const Record& record : parsed.records)
        stored.push_back(record.hash);
    std::vector<quint64> present;
    present.reserve(lines.size());
    for (const PositionRange& line : lines)
        present.push_back(lineHash(QStringView(text).sliced(line.start, line.end - line.start)));
    // For each line of the text, matched holds the index of its stored record, or a negative
    // number where there is none.
    const std::vector<qsizetype> matched = matchedLines(stored, present);

    // Built whole and then kept: one pass over the text, whatever its lines.
    std::vector<CharTime> times;
    std::vector<bool> used(parsed.records.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (matched[i] < 0)
            continue;
        const Record& record = parsed.records[size_t(matched[i])];
        const qsizetype start = lines[i].start;
        const qsizetype length = std::min(lines[i].end + 1, text.size()) - start;
        // Runs longer than the line: the same hash of another text. Its times are not this line's.
        if (!record.timed || record.characters > lines[i].end - start + 1)
            continue;
        // The whole vector is made only at the first timed match, so a file whose lines all fail
        // to match leaves read.times untimed.
        if (times.empty())
            times.resize(size_t(text.size()));
        const std::vector<CharTime> line = timesOf(bytes, record, length);
        std::copy(line.begin(), line.end(), times.begin() + start);
        used[size_t(matched[i])] = true;
        ++read.linesKept;
    }
    if (!times.empty())
        read.times = TextTimes(times);
    // Only timed records count as lost; an untimed one had nothing to lose.
    for (size_t i = 0; i < parsed.records.size(); ++i) {
        if (parsed.records[i].timed && !used[i])
            ++read.linesLost;
    }
    return read;
}

QString timesFileNote(TimesFileProblem problem) {
    // Damaged, and any value outside the enumeration, share the last note.
    switch (problem) {
    case TimesFileProblem::None:
        return {};
    case TimesFileProblem::Foreign:
        return QStringLiteral("时间信息文件不是速记助手的格式，已忽略");
    case TimesFileProblem::Newer:
        return QStringLiteral("时间信息文件来自更新版本的速记助手，已忽略");
    case TimesFileProblem::Damaged:
        break;
    }
    return QStringLiteral("时间信息文件已损坏，已忽略");
}
