#pragma once

#include "pedal/pedal_devices.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// A supported pedal plugged in: its device node (/dev/hidrawN) and what it is.
struct PedalDevice {
    QString node;
    PedalModel model;
};

// Finds the supported pedals plugged in now.
using FindPedals = std::function<QList<PedalDevice>()>;

// Reads one foot pedal: finds it at start and when one is plugged in, reads its input reports
// as they come (the reading waits on the device, never polls it) and says which pedals are down.
// A device that floods reports is read a bounded number at a time, and only its latest state is
// told. Losing the device says so; plugging one in again resumes. The pedal is read beside the
// keyboard, so it works whatever has the focus and never types.
class PedalWatcher : public QObject {
    Q_OBJECT

public:
    // find: empty for the system's HID devices, found through udev, which also tells of devices
    // plugged in and out; with another finder, rescan() is the hot-plug.
    explicit PedalWatcher(FindPedals find = {}, QObject* parent = nullptr);
    ~PedalWatcher() override;

    // The pedal being read; empty when none.
    QString pedalName() const;
    // Looks for a pedal when none is being read.
    void rescan();
    // From now on pedals are found by find alone, and rescan() is the hot-plug (stand-in devices).
    void setFinder(FindPedals find);

signals:
    // The pedals down now, one bit each: bit 0 left, 1 middle, 2 right.
    void pedalsChanged(quint8 down);
    void connected(const QString& name);
    // The pedal was unplugged (or can no longer be read).
    void disconnected();

private:
    // Each platform's source of reports (pedal_watcher_linux.cpp: hidraw and udev;
    // pedal_watcher_win.cpp: hid.dll and SetupAPI).
    struct Source;
    // The system's own pedals: how they are found, and the news of devices plugged in and out.
    void watchHotPlug();
    // The system's pedals are looked for no more (another finder took their place).
    void forgetSystem();
    // Starts reading the device: its reports go to takeReports(), its loss to lose().
    bool open(const PedalDevice& device);
    // Stops reading the device being read, and closes it.
    void closeDevice();
    // hidraw's reading (Linux).
    void readReports();
    // The node no longer names the device being read (unplugged, or another one since).
    bool deviceGone() const;
    void restAfterEmptyRead();

    // Both platforms' (pedal_watcher.cpp).
    // The reports read at one wake-up of the device being read, oldest first, as hidraw gives
    // them: the latest state of the pedals is told when it changed.
    void takeReports(const QList<QByteArray>& reports);
    // The device being read is gone: the pedals are up, and another is looked for.
    void lose();
    // Where the system tells nothing of devices plugged in, a pedal is looked for every few
    // seconds.
    void scanEveryFewSeconds();

    FindPedals m_find;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_reports;
    PedalModel m_model{};
    QString m_node;
    QString m_name;
    quint8 m_down = 0;
    std::unique_ptr<Source> m_source;
    QTimer* m_fallbackScan = nullptr;
};
