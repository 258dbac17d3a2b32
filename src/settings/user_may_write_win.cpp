#include "settings/step_settings.h"

#include <windows.h>

bool userMayWrite(const QString& path) {
    // The system's own answer: opening the file for writing (and closing it untouched) goes
    // through its access list, which Qt's read-only attribute alone does not see: a file under
    // Program Files is closed to an ordinary user that way.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
