#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class HandOffServer;
class QWidget;

// What opening a recording from outside the window works with.
struct OpeningControls {
    QWidget* window = nullptr; // brought to the front for a recording handed over
    // Where a recording may be dropped: the text area's viewport, the player strip, the picture.
    QList<QWidget*> dropPlaces;
    // Opens the recording as 加载音视频 does, the question about unsaved text included; true once
    // it is open.
    std::function<bool(const QString&)> open;
    // The strip's note of a drop; empty clears it.
    std::function<void(const QString&)> note;
};

// A recording comes in from outside: named on the command line, handed over by a later start of
// the program, or dropped on the window. A dropped list of files opens its first recording; files
// that are no recording are neither opened nor pasted into the text as their paths. Text dragged
// within the text area is left to it.
class OpeningCommands : public QObject {
    Q_OBJECT

public:
    explicit OpeningCommands(OpeningControls controls, QObject* parent = nullptr);
    ~OpeningCommands() override;

    // The recording named on the command line, opened once the window is up.
    void openAtStart(const QString& recording);
    // From now on takes the recordings of later starts, when no other copy takes them already.
    void takeHandOffs(const QString& serverName);
    bool takesHandOffs() const;
    // A recording that a later start handed over: the window comes to the front and opens it
    // there, once no box of the window waits for an answer.
    void openHandedOver(const QString& recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openWhenFree(const QString& recording, std::function<void(bool opened)> then = {});
    void dropped(const QStringList& localPaths);

    OpeningControls m_controls;
    HandOffServer* m_server = nullptr;
};
