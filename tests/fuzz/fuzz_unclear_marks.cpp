// Unclear marks in any text (lone surrogates included): every mark found reads back as the mark
// of its own time, the count agrees with the list, and the marks found forward and backward
// from every mark's edges are its neighbours.
#include "fuzz_check.h"
#include "tools/unclear_marks.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 1);
    const QString word = QString::fromUtf8(fields[0]).left(8);
    const QByteArray& units = fields[1];
    QString text(units.size() / 2, QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(units[2 * i]) | (quint8(units[2 * i + 1]) << 8)));

    const QList<UnclearMark> marks = unclearMarksIn(text, word);
    FUZZ_CHECK(countUnclearMarks(text, word) == marks.size());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const UnclearMark& mark = marks[i];
        FUZZ_CHECK(mark.start >= 0 && mark.start + mark.length <= text.size());
        FUZZ_CHECK(i == 0 || marks[i - 1].start + marks[i - 1].length <= mark.start);
        const QString found = text.mid(mark.start, mark.length);
        const QList<UnclearMark> alone = unclearMarksIn(found, word);
        FUZZ_CHECK(alone.size() == 1 && alone[0] == (UnclearMark{0, mark.length, mark.seconds}));
        FUZZ_CHECK(nextUnclearMark(text, word, mark.start) == mark);
        FUZZ_CHECK(previousUnclearMark(text, word, mark.start + mark.length) == mark);
        FUZZ_CHECK(unclearMarkAt(text, word, mark.start) == mark);
        // The mark the program writes for that time is the mark found, where the time fits.
        if (found.size() == word.size() + 11)
            FUZZ_CHECK(unclearMark(word, mark.seconds + kUnclearLeadSeconds) == found);
    }
    return 0;
}
