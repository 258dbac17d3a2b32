#include "listening/listening_commands.h"

#include "listening/listening_aids_window.h"
#include "notices/notices.h"
#include "playback/media_player.h"

#include <QKeyEvent>

ListeningCommands::ListeningCommands(ListeningControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {}

ListeningCommands::~ListeningCommands() {
    delete m_window;
}

ListeningAidsWindow* ListeningCommands::window() const {
    return m_window;
}

void ListeningCommands::applyStored() {
    // A player starts with the tempo filter alone, which is every aid off: nothing to change then.
    if (const ListeningAids stored = m_controls.read(); stored != m_current)
        apply(stored);
}

void ListeningCommands::openWindow() {
    if (!m_window) {
        m_window = new ListeningAidsWindow(m_controls.isCommandKey, m_controls.owner);
        connect(m_window, &ListeningAidsWindow::aidsChosen, this,
                [this](const ListeningAids& aids) { runGuarded([this, aids] { choose(aids); }); });
        connect(m_window, &ListeningAidsWindow::keyPressed, this, [this](QKeyEvent* event) {
            if (m_controls.forwardKey)
                m_controls.forwardKey(event);
        });
        // Afterwards it stays where the typist puts it.
        m_window->adjustSize();
        if (m_controls.placeFirst)
            m_controls.placeFirst(m_window);
    }
    m_window->showAids(m_current);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ListeningCommands::choose(const ListeningAids& aids) {
    // Heard first: a settings file that cannot be written is reported, and the choice still
    // holds for this run.
    apply(aids);
    m_controls.save(aids);
}

void ListeningCommands::apply(const ListeningAids& aids) {
    m_controls.player->setAudioFilters(audioFilterChain(aids));
    m_current = aids;
    emit applied(aids);
}

void ListeningCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { openWindow(); });
}
