// A stand-in for tavrilo-recogniser that speaks its protocol and then misbehaves as told, for the
// tests of the window's side: it reads the request, tells a length and two segments, and then
//   exit      ends with status 255 and a last line on its standard error, as the library does
//   abort     aborts
//   hang      says nothing more until it is ended
//   garbage   answers with a line that is no message
//   endless   goes on telling progress and a segment every 100 ms until it is ended
//   after P   finishes once the file P exists
//   notice    tells a notice (a punctuation model refused) and finishes
//   request P writes the request it was sent to the file P, and finishes
#include "recognition/recogniser_protocol.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string request;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        request.push_back(char(c));
    // Gone with the window's side, as the real one is.
    std::thread([] {
        while (std::getchar() != EOF) {
        }
        std::_Exit(0);
    }).detach();
    say(durationLine(60));
    say(segmentLine({1.0, QStringLiteral("甲乙")}));
    say(segmentLine({2.0, QStringLiteral("丙丁")}));
    if (mode == "exit") {
        std::fputs("stand-in: 'vocab_size' does not exist in the metadata\n", stderr);
        std::exit(255);
    }
    if (mode == "abort")
        std::abort();
    if (mode == "garbage")
        say("Segmentation fault? no: this is no message\n");
    if (mode == "endless") {
        for (int i = 3;; ++i) {
            QThread::msleep(100);
            say(doneLine(i));
            say(segmentLine({double(i), QStringLiteral("第%1段").arg(i)}));
        }
    }
    if (mode == "notice") {
        say(noticeLine(
            QStringLiteral("model.onnx 不是可用的标点模型：模型信息中缺少 unk_symbol。草稿不加标点。")));
        say(endLine({DecodedSound::End::Whole, 60, 60}));
        return 0;
    }
    if (mode == "request" && argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(request));
        file.close();
        say(endLine({DecodedSound::End::Whole, 60, 60}));
        return 0;
    }
    if (mode == "after" && argc > 2) {
        while (!QFileInfo::exists(QString::fromLocal8Bit(argv[2])))
            QThread::msleep(20);
        say(endLine({DecodedSound::End::Whole, 60, 60}));
        return 0;
    }
    for (;;) // hang, and after a garbled line
        QThread::sleep(1);
}
