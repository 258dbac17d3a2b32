#include "tools/tool_keys.h"

ToolKeyDecision toolKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier && qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return {ToolKey::Phrase, qtKey - Qt::Key_1};
    if (held == Qt::ControlModifier && qtKey == Qt::Key_F6)
        return {ToolKey::NextUnclear};
    if (held == Qt::ShiftModifier && qtKey == Qt::Key_F6)
        return {ToolKey::PreviousUnclear};
    if (held != Qt::NoModifier)
        return {};
    switch (qtKey) {
    case Qt::Key_F2:
        return {ToolKey::ReplayLoop};
    case Qt::Key_F3:
        return {ToolKey::SlowSpeed};
    case Qt::Key_F6:
        return {ToolKey::UnclearMark};
    case Qt::Key_F7:
        return {ToolKey::OtherSpeaker};
    default:
        return {};
    }
}
