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
    emit keyPressed(event);
}
