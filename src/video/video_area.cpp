/*
 * A black widget whose empty layout prepare() fills once, with one of three things. A VideoPane
 * goes in where there is an output and the drawing needs no OpenGL or a probe context can be made.
 * A notice label goes in where OpenGL is needed but missing. A null output leaves it empty.
 * Double-clicks on the area or the pane come out as doubleClicked().
 */
#include "video/video_area.h"

#include "video/video_pane.h"

#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QVBoxLayout>

namespace {

bool openGLAvailable() {
    // The probe context is made at most once per process; every later area reuses its answer.
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

} // namespace

VideoArea::VideoArea(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("VideoArea"));
    setAccessibleName(QStringLiteral("视频画面"));
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(16, 9);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void VideoArea::prepare(VideoOutput* output, PictureDrawing drawing) {
    if (m_prepared)
        return;
    m_prepared = true;
    // Where the player draws, OpenGL is never loaded, not even to ask whether it is there.
    if (output && (drawing != PictureDrawing::OpenGL || openGLAvailable())) {
        m_pane = new VideoPane(output, drawing, this);
        connect(m_pane, &VideoPane::doubleClicked, this, &VideoArea::doubleClicked);
        layout()->addWidget(m_pane);
    } else if (output) {
        m_missing = new QLabel(QStringLiteral("无法显示视频画面：系统未提供 OpenGL。"), this);
        m_missing->setWordWrap(true);
        m_missing->setAlignment(Qt::AlignCenter);
        layout()->addWidget(m_missing);
    }
}

bool VideoArea::event(QEvent* event) {
    // The pane is told before the area changes parent, while it still sits in its old window.
    if (event->type() == QEvent::ParentAboutToChange && m_pane)
        m_pane->leavingWindow();
    return QWidget::event(event);
}

void VideoArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
