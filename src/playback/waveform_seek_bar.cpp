#include "playback/waveform_seek_bar.h"

#include "playback/waveform_peaks.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBackground(0x20, 0x20, 0x20);
const QColor kPlayed(0x3d, 0xae, 0xe9);
const QColor kAhead(0x8c, 0x8c, 0x8c);
const QColor kUnknown(0x50, 0x50, 0x50);
const QColor kPosition(0xff, 0xd0, 0x40);

} // namespace

WaveformSeekBar::WaveformSeekBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent) {
    setAccessibleName(QStringLiteral("波形"));
}

void WaveformSeekBar::setPeaks(const std::vector<quint8>* peaks) {
    m_peaks = peaks;
    m_columnsForPeaks = -1;
    update();
}

void WaveformSeekBar::peaksChanged() {
    update();
}

bool WaveformSeekBar::showsWaveform() const {
    return m_peaks && !m_peaks->empty() && maximum() > 0;
}

void WaveformSeekBar::paintEvent(QPaintEvent* event) {
    if (!showsWaveform()) {
        QSlider::paintEvent(event);
        return;
    }
    const double length = maximum() / 1000.0;
    const int width = this->width();
    if (m_columnsForPeaks != int(m_peaks->size()) || m_columnsForWidth != width ||
        m_columnsForLength != maximum()) {
        m_columns = columnPeaks(*m_peaks, length, width);
        m_columnsForPeaks = int(m_peaks->size());
        m_columnsForWidth = width;
        m_columnsForLength = maximum();
    }
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const int middle = height() / 2;
    const int reach = std::max(1, height() / 2 - 1);
    const int position = pixelOfPosition(value() / 1000.0, length, width);
    for (int x = 0; x < width; ++x) {
        const int peak = m_columns[size_t(x)];
        if (peak < 0) {
            painter.setPen(kUnknown);
            painter.drawPoint(x, middle);
            continue;
        }
        const int half = std::max(0, peak * reach / 255);
        painter.setPen(x <= position ? kPlayed : kAhead);
        painter.drawLine(x, middle - half, x, middle + half);
    }
    painter.setPen(kPosition);
    painter.drawLine(position, 0, position, height() - 1);
}

void WaveformSeekBar::seekToPixel(int x) {
    setValue(int(std::lround(positionOfPixel(x, maximum() / 1000.0, width()) * 1000)));
}

void WaveformSeekBar::mousePressEvent(QMouseEvent* event) {
    if (!showsWaveform() || !isEnabled() || event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Held down while the button is: the strip does not move the bar meanwhile, and seeks when
    // it is released (sliderReleased), as with the plain slider.
    setSliderDown(true);
    seekToPixel(event->position().toPoint().x());
    event->accept();
}

void WaveformSeekBar::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown() || !showsWaveform()) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    seekToPixel(event->position().toPoint().x());
    event->accept();
}

void WaveformSeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!isSliderDown() || !showsWaveform() || event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    seekToPixel(event->position().toPoint().x());
    setSliderDown(false);
    event->accept();
}
