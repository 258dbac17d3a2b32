#include "notices/command_key_dialog.h"

#include <QKeyEvent>

CommandKeyDialog::CommandKeyDialog(IsCommandKey isCommandKey, IsOwnKey isOwnKey, QWidget* parent)
    : QDialog(parent)
    , m_isCommandKey(std::move(isCommandKey))
    , m_isOwnKey(isOwnKey) {
    setModal(false);
}

void CommandKeyDialog::forwardCommandKeys() {
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

bool CommandKeyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_isCommandKey) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!m_isOwnKey(key->key()) && m_isCommandKey(*key)) {
            emit keyPressed(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
