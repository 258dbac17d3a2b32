/*
 * Grabs keys for the whole X session on the root window and reports their presses through Qt's
 * native event filter. The constructor reads the root window and the Num Lock mask once. grab()
 * releases any earlier set, then grabs each chord under every mask from x11GrabMasks. A chord that
 * has no keycode, or that another client already holds, goes back as refused. The filter matches
 * each key event against the taken keycodes and modifiers. It emits pressed only on a press, and
 * it swallows both the press and the release.
 */
#include "keys/xcb_key_grabber.h"

#include "keys/global_keys.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned kNumLockKeysym = 0xff7f;

// xcb replies are allocated with malloc and must be freed with std::free; Reply does this when it
// goes out of scope.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* pointer) {
    return Reply<T>(pointer, &std::free);
}

} // namespace

XcbKeyGrabber::XcbKeyGrabber(xcb_connection_t* connection)
    : m_connection(connection) {
    // Uses the root of the first screen.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The mask is looked up only here, and grab and release both use this stored value.
    m_numLock = numLockMask();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbKeyGrabber::~XcbKeyGrabber() {
    release();
    // The application object may already be gone when the grabber is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Fetches the whole keyboard mapping, which is one row of perKeycode symbols per keycode. It scans
// column by column, so a keycode that has the symbol unshifted wins over one that has it only in a
// later column. Both a failed request and an unknown symbol give 0.
xcb_keycode_t XcbKeyGrabber::keycodeOf(unsigned keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = reply(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // The key's own symbol first (the first column), then any column.
    for (int column = 0; column < perKeycode; ++column)
        for (int i = 0; i < count; ++i)
            if (keysyms[i * perKeycode + column] == keysym)
                return xcb_keycode_t(first + i);
    return 0;
}

// The modifier map has 8 rows: Shift, Lock, Control and Mod1–Mod5. The row that holds the Num Lock
// keycode gives the bit, so row 4 gives 1 << 4. Without a mapping, or without a Num Lock key, it
// falls back to Mod2.
unsigned XcbKeyGrabber::numLockMask() const {
    const xcb_keycode_t numLock = keycodeOf(kNumLockKeysym);
    const auto mapping =
        reply(xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || numLock == 0)
        return 1u << 4; // Mod2, where Num Lock usually is
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (keycodes[modifier * perModifier + i] == numLock)
                return 1u << modifier;
    return 1u << 4;
}

// All masks of a chord are sent as checked requests before any reply is awaited. Then each cookie
// is checked, so any failure marks the chord as held by another client.
QList<KeyChord> XcbKeyGrabber::grab(const QList<KeyChord>& keys) {
    release();
    QList<KeyChord> refused;
    for (const KeyChord& chord : keys) {
        const xcb_keycode_t keycode = keycodeOf(x11KeysymOf(chord.key));
        if (keycode == 0) {
            refused << chord;
            continue;
        }
        const QList<unsigned> masks = x11GrabMasks(chord.modifiers, m_numLock);
        QList<xcb_void_cookie_t> cookies;
        for (const unsigned mask : masks)
            cookies << xcb_grab_key_checked(m_connection, 1, m_root, uint16_t(mask), keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Another program's grab of the same key answers every request with an access error.
        bool held = false;
        for (const xcb_void_cookie_t cookie : cookies)
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                held = true;
                std::free(error);
            }
        // Undoes every mask of a partly taken chord, so no grab is left that the filter would not
        // know.
        if (held) {
            for (const unsigned mask : masks)
                xcb_ungrab_key(m_connection, keycode, m_root, uint16_t(mask));
            refused << chord;
            continue;
        }
        m_taken << Taken{chord, keycode};
    }
    // Sends any ungrab requests still queued.
    xcb_flush(m_connection);
    return refused;
}

void XcbKeyGrabber::release() {
    for (const Taken& taken : std::as_const(m_taken))
        for (const unsigned mask : x11GrabMasks(taken.chord.modifiers, m_numLock))
            xcb_ungrab_key(m_connection, taken.keycode, m_root, uint16_t(mask));
    m_taken.clear();
    xcb_flush(m_connection);
}

bool XcbKeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_taken.isEmpty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client. Masking it off keeps
    // such key events too.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const Qt::KeyboardModifiers modifiers = modifiersOfX11State(key->state);
    for (const Taken& taken : std::as_const(m_taken)) {
        // The modifiers must match exactly; a chord with Ctrl does not fire on Ctrl+Shift.
        if (taken.keycode != key->detail || taken.chord.modifiers != modifiers)
            continue;
        // A taken key never reaches a window of the program: not even the text area.
        if (type == XCB_KEY_PRESS)
            emit pressed(taken.chord.key, taken.chord.modifiers);
        return true;
    }
    return false;
}
