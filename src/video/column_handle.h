#pragma once

#include <QWidget>

// The thin bar between the text area and the column with the picture: dragging it widens or
// narrows the column.
class ColumnHandle : public QWidget {
    Q_OBJECT

public:
    explicit ColumnHandle(QWidget* parent = nullptr);

signals:
    // The pointer has moved that far to the right since the press.
    void dragged(int distance);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pressedAt = 0;
    bool m_pressed = false;
};
