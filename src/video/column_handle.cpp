/*
 * A five-pixel bar drawn as a splitter, which turns a left-button drag into dragged() distances
 * and the release into released(). The distances are measured in global coordinates from the
 * press, so the bar moving along with the column does not change them.
 */
#include "video/column_handle.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

ColumnHandle::ColumnHandle(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ColumnHandle"));
    setFixedWidth(5);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColumnHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressedAt = qRound(event->globalPosition().x());
}

void ColumnHandle::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed)
        emit dragged(qRound(event->globalPosition().x()) - m_pressedAt);
}

void ColumnHandle::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one with no left press before it, ends no drag.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    emit released();
}

void ColumnHandle::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    painter.drawControl(QStyle::CE_Splitter, option);
}
