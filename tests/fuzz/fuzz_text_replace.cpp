// Find and replace in any text (lone surrogates included): the marks found are marks on their own
// and never overlap, the matches are the needle's, in order and apart, and those a replace may
// change cut no mark, while the others each cut one.
#include "editor/text_replace.h"
#include "fuzz_check.h"

#include <QString>

#include <algorithm>

namespace {

QString unitsOf(const QByteArray& bytes) {
    QString text(bytes.size() / 2, QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return text;
}

bool cuts(const TextSpan& mark, qsizetype start, qsizetype end) {
    return mark.end > start && mark.start < end && (mark.start < start || mark.end > end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 3);
    const QString word = QString::fromUtf8(fields[0]).left(8);
    const QString needle = unitsOf(fields[1]).left(16);
    const bool sensitive = !fields[2].isEmpty() && (fields[2][0] & 1);
    const QString text = unitsOf(fields[3]);

    const std::vector<TextSpan> marks = marksIn(text, word);
    for (size_t i = 0; i < marks.size(); ++i) {
        FUZZ_CHECK(marks[i].start >= 0 && marks[i].start < marks[i].end && marks[i].end <= text.size());
        FUZZ_CHECK(i == 0 || marks[i - 1].end <= marks[i].start);
        const QString alone = text.mid(marks[i].start, marks[i].end - marks[i].start);
        FUZZ_CHECK(marksIn(alone, word) == (std::vector<TextSpan>{{0, alone.size()}}));
    }

    const std::vector<qsizetype> matches = matchesOf(text, needle, sensitive);
    for (size_t i = 0; i < matches.size(); ++i) {
        FUZZ_CHECK(matches[i] >= 0 && matches[i] + needle.size() <= text.size());
        FUZZ_CHECK(i == 0 || matches[i - 1] + needle.size() <= matches[i]);
        FUZZ_CHECK(sameText(QStringView(text).sliced(matches[i], needle.size()), needle, sensitive));
    }

    const ReplaceableMatches replaceable = replaceableMatches(matches, needle.size(), marks);
    FUZZ_CHECK(qsizetype(replaceable.starts.size()) + replaceable.skipped == qsizetype(matches.size()));
    qsizetype skipped = 0;
    for (const qsizetype at : matches) {
        bool cutting = false;
        for (const TextSpan& mark : marks)
            cutting = cutting || cuts(mark, at, at + needle.size());
        const bool kept =
            std::find(replaceable.starts.begin(), replaceable.starts.end(), at) != replaceable.starts.end();
        FUZZ_CHECK(kept != cutting);
        skipped += cutting ? 1 : 0;
    }
    FUZZ_CHECK(skipped == replaceable.skipped);
    const QString replaced = replacedText(text, replaceable.starts, needle.size(), word);
    FUZZ_CHECK(replaced.size() ==
               text.size() + qsizetype(replaceable.starts.size()) * (word.size() - needle.size()));
    return 0;
}
