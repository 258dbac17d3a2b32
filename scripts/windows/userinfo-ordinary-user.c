/* A stand-in for NSIS's UserInfo plug-in that answers "User" to GetAccountType: Wine's user is
 * always an administrator, so the installer's choices for an ordinary user (an office machine's
 * typist) are tried with this answer in a build of the installer made only for the test.
 * x86_64-w64-mingw32-gcc -shared -o UserInfo.dll userinfo-ordinary-user.c */
#include <windows.h>

/* An entry of NSIS's stack, as its plug-in API lays it out. */
typedef struct StackEntry {
    struct StackEntry* next;
    WCHAR text[1];
} StackEntry;

__declspec(dllexport) void GetAccountType(HWND parent, int textSize, WCHAR* variables, StackEntry** top,
                                          void* extra) {
    (void)parent;
    (void)variables;
    (void)extra;
    StackEntry* entry = (StackEntry*)GlobalAlloc(GPTR, sizeof(StackEntry) + textSize * sizeof(WCHAR));
    if (!entry)
        return;
    lstrcpynW(entry->text, L"User", textSize);
    entry->next = *top;
    *top = entry;
}
