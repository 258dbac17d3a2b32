// The pedal watcher's source of reports on Linux: hidraw devices found through udev, which also
// tells of devices plugged in and out; each device read as its reports come (the read waits on
// the device, never polls it).
#include "pedal/pedal_watcher.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <optional>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A device that floods reports is read this many at a wake-up, so that the event loop goes on
// between them: as many as the kernel keeps queued for a HID device.
constexpr int kReportsPerWakeUp = 64;
// After an empty read from a device that is still there, it is left alone this long: a device
// that says "nothing" at every wake-up must not keep the processor busy.
constexpr int kQuietAfterEmptyReadMs = 100;

#ifdef Q_OS_LINUX
QString property(udev_device* device, const char* name) {
    const char* value = device ? udev_device_get_property_value(device, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QList<PedalDevice> hidPedals(udev* context) {
    QList<PedalDevice> found;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (!enumerate)
        return found;
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* raw = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!raw)
            continue;
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(raw, "hid", nullptr);
        const auto id = parseHidId(property(hid, "HID_ID"));
        const char* node = udev_device_get_devnode(raw);
        if (id && node)
            if (const auto model = supportedPedal(id->vendor, id->product))
                found.append({QString::fromUtf8(node), *model});
        udev_device_unref(raw);
    }
    udev_enumerate_unref(enumerate);
    return found;
}
#endif

} // namespace

// udev and its news of devices plugged in and out.
struct PedalWatcher::Source {
#ifdef Q_OS_LINUX
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Source() {
        notifier.reset();
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
#endif
};

PedalWatcher::PedalWatcher(FindPedals find, QObject* parent)
    : QObject(parent)
    , m_find(std::move(find))
    , m_source(std::make_unique<Source>()) {
    if (!m_find)
        watchHotPlug(); // the system's devices, where udev tells of them
    rescan();
}

PedalWatcher::~PedalWatcher() {
    m_reports.reset();
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

void PedalWatcher::watchHotPlug() {
#ifdef Q_OS_LINUX
    m_source->context = udev_new();
    if (!m_source->context)
        return;
    udev* context = m_source->context;
    m_find = [context] { return hidPedals(context); };
    m_source->monitor = udev_monitor_new_from_netlink(context, "udev");
    if (m_source->monitor &&
        udev_monitor_filter_add_match_subsystem_devtype(m_source->monitor, "hidraw", nullptr) >= 0 &&
        udev_monitor_enable_receiving(m_source->monitor) >= 0) {
        m_source->notifier =
            std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_source->monitor), QSocketNotifier::Read);
        connect(m_source->notifier.get(), &QSocketNotifier::activated, this, [this] {
            // Whatever was plugged in or out: a pedal that went is noticed by its own reading.
            if (udev_device* device = udev_monitor_receive_device(m_source->monitor))
                udev_device_unref(device);
            rescan();
        });
        return;
    }
#endif
    if (m_find)
        scanEveryFewSeconds();
}

void PedalWatcher::forgetSystem() {
    m_source = std::make_unique<Source>();
}

bool PedalWatcher::open(const PedalDevice& device) {
#ifdef Q_OS_UNIX
    m_fd = ::open(QFile::encodeName(device.node).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false; // no right to read it (see the udev rule), or gone again
    m_model = device.model;
    m_node = device.node;
    m_name = device.model.name;
    m_down = 0;
    m_reports = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_reports.get(), &QSocketNotifier::activated, this, [this] { readReports(); });
    emit connected(m_name);
    return true;
#else
    Q_UNUSED(device);
    return false;
#endif
}

void PedalWatcher::readReports() {
#ifdef Q_OS_UNIX
    // Each read of a HID device gives one whole report.
    char report[64];
    QList<QByteArray> reports;
    for (int i = 0; i < kReportsPerWakeUp; ++i) {
        const auto size = ::read(m_fd, report, sizeof report);
        if (size > 0) {
            reports.append(QByteArray(report, size));
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            break;
        if (size == 0 && !deviceGone()) {
            restAfterEmptyRead();
            break;
        }
        lose(); // the device is gone: unplugged
        return;
    }
    takeReports(reports);
#endif
}

bool PedalWatcher::deviceGone() const {
#ifdef Q_OS_UNIX
    struct stat opened {};
    struct stat named {};
    if (::fstat(m_fd, &opened) != 0 || ::stat(QFile::encodeName(m_node).constData(), &named) != 0)
        return true;
    // Another device plugged in under the same name is not the one being read.
    return opened.st_dev != named.st_dev || opened.st_ino != named.st_ino || opened.st_rdev != named.st_rdev;
#else
    return true;
#endif
}

void PedalWatcher::restAfterEmptyRead() {
    m_reports->setEnabled(false);
    const QPointer<QSocketNotifier> reports(m_reports.get());
    QTimer::singleShot(kQuietAfterEmptyReadMs, this, [reports] {
        if (reports)
            reports->setEnabled(true);
    });
}

void PedalWatcher::closeDevice() {
    m_reports.reset();
#ifdef Q_OS_UNIX
    ::close(m_fd);
#endif
}
