#pragma once

#include <QSlider>

#include <vector>

// The seek bar of the transport bar. Its value is the position in milliseconds, its maximum the
// recording's length. Once peaks are known it draws the recording's loudness envelope, the played
// part in another colour and the position as a line, and a click or a drag seeks to the point
// under the mouse; until then, and without peaks, it is the plain slider.
class WaveformSeekBar : public QSlider {
    Q_OBJECT

public:
    explicit WaveformSeekBar(QWidget* parent = nullptr);

    // The envelope so far (kPeaksPerSecond a second); the bar keeps a pointer to it, not a copy.
    // nullptr or an empty envelope: the plain slider.
    void setPeaks(const std::vector<quint8>* peaks);
    // The envelope given to setPeaks() grew.
    void peaksChanged();
    bool showsWaveform() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void seekToPixel(int x);

    const std::vector<quint8>* m_peaks = nullptr;
    std::vector<int> m_columns; // the envelope reduced to the bar's width, kept between paints
    int m_columnsForPeaks = -1;
    int m_columnsForWidth = -1;
    int m_columnsForLength = -1;
};
