// The keys taken with RegisterHotKey; their presses arrive as WM_HOTKEY in the native events.
#ifdef _WIN32

#include "keys/global_key_grabber.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// Maps a Qt key to a Windows virtual-key code. F1–F24 go by offset, so Key_F5 gives VK_F1 + 4.
// Qt's codes for A–Z and 0–9 are the same as the virtual-key codes, so they pass through
// unchanged. Any key not listed gives 0, which grab() refuses.
UINT virtualKeyOf(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    switch (key) {
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    default:
        return 0;
    }
}

// MOD_NOREPEAT is always set, so a held key sends one WM_HOTKEY rather than a stream of repeats.
// Meta is the Windows key.
UINT modifiersOf(Qt::KeyboardModifiers modifiers) {
    UINT flags = MOD_NOREPEAT;
    if (modifiers & Qt::ControlModifier)
        flags |= MOD_CONTROL;
    if (modifiers & Qt::ShiftModifier)
        flags |= MOD_SHIFT;
    if (modifiers & Qt::AltModifier)
        flags |= MOD_ALT;
    if (modifiers & Qt::MetaModifier)
        flags |= MOD_WIN;
    return flags;
}

class WindowsKeyGrabber : public GlobalKeyGrabber, public QAbstractNativeEventFilter {
public:
    WindowsKeyGrabber() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowsKeyGrabber() override {
        release();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool supported() const override { return true; }

    // Each call replaces the whole set, because everything is released first. The id of a chord is
    // its position in m_taken plus one. A refused chord still takes a slot, with an empty chord,
    // so the ids stay distinct and match the list. For example, keys a, b, c with b refused give
    // ids 1, 2, 3 and m_taken a, {}, c.
    QList<KeyChord> grab(const QList<KeyChord>& keys) override {
        release();
        QList<KeyChord> refused;
        for (const KeyChord& chord : keys) {
            const int id = int(m_taken.size()) + 1;
            const UINT key = virtualKeyOf(chord.key);
            if (key != 0 && RegisterHotKey(nullptr, id, modifiersOf(chord.modifiers), key))
                m_taken << chord;
            else
                refused << chord;
            if (m_taken.size() < id)
                m_taken << KeyChord{}; // keeps the ids in step with the list
        }
        return refused;
    }

    // Unregisters id i + 1 for each slot with a key. Slots whose key is 0 were never registered
    // and are skipped.
    void release() override {
        for (int i = 0; i < m_taken.size(); ++i)
            if (m_taken[i].key != 0)
                UnregisterHotKey(nullptr, i + 1);
        m_taken.clear();
    }

    // wParam carries the id given to RegisterHotKey, and its slot is id − 1. Returning true ends
    // the message here.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY)
            return false;
        const int index = int(msg->wParam) - 1;
        if (index < 0 || index >= m_taken.size() || m_taken[index].key == 0)
            return false;
        emit pressed(m_taken[index].key, m_taken[index].modifiers);
        return true;
    }

private:
    QList<KeyChord> m_taken;
};

} // namespace

std::unique_ptr<GlobalKeyGrabber> createWindowsKeyGrabber() {
    return std::make_unique<WindowsKeyGrabber>();
}

#endif
