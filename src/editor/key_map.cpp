/*
 * Maps Qt key codes onto Windows virtual-key codes, then decides which editor command a key-down
 * runs, based on that code, the modifiers and the chosen toggle key, and whether the text area
 * still acts on the key. A Qt key goes through virtualKeyCode first. decideKey then sees only
 * virtual-key codes, so a key with no code (0) reaches no command.
 */
#include "editor/key_map.h"

int virtualKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same codes as the virtual keys
    // Both ranges are contiguous, so the offset carries over: F5 is 4 past F1 and comes out as
    // VirtualKey::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VirtualKey::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VirtualKey::Backspace;
    case Qt::Key_Tab:
    // Backtab is Qt's name for Shift+Tab; it gets Tab's code.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Enter;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: // the right Alt key, also a system key
        return VirtualKey::Alt;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return VirtualKey::Space;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return VirtualKey::Up;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return VirtualKey::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Menu:
        return 93;
    default:
        return 0;
    }
}

KeyDecision decideKey(int key, Qt::KeyboardModifiers modifiers, ToggleKey toggleKey) {
    // Keypad and other modifiers are masked away, so Ctrl with the keypad's Up still counts as
    // exactly Ctrl, while Ctrl+Shift+S does not save.
    const Qt::KeyboardModifiers counted =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool exactlyCtrl = counted == Qt::ControlModifier;

    switch (key) {
    case VirtualKey::F9:
        return {KeyCommand::StepBack};
    case VirtualKey::F12:
        return {KeyCommand::StepForward};
    case VirtualKey::F8:
        return {KeyCommand::TimeMark};
    case VirtualKey::Space:
        // The toggle key is consumed so its character is not typed; the other of Space and Enter
        // returns None and types as usual.
        if (toggleKey == ToggleKey::Space)
            return {KeyCommand::TogglePlayback, true};
        return {};
    case VirtualKey::Enter:
        if (toggleKey == ToggleKey::Enter)
            return {KeyCommand::TogglePlayback, true};
        return {};
    case VirtualKey::F10:
    case VirtualKey::Alt:
        return {KeyCommand::SystemKeyWarning};
    case VirtualKey::S:
        if (exactlyCtrl)
            return {KeyCommand::Save};
        return {};
    case VirtualKey::Up:
        if (exactlyCtrl)
            return {KeyCommand::SpeedUp, true};
        return {};
    case VirtualKey::Down:
        if (exactlyCtrl)
            return {KeyCommand::SpeedDown, true};
        return {};
    case VirtualKey::F1:
        return {toggleKey == ToggleKey::Space ? KeyCommand::TypeSpace : KeyCommand::TypeLineBreak};
    default:
        return {};
    }
}
