// The pedal watcher's part that both platforms share: looking for a pedal, making sense of its
// reports and losing it. Where the reports come from is each platform's own:
// pedal_watcher_linux.cpp (hidraw and udev), pedal_watcher_win.cpp (hid.dll and SetupAPI).
#include "pedal/pedal_watcher.h"

#include <QTimer>

#include <optional>

namespace {

// Without the system's news of devices plugged in, a pedal is looked for this often while none
// is read.
constexpr int kFallbackScanMs = 3000;

} // namespace

void PedalWatcher::setFinder(FindPedals find) {
    if (m_fd >= 0)
        lose();
    forgetSystem();
    delete m_fallbackScan;
    m_fallbackScan = nullptr;
    m_find = std::move(find);
    rescan();
}

QString PedalWatcher::pedalName() const {
    return m_name;
}

void PedalWatcher::rescan() {
    if (m_fd >= 0 || !m_find)
        return;
    for (const PedalDevice& device : m_find())
        if (open(device))
            return;
}

void PedalWatcher::scanEveryFewSeconds() {
    m_fallbackScan = new QTimer(this);
    m_fallbackScan->setInterval(kFallbackScanMs);
    connect(m_fallbackScan, &QTimer::timeout, this, [this] { rescan(); });
    m_fallbackScan->start();
}

void PedalWatcher::takeReports(const QList<QByteArray>& reports) {
    // Only a device still being read counts, and only the latest state: the pedals as they are
    // now, not every change a flooding device went through.
    if (m_fd < 0)
        return;
    std::optional<quint8> latest;
    for (const QByteArray& report : reports)
        if (const auto down = pedalsDown(m_model.family, report))
            latest = *down;
    if (latest && *latest != m_down) {
        m_down = *latest;
        emit pedalsChanged(m_down);
    }
}

void PedalWatcher::lose() {
    if (m_fd < 0)
        return;
    closeDevice();
    m_fd = -1;
    m_name.clear();
    m_node.clear();
    // A pedal held down while it went is up now: held playback pauses.
    if (m_down != 0) {
        m_down = 0;
        emit pedalsChanged(0);
    }
    emit disconnected();
    rescan();
}
