// The hand-off over a named pipe of Windows, served on a thread of its own: the Windows build's
// Qt has no network module, and with it no local sockets. Every wait is bounded, so a start that
// connects and then says nothing, or a copy that hangs, holds up no one for long.
#include "opening/hand_off.h"

#include <QMetaObject>

#include <algorithm>
#include <optional>
#include <thread>

#include <windows.h>

namespace {

// One start is served at a time; one that connects and says nothing holds the next ones up this
// long at most.
constexpr DWORD kRequestWaitMs = 2000;
constexpr qsizetype kLongestRequest = 64 * 1024;

std::wstring pipePath(const QString& serverName) {
    return (QStringLiteral("\\\\.\\pipe\\") + serverName).toStdWString();
}

// An overlapped read or write that ends, fails, or is cancelled at the deadline (or when stop is
// set); true when it ended in time.
bool finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, DWORD& moved, DWORD waitMs, HANDLE stop) {
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return false;
    HANDLE events[2] = {overlapped.hEvent, stop};
    const DWORD count = stop ? 2 : 1;
    if (WaitForMultipleObjects(count, events, FALSE, waitMs) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &overlapped, &moved, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &moved, FALSE) != 0;
}

bool writeAll(HANDLE pipe, const QByteArray& bytes, DWORD waitMs, HANDLE stop) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    const BOOL started = WriteFile(pipe, bytes.constData(), DWORD(bytes.size()), nullptr, &overlapped);
    const bool done =
        finish(pipe, overlapped, started, written, waitMs, stop) && written == DWORD(bytes.size());
    CloseHandle(overlapped.hEvent);
    return done;
}

// Reads up to and with a line end; empty when none came in time.
QByteArray readLine(HANDLE pipe, QByteArray& pending, ULONGLONG deadline, HANDLE stop) {
    while (!pending.contains('\n')) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || pending.size() > kLongestRequest)
            return {};
        char buffer[4096];
        OVERLAPPED overlapped{};
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD read = 0;
        const BOOL started = ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped);
        const bool done = finish(pipe, overlapped, started, read, DWORD(deadline - now), stop);
        CloseHandle(overlapped.hEvent);
        if (!done || read == 0)
            return {};
        pending.append(buffer, read);
    }
    const qsizetype end = pending.indexOf('\n') + 1;
    const QByteArray line = pending.left(end);
    pending.remove(0, end);
    return line;
}

// A pipe instance waiting for a start; the first one fails when another copy holds the name.
HANDLE newInstance(const std::wstring& path, bool first) {
    return CreateNamedPipeW(
        path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
}

} // namespace

HandOffAnswer handOver(const QString& serverName, const QString& recording, int waitMs) {
    if (serverName.isEmpty())
        return HandOffAnswer::NoServer;
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(waitMs);
    const auto left = [&] {
        const ULONGLONG now = GetTickCount64();
        return now >= deadline ? DWORD(0) : DWORD(deadline - now);
    };
    const std::wstring path = pipePath(serverName);
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            break;
        // Every instance busy: the copy is serving others, or hangs.
        if (GetLastError() != ERROR_PIPE_BUSY)
            return HandOffAnswer::NoServer;
        if (left() == 0 || !WaitNamedPipeW(path.c_str(), std::max<DWORD>(left(), 1)))
            return HandOffAnswer::Silent;
    }
    // Windows brings a window to the front only for the program the typist started last: this
    // one, which lets the copy it hands the recording to come forward in its place.
    ULONG server = 0;
    if (GetNamedPipeServerProcessId(pipe, &server))
        AllowSetForegroundWindow(server);
    HandOffAnswer answer = HandOffAnswer::Silent;
    QByteArray pending;
    if (writeAll(pipe, handOffRequest(recording), left(), nullptr) &&
        readLine(pipe, pending, deadline, nullptr) == handOffReady() &&
        // Once the go-ahead is on its way the recording is the running copy's, even if it waits.
        writeAll(pipe, handOffGo(), std::max<DWORD>(left(), 100), nullptr))
        answer = HandOffAnswer::Taken;
    CloseHandle(pipe);
    return answer;
}

struct HandOffServer::Listener {
    std::wstring path;
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE waiting = INVALID_HANDLE_VALUE; // the instance the next start connects to
    bool listening = false;
    std::thread thread;

    ~Listener() {
        SetEvent(stop);
        if (thread.joinable())
            thread.join();
        if (waiting != INVALID_HANDLE_VALUE)
            CloseHandle(waiting);
        CloseHandle(stop);
    }

    // Serves one start after another until stopped; each recording goes to told.
    void serve(const std::function<void(const QString&)>& told) {
        while (waiting != INVALID_HANDLE_VALUE) {
            OVERLAPPED overlapped{};
            overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            DWORD unused = 0;
            const BOOL started = ConnectNamedPipe(waiting, &overlapped);
            const bool connected = GetLastError() == ERROR_PIPE_CONNECTED ||
                                   finish(waiting, overlapped, started, unused, INFINITE, stop);
            CloseHandle(overlapped.hEvent);
            if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
                return;
            HANDLE pipe = waiting;
            // The next start finds an instance while this one is served.
            waiting = newInstance(path, false);
            if (connected)
                serveOne(pipe, told);
            DisconnectNamedPipe(pipe);
            CloseHandle(pipe);
        }
    }

    void serveOne(HANDLE pipe, const std::function<void(const QString&)>& told) {
        const ULONGLONG deadline = GetTickCount64() + kRequestWaitMs;
        QByteArray pending;
        QByteArray line = readLine(pipe, pending, deadline, stop);
        if (!line.endsWith('\n'))
            return;
        line.chop(1);
        const std::optional<QString> recording = handOffRecording(line);
        if (!recording || !writeAll(pipe, handOffReady(), kRequestWaitMs, stop))
            return;
        if (readLine(pipe, pending, GetTickCount64() + kRequestWaitMs, stop) == handOffGo())
            told(*recording);
    }
};

HandOffServer::HandOffServer(const QString& serverName, std::function<void(const QString&)> taken,
                             QObject* parent)
    : QObject(parent)
    , m_listener(std::make_unique<Listener>())
    , m_taken(std::move(taken)) {
    if (serverName.isEmpty())
        return;
    m_listener->path = pipePath(serverName);
    // Asked first as well: Wine lets a first instance be made where another copy's pipe is.
    HANDLE probe = CreateFileW(m_listener->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE || GetLastError() == ERROR_PIPE_BUSY) {
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        return;
    }
    // A pipe goes with the last copy holding it: no name is ever left behind by a crash.
    m_listener->waiting = newInstance(m_listener->path, true);
    if (m_listener->waiting == INVALID_HANDLE_VALUE)
        return;
    m_listener->listening = true;
    // The thread ends before this object does (the listener's end waits for it).
    m_listener->thread = std::thread([this] {
        m_listener->serve([this](const QString& recording) {
            QMetaObject::invokeMethod(
                this,
                [this, recording] {
                    if (m_taken)
                        m_taken(recording);
                },
                Qt::QueuedConnection);
        });
    });
}

HandOffServer::~HandOffServer() = default;

bool HandOffServer::isListening() const {
    return m_listener->listening;
}
