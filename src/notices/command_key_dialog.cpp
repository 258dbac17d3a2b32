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

bool CommandKeyDialog::goesToText(const QKeyEvent& key) const {
    if (m_isOwnKey(key.key()))
        return false;
    // Undo and redo as the text area knows them, so that they do there what they do in the text.
    if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
        return true;
    return m_isCommandKey && m_isCommandKey(key);
}

bool CommandKeyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (goesToText(*key)) {
            emit keyPressed(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CommandKeyDialog::isKeyOfEveryWindow(int key) {
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}
