// The format check's rule 7: the reminder of the unclear marks left.
#include "delivery/format_check.h"

#include "delivery/format_check_clocks.h"

using namespace formatcheck;

QList<CheckFinding> unclearMarkFindings(const CheckText& text, const QString& unclearWord) {
    const QList<UnclearMark> marks = unclearMarksOf(text.text(), unclearWord);
    if (marks.isEmpty())
        return {};
    return {{CheckRule::UnclearMarks, marks.first().start, marks.first().length,
             QStringLiteral("文中还有 %1 处“%2”标记（提醒）").arg(marks.size()).arg(unclearWord)}};
}
