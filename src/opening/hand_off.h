#pragma once

#include "opening/opening_rules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The place of this user's and session's hand-off, from the environment (Linux) or the system
// (Windows).
HandOffPlace currentHandOffPlace();

// Hands the recording to the copy listening under serverName and waits at most waitMs for it to
// take it. Blocks: the window is not up yet.
HandOffAnswer handOver(const QString& serverName, const QString& recording, int waitMs = 1000);

// Takes the recordings that later starts hand over, for as long as it lives. Holds the name only
// when no other copy answers to it: a name left by a copy that crashed is taken over, a living
// copy's (even a hung one's) is left alone. The recordings are told on the thread that made it.
class HandOffServer : public QObject {
    Q_OBJECT

public:
    // taken is told each recording handed over, after the start that sent it was answered.
    HandOffServer(const QString& serverName, std::function<void(const QString&)> taken,
                  QObject* parent = nullptr);
    ~HandOffServer() override;

    bool isListening() const;

private:
    // A local socket's server (Qt), or a named pipe's on a thread of its own (Windows).
    struct Listener;
    std::unique_ptr<Listener> m_listener;
    std::function<void(const QString&)> m_taken;
};
