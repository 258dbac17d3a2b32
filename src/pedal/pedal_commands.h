#pragma once

#include "pedal/pedal_actions.h"
#include "pedal/pedal_settings_dialog.h"

#include <QObject>
#include <QTimer>

#include <functional>

class PedalWatcher;
class QAction;
class QWidget;

// What the pedals make the program do. The window hands in its own commands.
struct PedalHooks {
    std::function<ListeningSettings()> settings; // read afresh at each press
    std::function<void()> resume;                // play, going back by the automatic rewind from a pause
    std::function<void()> pause;
    std::function<void()> toggle;          // as the toggle key
    std::function<void()> stepBack;        // as F9
    std::function<void()> stepForward;     // as F12
    std::function<void(double)> stepSpeed; // as Ctrl+Up / Ctrl+Down
};

// Turns pedals pressed and released into commands: hold to play plays while its pedal is down,
// the steps repeat every 0.3 s while theirs is held, the rest act once per press.
class PedalCommands : public QObject {
    Q_OBJECT

public:
    explicit PedalCommands(PedalHooks hooks, QObject* parent = nullptr);
    // The watcher's pedals drive the commands; `standingNote` says in the strip while they are unplugged.
    void watch(PedalWatcher* watcher, std::function<void(const QString&)> standingNote);
    // Its menu item opens the pedals' settings over the owner; `save` writes what was chosen.
    void attachSettingsItem(QAction* item, QWidget* owner, PedalSettingsDialog::Save save);

    // The pedals down now (bit 0 left, 1 middle, 2 right). Failures of the commands escape to
    // the caller; a failing step stops repeating.
    void pedalsChanged(quint8 down);

    static constexpr int kRepeatMs = 300;

private:
    void press(PedalAction action);
    void release(PedalAction action);
    void repeatStep();

    PedalHooks m_hooks;
    PedalWatcher* m_watcher = nullptr;
    quint8 m_down = 0;
    // What each pedal was set to when it went down, so that its release undoes just that.
    std::array<PedalAction, kPedalCount> m_pressed{PedalAction::None, PedalAction::None, PedalAction::None};
    QTimer m_repeat;
    PedalAction m_repeating = PedalAction::None;
};
