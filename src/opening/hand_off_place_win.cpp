#include "opening/hand_off.h"

#include <windows.h>

HandOffPlace currentHandOffPlace() {
    HandOffPlace place;
    place.windows = true;
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session))
        place.sessionId = session;
    wchar_t name[257];
    DWORD size = 257;
    if (GetUserNameW(name, &size) && size > 0)
        place.userName = QString::fromWCharArray(name, int(size - 1));
    return place;
}
