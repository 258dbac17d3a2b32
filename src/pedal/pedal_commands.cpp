#include "pedal/pedal_commands.h"

#include "notices/notices.h"
#include "pedal/pedal_watcher.h"

PedalCommands::PedalCommands(PedalHooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks)) {
    m_repeat.setInterval(kRepeatMs);
    connect(&m_repeat, &QTimer::timeout, this, guarded([this] { repeatStep(); }));
}

void PedalCommands::pedalsChanged(quint8 down) {
    const quint8 before = m_down;
    m_down = down;
    // Releases first: a pedal let go and another pressed in one report leave the new one acting.
    for (int pedal = 0; pedal < kPedalCount; ++pedal) {
        const quint8 bit = quint8(1u << pedal);
        if ((before & bit) && !(down & bit)) {
            const PedalAction action = m_pressed[pedal];
            m_pressed[pedal] = PedalAction::None;
            release(action);
        }
    }
    ListeningSettings settings;
    bool read = false;
    for (int pedal = 0; pedal < kPedalCount; ++pedal) {
        const quint8 bit = quint8(1u << pedal);
        if (!(before & bit) && (down & bit)) {
            if (!read) {
                settings = m_hooks.settings ? m_hooks.settings() : ListeningSettings{};
                read = true;
            }
            m_pressed[pedal] = settings.pedals[pedal];
            press(settings.pedals[pedal]);
        }
    }
}

void PedalCommands::press(PedalAction action) {
    switch (action) {
    case PedalAction::HoldToPlay:
        m_hooks.resume();
        return;
    case PedalAction::PlayPause:
        m_hooks.toggle();
        return;
    case PedalAction::StepBack:
    case PedalAction::StepForward:
        m_repeating = action;
        m_repeat.start();
        repeatStep();
        return;
    case PedalAction::SpeedUp:
        m_hooks.stepSpeed(+0.1);
        return;
    case PedalAction::SpeedDown:
        m_hooks.stepSpeed(-0.1);
        return;
    case PedalAction::None:
        return;
    }
}

void PedalCommands::release(PedalAction action) {
    if (action == PedalAction::HoldToPlay)
        m_hooks.pause();
    if (action == m_repeating) {
        m_repeat.stop();
        m_repeating = PedalAction::None;
    }
}

void PedalCommands::repeatStep() {
    try {
        if (m_repeating == PedalAction::StepBack)
            m_hooks.stepBack();
        else if (m_repeating == PedalAction::StepForward)
            m_hooks.stepForward();
    } catch (...) {
        m_repeat.stop();
        m_repeating = PedalAction::None;
        throw;
    }
}

void PedalCommands::watch(PedalWatcher* watcher, std::function<void(const QString&)> standingNote) {
    m_watcher = watcher;
    connect(watcher, &PedalWatcher::pedalsChanged, this,
            [this](quint8 down) { runGuarded([this, down] { pedalsChanged(down); }); });
    connect(watcher, &PedalWatcher::disconnected, this,
            [standingNote] { standingNote(QStringLiteral("脚踏板已断开")); });
    connect(watcher, &PedalWatcher::connected, this, [standingNote] { standingNote({}); });
}

void PedalCommands::attachSettingsItem(QAction* item, QWidget* owner, PedalSettingsDialog::Save save) {
    onChosen(item, [this, owner, save] {
        PedalSettingsDialog dialog(m_hooks.settings(), m_watcher ? m_watcher->pedalName() : QString(), save,
                                   owner);
        dialog.exec();
    });
}
