#pragma once

#include "opening/opening_rules.h"

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// The place of this user's and session's hand-off, from the environment (Linux) or the system
// (Windows).
HandOffPlace currentHandOffPlace();

// Hands the recording to the copy listening under serverName and waits at most waitMs for it to
// take it. Blocks: the window is not up yet.
HandOffAnswer handOver(const QString& serverName, const QString& recording, int waitMs = 1000);

// Takes the recordings that later starts hand over, for as long as it lives. Holds the name only
// when no other copy answers to it: a name left by a copy that crashed is taken over, a living
// copy's (even a hung one's) is left alone.
class HandOffServer : public QObject {
    Q_OBJECT

public:
    // taken is told each recording handed over, after the start that sent it was answered.
    HandOffServer(const QString& serverName, std::function<void(const QString&)> taken,
                  QObject* parent = nullptr);
    ~HandOffServer() override;

    bool isListening() const;

private:
    void accept();

    QLocalServer* m_server;
    std::function<void(const QString&)> m_taken;
};
