#pragma once

#include "listening/listening_aids.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class ListeningAidsWindow;
class MediaPlayer;
class QKeyEvent;
class QWidget;

// What the listening aids work with.
struct ListeningControls {
    MediaPlayer* player = nullptr;
    // The window the aids' window stays over.
    QWidget* owner = nullptr;
    // The stored aids (a wrong value reported by the caller), and storing them (throws on failure).
    std::function<ListeningAids()> read;
    std::function<void(const ListeningAids&)> save;
    // A key pressed in the aids' window that none of its controls took, or a command key.
    std::function<void(QKeyEvent*)> forwardKey;
    // Whether a key runs a command of the main window, from whichever control it is pressed on.
    std::function<bool(const QKeyEvent&)> isCommandKey;
    // Moves the aids' window, sized, to its first place, where it hides no text.
    std::function<void(QWidget*)> placeFirst;
};

// The listening aids: the player's filter chain from the stored choices, at start and at each
// change in the window "听音增强". The player keeps its chain for every recording opened later.
class ListeningCommands : public QObject {
    Q_OBJECT

public:
    explicit ListeningCommands(ListeningControls controls, QObject* parent = nullptr);
    ~ListeningCommands() override;
    // Its menu item (听音增强) opens it.
    void attachMenuItem(QAction* item);

    // The stored aids onto the player.
    void applyStored();
    // Opens the window, or brings it to the front when it is open.
    void openWindow();
    // A change in the window: heard at once, then stored.
    void choose(const ListeningAids& aids);

    // The window once opened; null before.
    ListeningAidsWindow* window() const;

signals:
    // The player has these aids now.
    void applied(const ListeningAids& aids);

private:
    void apply(const ListeningAids& aids);

    ListeningControls m_controls;
    // What the player has now (every aid off while it has its own chain): what the window shows
    // when it opens.
    ListeningAids m_current;
    QPointer<ListeningAidsWindow> m_window;
};
