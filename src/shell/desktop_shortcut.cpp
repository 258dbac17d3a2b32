#include "shell/desktop_shortcut.h"

#include "shell/desktop_entry.h"
#include "transcripts/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace {

const QString kShortcutName = QStringLiteral("Tavrilo软件");

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// The program's icon beside the executable; else the icon name an installed program has.
QString programIcon(const QFileInfo& executable) {
    const QString beside = executable.dir().filePath(QStringLiteral("tavrilo.png"));
    return QFileInfo(beside).isFile() ? beside : QStringLiteral("tavrilo");
}

#ifdef _WIN32

// Releases a COM interface when it goes out of scope.
template <typename T> struct Released {
    T* p = nullptr;
    ~Released() {
        if (p)
            p->Release();
    }
};

void check(HRESULT result, const char* what) {
    if (FAILED(result))
        throw std::runtime_error(what);
}

// The shell link on the desktop, through the wide-character interfaces.
void writeShellLink(const QString& executablePath) {
    const std::wstring target = QDir::toNativeSeparators(executablePath).toStdWString();
    const std::wstring directory =
        QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath() + QLatin1Char('/')).toStdWString();

    Released<IShellLinkW> link;
    check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                           IID_IShellLinkW, reinterpret_cast<void**>(&link.p)),
          "CoCreateInstance(CLSID_ShellLink)");
    Released<IPersistFile> file;
    check(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)), "IPersistFile");
    check(link.p->SetPath(target.c_str()), "SetPath");
    check(link.p->SetWorkingDirectory(directory.c_str()), "SetWorkingDirectory");

    LPITEMIDLIST item = nullptr;
    check(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &item), "SHGetSpecialFolderLocation");
    wchar_t desktop[MAX_PATH + 1] = {};
    const BOOL found = SHGetPathFromIDListW(item, desktop);
    CoTaskMemFree(item);
    if (!found)
        throw std::runtime_error("SHGetPathFromIDListW");

    const std::wstring path = std::wstring(desktop) + L"\\" + kShortcutName.toStdWString() + L".lnk";
    check(file.p->Save(path.c_str(), FALSE), "IPersistFile::Save");
}

#endif

} // namespace

QString writeDesktopLauncher(const QString& executablePath, const QString& desktopFolder) {
    if (desktopFolder.isEmpty() || !QFileInfo(desktopFolder).isDir())
        fail(QStringLiteral("没有桌面文件夹：") + desktopFolder);
    const QFileInfo executable(executablePath);
    const DesktopLauncher launcher{kShortcutName, executable.absoluteFilePath(),
                                   executable.absolutePath() + QLatin1Char('/'), programIcon(executable)};

    const QString path = QDir(desktopFolder).filePath(kShortcutName + QStringLiteral(".desktop"));
    // A link of that name is replaced itself; the file it points to stays untouched.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        fail(QStringLiteral("无法替换 ") + path);
    if (const QString reason = writeWholeFile(path, desktopEntryText(launcher).toUtf8()); !reason.isNull())
        fail(QStringLiteral("无法写入 ") + path + QStringLiteral("：") + reason);
    // Desktops run only launchers that are marked executable.
    const auto permissions = QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                             QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (!QFile::setPermissions(path, permissions))
        fail(QStringLiteral("无法设为可执行：") + path);
    return path;
}

void createDesktopShortcut(const QString& executablePath, const std::function<void(const QString&)>& notice) {
    try {
#ifdef _WIN32
        writeShellLink(executablePath);
#else
        writeDesktopLauncher(executablePath,
                             QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
#endif
    } catch (...) {
        notice(QStringLiteral("创建桌面快捷方式失败！"));
        return;
    }
    notice(QStringLiteral("成功创建软件快捷方式到桌面！"));
}
