// The format check over a 10 MB transcript (GB18030 bytes): a clean one, in which nothing may be
// found, and one with a fault in every tenth line. Goal: the whole check under a second. Printed:
// the median wall time and processor time of every rule together and of each rule alone, the
// first run apart (it loads OpenCC's dictionaries); the check as the window runs it (the text area's
// text taken, the list filled); and 修正 of every punctuation fault as one change in the text area.
// Then the shapes that once took the time of their length squared, each at growing lengths up to
// some 10 MB, so that their times show how they grow: time marks in descending order (every mark
// but one out of order), speaker labels each used once, and speaker labels half of them spelled
// like the others. `check_bench shapes` measures those alone. The glossary holds 303 terms.
#include "bench_util.h"
#include "delivery/check_commands.h"
#include "delivery/check_window.h"
#include "delivery/format_check.h"
#include "delivery/script_conversion.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

constexpr int kRuns = 5;

// About megabytes of GB18030 bytes: an interview's turns, each after its time mark, every minute
// of the recording marked; with faults, every tenth line holds one of each rule's.
QString transcriptOf(int megabytes, bool withFaults) {
    const QString turns[] = {
        QStringLiteral("主持人：我们今天讨论的是第三季度的预算安排，请大家发言。"),
        QStringLiteral("张先生：好的，我先说一下3.5%的增长（大概）是怎么来的，谢谢。"),
        QStringLiteral("主持人：您常常提到这个问题，我们慢慢来[听不清 %1]。"),
        QStringLiteral("张先生：就是说，做事要一步一步来，比如用Python, Java写的程序。")};
    const QString faults[] = {
        QStringLiteral("主持：我我觉得,可以...然后 再说"), QStringLiteral("张先生：这里為什么[掌声]要这样"),
        QStringLiteral("没有标签的一段，张先森说"), QStringLiteral("张先生：[听不清 1:23]的的确确")};
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    QString text;
    text.reserve(target / 2 + 1024);
    qsizetype bytes = 0;
    for (qsizetype line = 0; bytes < target; ++line) {
        const int seconds = int(line * 15);
        const QString clock = QStringLiteral("%1:%2:%3")
                                  .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        QString turn = QLatin1Char('-') + clock + QLatin1Char('-');
        if (withFaults && line % 10 == 9)
            turn += faults[(line / 10) % 4];
        else
            turn += QString(turns[line % 4]).replace(QStringLiteral("%1"), clock);
        turn += QLatin1Char('\n');
        bytes += toGb18030(turn).size() + 1; // CR LF in the file
        text += turn;
    }
    return text;
}

// Time marks alone, one a line, the times going down: all but the last are out of order. At
// least `characters` long.
QString descendingMarksOf(qsizetype characters) {
    const auto markOf = [](qsizetype seconds) {
        return QStringLiteral("-%1:%2:%3-\n")
            .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };
    qsizetype marks = 0;
    for (qsizetype size = 0; size < characters;)
        size += markOf(++marks).size();
    QString text;
    text.reserve(characters + 16);
    for (qsizetype seconds = marks; seconds > 0; --seconds)
        text += markOf(seconds);
    return text;
}

// Paragraphs under `labels` speaker labels: each used once ("说话人12345：好的。"), or half of them
// used three times and the other half once, each of those spelled with a character more than one
// of the first ("说话人12345号"), so that every label used once is found.
QString labelsOf(qsizetype labels, bool alike) {
    QString text;
    text.reserve(labels * 32);
    for (qsizetype i = 0; i < (alike ? labels / 2 : labels); ++i) {
        const QString line = QStringLiteral("说话人%1：好的。\n").arg(i);
        text += line;
        if (alike)
            text += line + line + QStringLiteral("说话人%1号：好的。\n").arg(i);
    }
    return text;
}

// The shapes, each measured alone by the rule it slowed; false when a rule found what is not there.
bool measureShapes() {
    bool measured = true;
    for (const qsizetype characters : {400'000, 800'000, 10'000'000}) {
        const QString text = descendingMarksOf(characters);
        const CheckText checked(text);
        const qsizetype marks = text.count(QLatin1Char('\n'));
        qsizetype found = 0;
        const RunTimes times = timeRunsWithProcessor(kRuns, [&] {
            found = timeMarkFindings(checked, QStringLiteral("听不清"), 0, 60 * 24 * 365).size();
        });
        printRunTimes(QStringLiteral("time marks, %1 k characters descending")
                          .arg(text.size() / 1000)
                          .toUtf8()
                          .constData(),
                      times);
        std::printf("  %lld marks, %lld GB18030 bytes, %lld found\n", static_cast<long long>(marks),
                    static_cast<long long>(toGb18030(text).size() + marks), static_cast<long long>(found));
        measured = measured && found == marks - 1;
    }
    for (const bool alike : {false, true}) {
        // The largest of each about 9 MB.
        for (const qsizetype labels :
             {qsizetype(40'000), qsizetype(80'000), qsizetype(alike ? 200'000 : 400'000)}) {
            const QString text = labelsOf(labels, alike);
            const CheckText checked(text);
            const qsizetype lines = text.count(QLatin1Char('\n'));
            qsizetype found = 0;
            const RunTimes times =
                timeRunsWithProcessor(kRuns, [&] { found = speakerLabelFindings(checked).size(); });
            printRunTimes(QStringLiteral("speaker labels, %1 k %2")
                              .arg(labels / 1000)
                              .arg(alike ? QStringLiteral("half alike") : QStringLiteral("used once"))
                              .toUtf8()
                              .constData(),
                          times);
            std::printf(
                "  %lld characters, %lld GB18030 bytes, %lld found\n", static_cast<long long>(text.size()),
                static_cast<long long>(toGb18030(text).size() + lines), static_cast<long long>(found));
            measured = measured && found == (alike ? labels / 2 : 0);
        }
    }
    return measured;
}

