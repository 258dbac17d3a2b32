// The times file as any bytes: read without fault, the text's length always, no time at all where
// the file has a problem. A file the program wrote reads back exactly; read against the text changed
// line by line, a line that keeps times keeps those of a line of the same text, never another's.
#include "fuzz_check.h"
#include "timing/times_file.h"

#include <QStringList>

#include <random>

namespace {

// Bytes as text: ASCII (line breaks among it), Chinese and halves of surrogate pairs alike.
QString textOf(const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes) {
        const quint8 pick = quint8(byte);
        if (pick < 100)
            text += QChar(pick % 5 == 0 ? u'\n' : char16_t(u'a' + pick % 26));
        else if (pick < 250)
            text += QChar(0x4E00 + pick * 37);
        else
            text += QChar(pick < 253 ? 0xD83D : 0xDE00);
    }
    return text;
}

// The text changed in another program, line by line: each byte keeps a line of the text, or writes
// a line of its own.
QString changedText(const QStringList& lines, const QByteArray& choices) {
    QStringList changed;
    for (const char choice : choices) {
        const quint8 pick = quint8(choice);
        if (pick < 200 && !lines.isEmpty())
            changed << lines[pick % lines.size()];
        else
            changed << textOf(QByteArray(1, char(pick % 100)));
    }
    return changed.join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 2);
    const QString text = textOf(fields[0]);

    // Any bytes as a times file.
    const TimesRead any = readTimesFile(fields[2], text);
    FUZZ_CHECK(any.times.size() == text.size());
    if (any.problem != TimesFileProblem::None)
        FUZZ_CHECK(any.times.timedCount() == 0 && !any.checked && any.linesKept == 0);

    // Times of the fuzzer's choosing, written and read back.
    std::minstd_rand random(std::uint32_t(qHash(fuzzBytes(data, size))));
    std::vector<CharTime> chosen(size_t(text.size()));
    for (CharTime& time : chosen) {
        const auto pick = random() % 8;
        if (pick >= 2)
            time = {Centis(random() % (pick == 7 ? kLatestCentis + 1 : 5000)),
                    pick % 2 ? TimeOrigin::Draft : TimeOrigin::Typed};
    }
    const TextTimes times(chosen);
    const std::optional<Centis> checked =
        random() % 2 ? std::optional<Centis>(Centis(random() % 100000)) : std::nullopt;
    const QByteArray bytes = timesFileBytes(text, times, checked);
    const TimesRead back = readTimesFile(bytes, text);
    FUZZ_CHECK(back.problem == TimesFileProblem::None && back.checked == checked);
    FUZZ_CHECK(back.times.slice(0, back.times.size()) == chosen);

    // Read against the text changed: each timed line has the times of a line of the same text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString changed = changedText(lines, fields[1]);
    const TimesRead kept = readTimesFile(bytes, changed);
    FUZZ_CHECK(kept.problem == TimesFileProblem::None && kept.times.size() == changed.size());
    qsizetype start = 0;
    for (const QString& line : changed.split(QLatin1Char('\n'))) {
        const std::vector<CharTime> got = kept.times.slice(start, line.size());
        start += line.size() + 1;
        if (std::none_of(got.begin(), got.end(), [](const CharTime& t) { return t.has(); }))
            continue;
        bool found = false;
        qsizetype from = 0;
        for (const QString& original : lines) {
            found = found || (original == line && times.slice(from, line.size()) == got);
            from += original.size() + 1;
        }
        FUZZ_CHECK(found);
    }
    return 0;
}
