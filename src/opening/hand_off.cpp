#include "opening/hand_off.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A request is one short line; more from one connection is not ours.
constexpr qint64 kLongestRequest = 64 * 1024;
// How long the copy listening waits for a start's lines.
constexpr int kRequestWaitMs = 5000;

// Whether a copy listens under the name: one that is hung or busy counts too.
bool answers(const QString& serverName) {
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool connected = probe.waitForConnected(1000);
    const bool listening = connected || probe.error() == QLocalSocket::SocketTimeoutError;
    probe.abort();
    return listening;
}

} // namespace

HandOffAnswer handOver(const QString& serverName, const QString& recording, int waitMs) {
    if (serverName.isEmpty())
        return HandOffAnswer::NoServer;
    const QDeadlineTimer deadline(waitMs);
    const auto left = [&] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(left()))
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOffAnswer::Silent
                                                                  : HandOffAnswer::NoServer;
    socket.write(handOffRequest(recording));
    if (!socket.waitForBytesWritten(left()))
        return HandOffAnswer::Silent;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(left()))
            return HandOffAnswer::Silent;
        answer += socket.readAll();
    }
    if (answer != handOffReady())
        return HandOffAnswer::Silent;
    socket.write(handOffGo());
    // Once the go-ahead is on its way the recording is the running copy's, even if it waits.
    socket.waitForBytesWritten(left());
    socket.disconnectFromServer();
    return HandOffAnswer::Taken;
}

struct HandOffServer::Listener {
    explicit Listener(HandOffServer* owner)
        : server(new QLocalServer(owner)) {}
    void accept(HandOffServer* owner);

    QLocalServer* server;
};

HandOffServer::HandOffServer(const QString& serverName, std::function<void(const QString&)> taken,
                             QObject* parent)
    : QObject(parent)
    , m_listener(std::make_unique<Listener>(this))
    , m_taken(std::move(taken)) {
    QLocalServer* server = m_listener->server;
    if (serverName.isEmpty())
        return;
    // The socket is the user's alone.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Asked first: Windows lets a second server listen under a pipe name already in use.
    if (answers(serverName))
        return;
    if (!server->listen(serverName) && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Taken by a copy that started meanwhile, or left by one that ended without removing it:
        // only nobody listening at all makes it ours.
        if (!answers(serverName) && QLocalServer::removeServer(serverName))
            server->listen(serverName);
    }
    connect(server, &QLocalServer::newConnection, this, [this] { m_listener->accept(this); });
}

HandOffServer::~HandOffServer() = default;

bool HandOffServer::isListening() const {
    return m_listener->server->isListening();
}

void HandOffServer::Listener::accept(HandOffServer* owner) {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start that never finishes its lines is let go.
        QTimer::singleShot(kRequestWaitMs, socket, [socket] { socket->abort(); });
        auto recording = std::make_shared<std::optional<QString>>();
        QObject::connect(socket, &QLocalSocket::readyRead, owner, [owner, socket, recording] {
            while (socket->canReadLine()) {
                QByteArray line = socket->readLine(kLongestRequest);
                if (!*recording) {
                    line.chop(1);
                    *recording = handOffRecording(line);
                    if (!*recording) {
                        socket->abort();
                        return;
                    }
                    socket->write(handOffReady());
                    socket->flush();
                } else {
                    const QString taken = **recording;
                    socket->abort();
                    if (line == handOffGo() && owner->m_taken)
                        owner->m_taken(taken);
                    return;
                }
            }
            if (socket->bytesAvailable() > kLongestRequest)
                socket->abort();
        });
    }
}
