#include "video/video_commands.h"

#include "notices/notices.h"
#include "playback/media_player.h"
#include "video/column_handle.h"
#include "video/video_area.h"
#include "video/video_layout.h"
#include "video/video_window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

VideoCommands::VideoCommands(VideoControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {
    m_area = new VideoArea(m_controls.column);
    m_area->hide();
    static_cast<QVBoxLayout*>(m_controls.column->layout())->insertWidget(0, m_area);
    m_controls.column->installEventFilter(this);
    m_controls.workArea->installEventFilter(this);
    // The handle goes just before the column; it shows only beside a picture.
    m_handle = new ColumnHandle(m_controls.workArea);
    m_handle->hide();
    auto* row = static_cast<QBoxLayout*>(m_controls.workArea->layout());
    row->insertWidget(row->indexOf(m_controls.column), m_handle);
    connect(m_handle, &ColumnHandle::dragged, this, [this](int distance) { dragColumn(distance); });
    connect(m_handle, &ColumnHandle::released, this, [this] {
        // The width the typist gave the column is remembered once the handle is let go.
        m_widthAtPress = -1;
        write(columnWidthKey(), m_controls.column->width());
    });
    arrangeColumn();
    connect(m_controls.player, &MediaPlayer::pictureChanged, this,
            [this](const QSize& size) { pictureChanged(size); });
    connect(m_area, &VideoArea::doubleClicked, this, guarded([this] { toggleDetached(); }));
}

VideoCommands::~VideoCommands() {
    // The picture lets the player go as it is deleted, while the player is still there.
    delete m_window;
}

void VideoCommands::pictureChanged(const QSize& size) {
    m_picture = size;
    if (!m_picture.isEmpty())
        preparePicture();
    if (m_picture.isEmpty() && m_detached)
        dock();
    arrangeColumn();
}

void VideoCommands::preparePicture() {
    if (m_prepared || m_waitingForBox)
        return;
    // The first pane gives the window a native child window for the picture, which may make
    // the window system take the window down and make it anew: never under an open box (the
    // notice of a loaded recording), which would lose its keys; and afterwards the window and
    // the control that had the keys get them back.
    if (QApplication::activeModalWidget()) {
        m_waitingForBox = true;
        QTimer::singleShot(200, this, [this] {
            m_waitingForBox = false;
            preparePicture();
        });
        return;
    }
    m_prepared = true;
    QWidget* window = m_controls.column->window();
    QPointer<QWidget> focus = QApplication::focusWidget();
    m_area->prepare(m_controls.player->videoOutput(), m_drawing ? *m_drawing : pictureDrawingForDisplay());
    QTimer::singleShot(100, this, [window, focus] {
        window->activateWindow();
        if (focus)
            focus->setFocus();
    });
}

void VideoCommands::toggleDetached() {
    if (m_detached)
        dock();
    else
        detach();
}

void VideoCommands::detach() {
    if (m_detached || m_picture.isEmpty())
        return;
    QWidget* owner = m_controls.column->window();
    const bool first = !m_window;
    if (first) {
        m_window = new VideoWindow(owner);
        connect(m_window, &VideoWindow::closing, this, [this] { dock(); });
        connect(m_window, &VideoWindow::keyPressed, this, [this](QKeyEvent* event) {
            if (m_controls.typeKey)
                m_controls.typeKey(event);
        });
    }
    m_detached = true;
    // In its own window the picture fills it; docked, its height follows the column's width.
    m_area->setMinimumHeight(9);
    m_area->setMaximumHeight(QWIDGETSIZE_MAX);
    m_window->hold(m_area);
    m_area->show();
    const QRect available = (owner->screen() ? owner->screen() : m_window->screen())->availableGeometry();
    const QSize size =
        pictureWindowSize(m_controls.readSetting(windowWidthKey()), m_controls.readSetting(windowHeightKey()),
                          m_picture, available.size());
    m_window->resize(size);
    // Afterwards it stays where the typist puts it.
    if (first && m_controls.placeFirst)
        m_controls.placeFirst(m_window);
    m_window->show();
    arrangeColumn();
}

void VideoCommands::dock() {
    if (!m_detached)
        return;
    m_detached = false;
    write(windowWidthKey(), m_window->width());
    write(windowHeightKey(), m_window->height());
    static_cast<QVBoxLayout*>(m_controls.column->layout())->insertWidget(0, m_area);
    m_window->hide();
    arrangeColumn();
}

void VideoCommands::arrangeColumn() {
    const bool docked = !m_picture.isEmpty() && !m_detached;
    if (!m_detached)
        m_area->setVisible(docked);
    m_handle->setVisible(docked);
    if (docked != m_columnWidened) {
        m_columnWidened = docked;
        // Without a picture the column is the transcript list alone, at its fixed width.
        m_controls.column->setFixedWidth(
            docked ? dockedColumnWidth(m_controls.readSetting(columnWidthKey()), m_controls.workArea->width())
                   : kNarrowestColumn);
    }
    fitPictureHeight();
}

void VideoCommands::dragColumn(int distance) {
    if (!m_columnWidened)
        return;
    if (m_widthAtPress < 0)
        m_widthAtPress = m_controls.column->width();
    // Dragging to the left widens the column.
    const int wanted = m_widthAtPress - distance;
    m_controls.column->setFixedWidth(clampedColumnWidth(wanted, m_controls.workArea->width()));
}

void VideoCommands::fitPictureHeight() {
    if (!m_columnWidened)
        return;
    m_area->setFixedHeight(
        dockedPictureHeight(m_picture, m_controls.column->width(), m_controls.column->height()));
}

void VideoCommands::write(const QString& key, int value) {
    // A size that cannot be remembered is not worth interrupting the typist for.
    try {
        m_controls.writeSetting(key, QString::number(value));
    } catch (const std::exception&) {
    }
}

bool VideoCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_controls.column && event->type() == QEvent::Resize)
        fitPictureHeight();
    // A narrower window narrows a widened column with it, so that the window can still be made
    // as small as ever.
    if (watched == m_controls.workArea && event->type() == QEvent::Resize && m_columnWidened) {
        const int width = m_controls.column->width();
        const int fitting = clampedColumnWidth(width, m_controls.workArea->width());
        if (fitting < width)
            m_controls.column->setFixedWidth(fitting);
    }
    return QObject::eventFilter(watched, event);
}
