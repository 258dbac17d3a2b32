#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThread;

// Reads a recording's loudness envelope (waveform_peaks.h) on a thread of its own at the lowest
// priority, so that playback and typing go first. The peaks arrive on the user-interface thread
// in pieces while the scan runs; starting another scan cancels the running one at once, without
// waiting for its thread: none of its peaks arrive afterwards.
class WaveformScan : public QObject {
    Q_OBJECT

public:
    explicit WaveformScan(QObject* parent = nullptr);
    ~WaveformScan() override;

    // Scans the recording at path; the peaks known so far are cleared.
    void start(const QString& path);
    void cancel();

    const std::vector<quint8>& peaks() const { return m_peaks; }
    QString path() const { return m_path; }
    // The length of the sound in seconds, once the scan has read it to the end of the file;
    // nothing before, or when it stopped short (a read error, a sound it cannot convert, the
    // peaks of kMostPeaks).
    std::optional<double> length() const { return m_length; }

signals:
    // More peaks arrived.
    void peaksAdded();
    // The scan ended; readable is false when the recording's sound could not be read.
    void finished(bool readable);

private:
    struct Run;
    void deliver(const std::shared_ptr<Run>& run, std::vector<quint8> piece);
    void end(const std::shared_ptr<Run>& run, bool readable, std::optional<double> seconds);

    std::shared_ptr<Run> m_run;
    QThread* m_thread = nullptr;
    QList<QPointer<QThread>> m_stopping; // cancelled, not yet ended
    std::vector<quint8> m_peaks;
    QString m_path;
    std::optional<double> m_length;
};
