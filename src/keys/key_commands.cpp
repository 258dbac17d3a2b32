/*
 * Ties the key settings to the window's buttons and to a desktop-wide key grabber. load reads the
 * table and the global keys through the KeyControls callbacks, names each key in four button
 * captions and two hints, and passes the global keys to applyGlobal, which grabs or releases them
 * and records a status. A press reported by the grabber is looked up in the current global keys
 * and run through runGlobal. The dialog's save writes through write and then calls load again, so
 * captions, hints and grabs follow a save at once.
 */
#include "keys/key_commands.h"

#include "keys/keys_dialog.h"
#include "notices/notices.h"

#include <QAbstractButton>
#include <QKeyEvent>

KeyCommands::KeyCommands(KeyControls controls, std::unique_ptr<GlobalKeyGrabber> grabber, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_timeMarkHint(m_controls.timeMark->toolTip())
    , m_stepBackHint(m_controls.stepBack->toolTip())
    , m_grabber(std::move(grabber)) {
    connect(m_grabber.get(), &GlobalKeyGrabber::pressed, this,
            [this](int key, Qt::KeyboardModifiers modifiers) {
                if (const auto command = globalCommandAt(m_global, KeyChord{key, modifiers}))
                    m_controls.runGlobal(*command);
            });
}

KeyCommands::~KeyCommands() {
    // At exit the keys go back to the desktop.
    m_grabber->release();
}

QStringList KeyCommands::load() {
    const KeyTableRead table = m_controls.readTable();
    const GlobalKeysRead global = m_controls.readGlobal();
    m_table = table.table;
    m_controls.timeMark->setText(captionWithKey(QStringLiteral("标时间"), m_table.keyOf(Shortcut::TimeMark)));
    m_controls.stepBack->setText(captionWithKey(QStringLiteral("返回听"), m_table.keyOf(Shortcut::StepBack)));
    m_controls.stepForward->setText(
        captionWithKey(QStringLiteral("前进"), m_table.keyOf(Shortcut::StepForward)));
    m_controls.save->setText(captionWithKey(QStringLiteral("保存"), m_table.keyOf(Shortcut::Save)));
    m_controls.timeMark->setToolTip(
        hintWithKey(m_timeMarkHint, defaultKey(Shortcut::TimeMark), m_table.keyOf(Shortcut::TimeMark)));
    m_controls.stepBack->setToolTip(
        hintWithKey(m_stepBackHint, defaultKey(Shortcut::StepBack), m_table.keyOf(Shortcut::StepBack)));
    applyGlobal(global.keys);
    // Problems of the table come first, then those of the global keys.
    return table.problems + global.problems;
}

void KeyCommands::applyGlobal(const GlobalKeys& keys) {
    m_global = keys;
    m_globalStatus.clear();
    // Without support nothing is grabbed, keys held before are still released, and the status says
    // the desktop cannot take keys.
    if (!m_grabber->supported()) {
        m_grabber->release();
        m_globalStatus = globalKeysUnsupportedText();
        return;
    }
    if (!keys.enabled) {
        m_grabber->release();
        return;
    }
    const QList<KeyChord> wanted(keys.keys.begin(), keys.keys.end());
    QStringList taken;
    // Each chord that grab hands back becomes one line of the status, so the status is empty when
    // grab hands back none; it also stays empty when the keys are disabled.
    for (const KeyChord& chord : m_grabber->grab(wanted))
        taken << globalKeyTakenText(chord);
    m_globalStatus = taken.join(QLatin1Char('\n'));
}

TableDecision KeyCommands::decide(const QKeyEvent& event, ToggleKey toggleKey) const {
    return decideTableKey(m_table, event.key(), event.modifiers(), toggleKey);
}

void KeyCommands::showDialog(QWidget* parent) {
    KeysDialog dialog(
        m_table, m_global, m_globalStatus,
        [this](const KeyTable& table, const GlobalKeys& global) {
            // Writes both, reloads so the window and the grabs follow, and hands back the fresh
            // status for the dialog to compare with the one it shows.
            m_controls.write(table, global);
            load();
            return m_globalStatus;
        },
        parent);
    dialog.exec();
}

void KeyCommands::attachMenuItem(QAction* item, QWidget* owner) {
    onChosen(item, [this, owner] { showDialog(owner); });
}
