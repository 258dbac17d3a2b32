// tavrilo-recogniser: the speech recogniser in a process of its own. It reads one request line on
// its standard input, answers on its standard output (recogniser_protocol.h), and ends when its
// standard input closes: the window closed it, cancelled, or is gone.
#include "recognition/recognition_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define fdopen _fdopen
#else
#include <unistd.h>
#endif

int main() {
    // The answers get a channel of their own; whatever the libraries print goes to the errors.
    const int answers = dup(1);
    dup2(2, 1);
#ifdef _WIN32
    _setmode(answers, _O_BINARY);
    _setmode(0, _O_BINARY);
#endif
    std::FILE* channel = fdopen(answers, "wb");
    if (!channel)
        return 2;
    const auto write = [channel](const QByteArray& line) {
        std::fwrite(line.constData(), 1, size_t(line.size()), channel);
        std::fflush(channel);
    };

    std::string request;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        request.push_back(char(c));
    bool ok = false;
    const RecognitionRequest parsed = parseRequestLine(QByteArray::fromStdString(request), &ok);
    if (!ok) {
        write(failureLine(QStringLiteral("识别进程收到的请求无法读取。")));
        return 2;
    }
    std::thread([] {
        while (std::getchar() != EOF) {
        }
        std::_Exit(0);
    }).detach();
    runRecognition(parsed, write);
    return 0;
}
