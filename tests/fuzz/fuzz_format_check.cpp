// The format check over any text (lone surrogates included): every finding lies within the text,
// the findings come in the order of the text, and the punctuation rule's fixes are in order, do
// not overlap, each at one of its findings, and make the text they say; the reminder of unclear
// marks counts them as the time-savers do; a glossary term written another way is one character
// away from a term.
#include "delivery/format_check.h"
#include "fuzz_check.h"
#include "tools/unclear_marks.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray units = fuzzBytes(data, size);
    QString text(units.size() / 2, QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(units[2 * i]) | (quint8(units[2 * i + 1]) << 8)));

    const CheckText checked(text);
    FUZZ_CHECK(checked.text().size() == text.size());
    CheckContext context;
    context.tags = {QStringLiteral("笑声")};
    context.recordingSeconds = 600;
    context.glossary = {QStringLiteral("张三丰"), QStringLiteral("李四"), QStringLiteral("5G"),
                        QStringLiteral("\U00020000好")};
    // Traditional characters as a stand-in converter sees them: one character each way.
    const ConvertScript convert = [](const QString& piece, ScriptConversion conversion) {
        QString converted = piece;
        return conversion == ScriptConversion::ToSimplified ? converted.replace(QChar(u'這'), QChar(u'这'))
                                                            : converted.replace(QChar(u'们'), QChar(u'們'));
    };
    const QList<CheckFinding> findings = formatFindings(checked, context, kEveryCheckRule, convert);
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const CheckFinding& finding = findings[i];
        FUZZ_CHECK(finding.start >= 0 && finding.length >= 0 &&
                   finding.start + finding.length <= text.size());
        FUZZ_CHECK(i == 0 || findings[i - 1].start <= finding.start);
        FUZZ_CHECK(!finding.what.isEmpty());
        const qsizetype line = checked.lineAt(finding.start);
        FUZZ_CHECK(checked.lineStart(line) <= finding.start);
    }
    // A term written another way is as long as the term and differs from it in one place.
    for (const CheckFinding& finding : findings) {
        if (finding.rule != CheckRule::Glossary)
            continue;
        const QString written = text.mid(finding.start, finding.length);
        FUZZ_CHECK(!context.glossary.contains(written));
        bool oneApart = false;
        for (const QString& term : context.glossary) {
            qsizetype differences = 0;
            for (qsizetype k = 0; term.size() == written.size() && k < term.size(); ++k)
                differences += term[k] != written[k];
            oneApart = oneApart || (term.size() == written.size() && differences == 1);
        }
        FUZZ_CHECK(oneApart);
    }
    // The reminder counts the marks as the time-savers find them.
    const qsizetype unclear = countUnclearMarks(checked.text(), QStringLiteral("听不清"));
    const QList<CheckFinding> reminder = unclearMarkFindings(checked, QStringLiteral("听不清"));
    FUZZ_CHECK(reminder.isEmpty() == (unclear == 0));
    FUZZ_CHECK(reminder.isEmpty() || reminder.first().what.contains(QStringLiteral(" %1 处").arg(unclear)));
    const QList<TextFix> fixes = punctuationFixes(checked);
    const QList<CheckFinding> punctuation = punctuationFindings(checked);
    FUZZ_CHECK(fixes.size() == punctuation.size());
    qsizetype done = 0;
    qsizetype expectedSize = text.size();
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        const TextFix& fix = fixes[i];
        FUZZ_CHECK(fix.start >= done && fix.length >= 0 && fix.start + fix.length <= text.size());
        FUZZ_CHECK(punctuation[i].start == fix.start && punctuation[i].length == fix.length);
        done = fix.start + fix.length;
        expectedSize += fix.replacement.size() - fix.length;
    }
    FUZZ_CHECK(withFixes(text, fixes).size() == expectedSize);
    return 0;
}