CheckContext contextFor(const QString& text) {
    CheckContext context;
    context.recordingSeconds = double(text.count(QLatin1Char('\n'))) * 15 + 15;
    // A large job's glossary: the names the text uses, and 300 more terms that it does not.
    context.glossary =
        QStringList{QStringLiteral("张先生"), QStringLiteral("主持人"), QStringLiteral("Python")};
    for (int i = 0; i < 300; ++i)
        context.glossary << QStringLiteral("术语%1号").arg(i);
    return context;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "shapes")
        return measureShapes() ? 0 : 1;
    bool measured = true;
    for (const bool withFaults : {false, true}) {
        const QString text = transcriptOf(10, withFaults);
        const char* kind = withFaults ? "with faults" : "clean";
        std::printf("%s transcript: %lld characters, %lld lines, %lld GB18030 bytes\n", kind,
                    static_cast<long long>(text.size()),
                    static_cast<long long>(text.count(QLatin1Char('\n'))),
                    static_cast<long long>(toGb18030(text).size()));
        const CheckContext context = contextFor(text);
        qsizetype found = 0;
        const auto everything = [&] {
            found = formatFindings(CheckText(text), context, kEveryCheckRule, convertScript).size();
        };
        printRunTimes(QStringLiteral("first check, %1 (OpenCC loads)").arg(kind).toUtf8().constData(),
                      timeRunsWithProcessor(1, everything));
        printRunTimes(QStringLiteral("every rule, %1").arg(kind).toUtf8().constData(),
                      timeRunsWithProcessor(kRuns, everything));
        std::printf("  findings: %lld\n", static_cast<long long>(found));
        // Nothing in the clean one but the reminder of its unclear marks; every fault in the other.
        if (!withFaults && found != 1) {
            std::printf("the clean transcript gave %lld findings: the check finds what is not there\n",
                        static_cast<long long>(found));
            measured = false;
        }
        if (withFaults && found < text.count(QLatin1Char('\n')) / 10) {
            std::printf("the faults were not found\n");
            measured = false;
        }
        for (int rule = 0; rule < kCheckRuleCount; ++rule) {
            CheckRules one{};
            one[size_t(rule)] = true;
            const RunTimes times = timeRunsWithProcessor(
                kRuns, [&] { found = formatFindings(CheckText(text), context, one, convertScript).size(); });
            printRunTimes(QStringLiteral("  %1 alone (%2 found)")
                              .arg(checkRuleName(CheckRule(rule)))
                              .arg(found)
                              .toUtf8()
                              .constData(),
                          times);
        }

        // As the typist waits for it: the text area's text, the check and the list.
        QPlainTextEdit area;
        area.setPlainText(text);
        QWidget owner;
        CheckControls controls;
        controls.textArea = &area;
        controls.owner = &owner;
        controls.convert = convertScript;
        CheckCommands commands(controls);
        commands.openWindow();
        printRunTimes(QStringLiteral("the window's check, %1").arg(kind).toUtf8().constData(),
                      timeRunsWithProcessor(kRuns, [&] { commands.check(); }));
        if (commands.window()->findings().size() != qsizetype(found) && !withFaults)
            measured = false;
        if (withFaults) {
            const qsizetype fixes = punctuationFixes(CheckText(text)).size();
            const RunTimes times = timeRunsWithProcessor(1, [&] { commands.fix(); });
            printRunTimes(QStringLiteral("修正 of %1 places, one change").arg(fixes).toUtf8().constData(),
                          times);
            if (fixes == 0 || !punctuationFixes(CheckText(area.toPlainText())).isEmpty()) {
                std::printf("修正 left faults behind\n");
                measured = false;
            }
        }
        commands.window()->close();
    }
    measured = measureShapes() && measured;
    std::printf("goal: every rule over 10 MB in under 1000 ms; each shape's time in step with its length\n");
    return measured ? 0 : 1;
}
