#include "playback/elided_label.h"

#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// The whole pixels a text takes: Qt elides a text whose width in fractions of a pixel exceeds
// the room, so the width rounded down would cut every name short that asks for just its width.
int widthOf(const QFont& font, const QString& text) {
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode) {
    // A file may be named "<b>…": it is shown as named.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for an ellipsis and a few characters; the rest of the line decides the window's width.
    const QMargins margins = contentsMargins();
    return {std::min(widthOf(font(), m_fullText), widthOf(font(), QStringLiteral("中…中"))) + margins.left() +
                margins.right(),
            QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {widthOf(font(), m_fullText) + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(m_fullText, m_mode, contentsRect().width());
    // Set only when it changes: a label's new text asks its layout again.
    if (shown != text())
        setText(shown);
    setToolTip(m_fullText);
}
