// Exporting a 10 MB transcript as each kind of document, written whole to a file: with the
// default choices, and with every rule at work (marks and fillers removed, full-width
// punctuation, traditional characters). Goals: .txt well under a second, .docx a few seconds.
// Each figure is the median of kRuns runs, as wall time and as the processor time the process
// took meanwhile: on a machine shared with other work the first waits, the second does not.
#include "bench_util.h"
#include "delivery/delivery_document.h"
#include "delivery/document_files.h"
#include "delivery/script_conversion.h"
#include "transcripts/export_file.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// About megabytes of GB18030 bytes: an interview's turns with marks, fillers and commas.
QString transcriptOf(int megabytes) {
    const QString turns[] = {
        QStringLiteral("-00:12:34-问：嗯，我们今天讨论的是第三季度的预算安排,请大家发言。"),
        QStringLiteral("答：好的，啊，我先说一下3.5%的增长(大概)是怎么来的。"), QString()};
    qsizetype bytes = 0;
    for (const QString& turn : turns)
        bytes += toGb18030(turn).size() + 2;
    QString text;
    const qsizetype rounds = qsizetype(megabytes) * 1024 * 1024 / bytes;
    for (qsizetype i = 0; i < rounds; ++i)
        for (const QString& turn : turns)
            text += turn + QLatin1Char('\n');
    return text;
}

constexpr int kRuns = 5;

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const QString text = transcriptOf(10);
    std::printf("transcript: %lld characters, %lld GB18030 bytes\n", static_cast<long long>(text.size()),
                static_cast<long long>(toGb18030(text).size()));
    DeliveryChoices everything;
    everything.keepTimeMarks = false;
    everything.removeFillers = true;
    everything.fullWidthPunctuation = true;
    everything.conversion = ScriptConversion::ToTraditional;
    const QStringList fillers{"嗯", "啊", "呃", "额", "哦", "唉"};
    bool written = true;
    for (const auto& [name, choices] :
         {std::pair{"default choices", DeliveryChoices{}}, std::pair{"every rule", everything}}) {
        for (const DeliveryFormat format : {DeliveryFormat::Txt, DeliveryFormat::Docx, DeliveryFormat::Odt}) {
            const QString path = dir.filePath(QStringLiteral("稿.") + deliverySuffix(format));
            const RunTimes times = timeRunsWithProcessor(kRuns, [&] {
                const DeliveryDocument document = deliveryDocument(text, QStringLiteral("/录音/访谈.mp3"),
                                                                   3600, choices, fillers, convertScript);
                written = written && writeExportFile(path, documentBytes(document, format)).isNull();
            });
            const QByteArray label =
                QStringLiteral("10 MB as .%1, %2").arg(deliverySuffix(format), name).toUtf8();
            printRunTimes(label.constData(), times);
        }
    }
    // Each rule alone on the text, to tell where the time of "every rule" goes.
    DeliveryChoices noMarks, noFillers, fullWidth, traditional;
    noMarks.keepTimeMarks = false;
    noFillers.removeFillers = true;
    fullWidth.fullWidthPunctuation = true;
    traditional.conversion = ScriptConversion::ToTraditional;
    for (const auto& [name, choices] :
         {std::pair{"marks removed", noMarks}, std::pair{"fillers removed", noFillers},
          std::pair{"full-width punctuation", fullWidth}, std::pair{"traditional characters", traditional}}) {
        const RunTimes times = timeRunsWithProcessor(kRuns, [&] {
            const DeliveryDocument document = deliveryDocument(text, QStringLiteral("/录音/访谈.mp3"), 3600,
                                                               choices, fillers, convertScript);
            written = written && !document.paragraphs.isEmpty();
        });
        printRunTimes(QStringLiteral("10 MB, the document only: %1").arg(name).toUtf8().constData(), times);
    }
    if (!written) {
        std::printf("a document could not be written: nothing was measured\n");
        return 1;
    }
    return 0;
}
