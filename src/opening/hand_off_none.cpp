// Where Qt is built without its network module (the Windows sysroot, so far), no copy takes
// another start's recording: every start opens a window of its own.
#include "opening/hand_off.h"

HandOffAnswer handOver(const QString&, const QString&, int) {
    return HandOffAnswer::NoServer;
}

HandOffServer::HandOffServer(const QString&, std::function<void(const QString&)> taken, QObject* parent)
    : QObject(parent)
    , m_server(nullptr)
    , m_taken(std::move(taken)) {}

HandOffServer::~HandOffServer() = default;

bool HandOffServer::isListening() const {
    return false;
}

void HandOffServer::accept() {}
