#pragma once

#include "keys/global_key_grabber.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

// The keys taken on the X server's root window, once as they are and once with Num Lock, Caps
// Lock and both held, so that the lock keys never stop them. Their presses come through the
// application's native events and go no further.
class XcbKeyGrabber : public GlobalKeyGrabber, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit XcbKeyGrabber(xcb_connection_t* connection);
    ~XcbKeyGrabber() override;

    bool supported() const override { return true; }
    QList<KeyChord> grab(const QList<KeyChord>& keys) override;
    void release() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Taken {
        KeyChord chord;
        xcb_keycode_t keycode = 0;
    };
    xcb_keycode_t keycodeOf(unsigned keysym) const;
    unsigned numLockMask() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    unsigned m_numLock = 0;
    QList<Taken> m_taken;
};
