#include "support/message_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

QString buttonName(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("Ok");
    case QMessageBox::Yes:
        return QStringLiteral("Yes");
    case QMessageBox::No:
        return QStringLiteral("No");
    case QMessageBox::Cancel:
        return QStringLiteral("Cancel");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

MessageBoxWatcher::MessageBoxWatcher(QMessageBox::StandardButton answer)
    : answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::poll);
    m_timer.start(10);
}

void MessageBoxWatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (box != m_current) {
        m_current = box;
        SeenBox seenBox{box->windowTitle(), box->text(), box->icon(), {}};
        for (QAbstractButton* button : box->buttons())
            seenBox.buttons << buttonName(box->standardButton(button));
        seen << seenBox;
    }
    if (onBox && !onBox(box))
        return;
    QAbstractButton* button = box->button(answer);
    if (!button && box->buttons().size() == 1)
        button = box->buttons().first();
    if (button) {
        m_current = nullptr;
        button->click();
    }
}
