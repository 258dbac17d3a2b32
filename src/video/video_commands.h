#pragma once

#include "video/picture_drawing.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class MediaPlayer;
class QKeyEvent;
class ColumnHandle;
class VideoArea;
class VideoWindow;

// What the picture of a video recording works with.
struct VideoControls {
    QWidget* workArea = nullptr; // its row: the text area, then the column beside it
    QWidget* column = nullptr;   // the column: the picture goes above the transcript list
    MediaPlayer* player = nullptr;
    // The section of the settings that remembers the picture's sizes; a write may throw.
    std::function<std::optional<QString>(const QString& key)> readSetting;
    std::function<void(const QString& key, const QString& value)> writeSetting;
    // A key pressed while the picture's own window is active: it belongs to the text area.
    std::function<void(QKeyEvent*)> typeKey;
    // Moves the picture's own window, sized, to its first place, where it hides no text.
    std::function<void(QWidget*)> placeFirst;
};

// Shows the picture of a video recording docked in the column beside the text, or in a window
// of its own. A recording without a picture leaves the column as it always is: the transcript
// list alone, at its fixed width.
class VideoCommands : public QObject {
    Q_OBJECT

public:
    explicit VideoCommands(VideoControls controls, QObject* parent = nullptr);
    ~VideoCommands() override;

    // The picture's place, docked or in its own window.
    VideoArea* area() const { return m_area; }
    // The picture's own window; null until the picture was first detached.
    VideoWindow* pictureWindow() const { return m_window; }
    bool isDetached() const { return m_detached; }
    // How the first picture will be drawn; until told, as the display offers.
    void setPictureDrawing(PictureDrawing drawing) { m_drawing = drawing; }

    // The recording just loaded has a picture of that size, or none (empty).
    void pictureChanged(const QSize& size);
    // A double-click on the picture: into its own window, or back into the column.
    void toggleDetached();
    void detach();
    void dock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preparePicture();
    void arrangeColumn();
    void fitPictureHeight();
    void dragColumn(int distance);
    void write(const QString& key, int value);

    VideoControls m_controls;
    QSize m_picture;
    VideoArea* m_area = nullptr;
    VideoWindow* m_window = nullptr;
    bool m_detached = false;
    std::optional<PictureDrawing> m_drawing;
    bool m_prepared = false;      // the picture's pane is made
    bool m_waitingForBox = false; // it is to be made once no box is open
    bool m_columnWidened = false; // the column has a picture and may be widened
    ColumnHandle* m_handle = nullptr;
    int m_widthAtPress = -1; // the column's width when the handle was taken; -1 when it is not
};
