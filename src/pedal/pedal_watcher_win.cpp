// The pedal watcher's source of reports on Windows: HID devices found through SetupAPI and
// hid.dll, each report read by a thread of its own that waits on the device (overlapped
// ReadFile), handed to the watcher on its own thread. A pedal plugged in is looked for every few
// seconds while none is read.
#include "pedal/pedal_watcher.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>

#include <windows.h>

// MinGW's hid.dll header declares no C linkage of its own.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

namespace {

// Larger than any report of the supported pedals, with their report number.
constexpr DWORD kReportBytes = 256;

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE && h != nullptr)
            CloseHandle(h);
    }
};

std::optional<PedalModel> pedalAt(const std::wstring& path) {
    // No access needed to ask a device who it is, not even one the system keeps for itself.
    Handle device{
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)};
    if (device.h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(device.h, &attributes))
        return std::nullopt;
    return supportedPedal(attributes.VendorID, attributes.ProductID);
}

QList<PedalDevice> hidPedals() {
    QList<PedalDevice> found;
    GUID hid{};
    HidD_GetHidGuid(&hid);
    const HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid, i, &entry); ++i) {
        DWORD size = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        std::vector<char> buffer(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr))
            continue;
        const std::wstring path(detail->DevicePath);
        if (const auto model = pedalAt(path))
            found.append({QString::fromStdWString(path), *model});
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

} // namespace

// The device being read and its reader.
struct PedalWatcher::Source {
    Handle device;
    Handle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread reader;

    ~Source() { close(); }

    void close() {
        if (reader.joinable()) {
            SetEvent(stop.h);
            reader.join();
            ResetEvent(stop.h);
        }
        if (device.h != INVALID_HANDLE_VALUE)
            CloseHandle(device.h);
        device.h = INVALID_HANDLE_VALUE;
    }
};

PedalWatcher::PedalWatcher(FindPedals find, QObject* parent)
    : QObject(parent)
    , m_find(std::move(find))
    , m_source(std::make_unique<Source>()) {
    if (!m_find) {
        watchHotPlug();
        // The system's HID devices are listed once the window is up: SetupAPI's listing is work
        // the first window does not need, and a pedal is found a moment later all the same.
        QTimer::singleShot(0, this, [this] { rescan(); });
        return;
    }
    rescan();
}

PedalWatcher::~PedalWatcher() {
    m_source->close();
}

void PedalWatcher::watchHotPlug() {
    m_find = hidPedals;
    scanEveryFewSeconds();
}

void PedalWatcher::forgetSystem() {
    m_source->close();
}

bool PedalWatcher::open(const PedalDevice& device) {
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(device.node.utf16()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false; // kept by another program, or gone again
    m_source->device.h = handle;
    m_fd = 0; // a device is being read
    m_model = device.model;
    m_node = device.node;
    m_name = device.model.name;
    m_down = 0;
    const HANDLE stop = m_source->stop.h;
    const QPointer<PedalWatcher> watcher(this);
    m_source->reader = std::thread([handle, stop, watcher] {
        Handle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        char report[kReportBytes];
        for (;;) {
            OVERLAPPED overlapped{};
            overlapped.hEvent = done.h;
            ResetEvent(done.h);
            DWORD size = 0;
            bool read = ReadFile(handle, report, sizeof report, nullptr, &overlapped);
            if (!read && GetLastError() == ERROR_IO_PENDING) {
                const HANDLE waits[] = {done.h, stop};
                if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                    CancelIoEx(handle, &overlapped);
                    GetOverlappedResult(handle, &overlapped, &size, TRUE);
                    return; // stopped by the watcher
                }
                read = true;
            }
            if (!read || !GetOverlappedResult(handle, &overlapped, &size, TRUE)) {
                // Unplugged, or no longer readable.
                QMetaObject::invokeMethod(
                    watcher, [watcher] { watcher->lose(); }, Qt::QueuedConnection);
                return;
            }
            const QByteArray bytes(report, qsizetype(size));
            QMetaObject::invokeMethod(
                watcher, [watcher, bytes] { watcher->takeReports({reportAsHidraw(bytes).toByteArray()}); },
                Qt::QueuedConnection);
        }
    });
    emit connected(m_name);
    return true;
}

void PedalWatcher::closeDevice() {
    // The reader has stopped by itself, or stops now.
    m_source->close();
}
