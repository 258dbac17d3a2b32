#include "video/video_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

VideoWindow::VideoWindow(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("VideoWindow"));
    setWindowTitle(QStringLiteral("视频画面"));
    // Shown beside the text without taking the keys from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void VideoWindow::hold(QWidget* pane) {
    layout()->addWidget(pane);
}

void VideoWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

void VideoWindow::keyPressEvent(QKeyEvent* event) {
    // A modifier alone is left here: it may be the start of a window system's own shortcut
    // (Alt+F4 closes this window).
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        QWidget::keyPressEvent(event);
        return;
    default:
        emit keyPressed(event);
    }
}
