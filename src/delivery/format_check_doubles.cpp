// The format check's rule 5: characters and words written twice.
#include "delivery/format_check.h"

#include "delivery/format_check_characters.h"

using namespace formatcheck;

namespace {

// Characters that a Chinese text hardly ever writes twice in a row, except by accident; those
// that end or begin common words (现在在, 土地地, 觉得得, 所有有, 成都都) are left out.
const QString kSingleDoubles = QStringLiteral("的了我你他她它们这那就也和被从而但又还吗呢吧着之很");
// Where one of them stands twice by nature: a word's end followed by a word's start, or a
// doubled expression.
const QStringList kNaturalDoubles{
    QStringLiteral("的的确"),   QStringLiteral("了了解"),   QStringLiteral("不了了之"),
    QStringLiteral("其他他"),   QStringLiteral("吉他他"),   QStringLiteral("和和气气"),
    QStringLiteral("和和美美"), QStringLiteral("从从容容"), QStringLiteral("着着实实")};
// Words that a speaker repeats while thinking and a typist writes twice by accident.
const QStringList kWordDoubles{
    QStringLiteral("我们"), QStringLiteral("你们"), QStringLiteral("他们"), QStringLiteral("她们"),
    QStringLiteral("这个"), QStringLiteral("那个"), QStringLiteral("然后"), QStringLiteral("因为"),
    QStringLiteral("所以"), QStringLiteral("但是"), QStringLiteral("如果"), QStringLiteral("可是"),
    QStringLiteral("还是"), QStringLiteral("而且"), QStringLiteral("或者"), QStringLiteral("这样"),
    QStringLiteral("那样"), QStringLiteral("这些"), QStringLiteral("那些"), QStringLiteral("已经"),
    QStringLiteral("可能"), QStringLiteral("应该"), QStringLiteral("其实"), QStringLiteral("的话")};
const QString kPunctuationDoubles = QStringLiteral("，、；：");

bool isNaturalDouble(QStringView line, qsizetype at) {
    const QChar character = line[at];
    for (const QString& natural : kNaturalDoubles) {
        for (qsizetype k = 0; k + 1 < natural.size(); ++k) {
            if (natural[k] != character || natural[k + 1] != character)
                continue;
            const qsizetype from = at - k;
            if (from >= 0 && line.mid(from).startsWith(natural))
                return true;
        }
    }
    return false;
}

void doublesOfLine(QStringView line, qsizetype base, QList<CheckFinding>& findings) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    const char16_t* units = line.utf16();
    while (i + 1 < n) {
        // Most characters differ from the next and from the one after it.
        if (units[i] != units[i + 1] && !(i + 3 < n && units[i] == units[i + 2])) {
            ++i;
            continue;
        }
        const QChar character = line[i];
        if (i + 3 < n && line[i] == line[i + 2] && line[i + 1] == line[i + 3] && line[i] != line[i + 1] &&
            kWordDoubles.contains(line.mid(i, 2))) {
            findings.append({CheckRule::Doubles, base + i, 4,
                             QStringLiteral("重复的词：“%1”").arg(line.mid(i, 4).toString())});
            i += 4;
            continue;
        }
        if (line[i + 1] != character) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && line[j] == character)
            ++j;
        const QStringView run = line.mid(i, j - i);
        if (kPunctuationDoubles.contains(character) || (character == QChar(u'。') && j - i == 2)) {
            findings.append({CheckRule::Doubles, base + i, j - i,
                             QStringLiteral("重复的标点：“%1”").arg(run.toString())});
        } else if (kSingleDoubles.contains(character) && !isNaturalDouble(line, i)) {
            findings.append(
                {CheckRule::Doubles, base + i, j - i, QStringLiteral("重复的字：“%1”").arg(run.toString())});
        }
        i = j;
    }
}

} // namespace

QList<CheckFinding> doubleFindings(const CheckText& text) {
    QList<CheckFinding> findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        doublesOfLine(text.line(i), text.lineStart(i), findings);
    return findings;
}
