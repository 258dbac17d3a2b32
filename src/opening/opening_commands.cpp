#include "opening/opening_commands.h"

#include "notices/notices.h"
#include "opening/hand_off.h"
#include "opening/opening_rules.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// While a box of the window waits for an answer, a recording that came in waits this long before
// it looks again.
constexpr int kBoxWaitMs = 200;

// The local files that a drag brings; none for text, links or files of other machines.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

OpeningCommands::OpeningCommands(OpeningControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {
    for (QWidget* place : m_controls.dropPlaces) {
        place->setAcceptDrops(true);
        place->installEventFilter(this);
    }
}

OpeningCommands::~OpeningCommands() = default;

void OpeningCommands::openAtStart(const QString& recording) {
    if (!recording.isEmpty())
        openWhenFree(recording);
}

void OpeningCommands::takeHandOffs(const QString& serverName) {
    delete m_server;
    m_server = new HandOffServer(
        serverName, [this](const QString& recording) { openHandedOver(recording); }, this);
}

bool OpeningCommands::takesHandOffs() const {
    return m_server && m_server->isListening();
}

void OpeningCommands::openHandedOver(const QString& recording) {
    QWidget* window = m_controls.window;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    openWhenFree(recording);
}

void OpeningCommands::openWhenFree(const QString& recording, std::function<void(bool)> then) {
    // Never inside the event that brought it (a drop waits for its handler, and so does the
    // program it came from), nor over a box that waits for the typist's answer.
    QTimer::singleShot(0, this, [this, recording, then = std::move(then)] {
        if (QApplication::activeModalWidget()) {
            QTimer::singleShot(kBoxWaitMs, this, [this, recording, then] { openWhenFree(recording, then); });
            return;
        }
        runGuarded([&] {
            const bool opened = m_controls.open(recording);
            if (then)
                then(opened);
        });
    });
}

void OpeningCommands::dropped(const QStringList& localPaths) {
    const DroppedFiles files = droppedRecording(localPaths);
    const QString note = droppedNote(files, PathRules::platform());
    if (files.recording.isEmpty()) {
        m_controls.note(note);
        return;
    }
    // Told once it is open: the opening clears the notes of the recording before.
    openWhenFree(files.recording, [this, note](bool opened) {
        if (opened)
            m_controls.note(note);
    });
}

bool OpeningCommands::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        dropped(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
