#pragma once

// The time-savers' commands that keys run (the key table in keys/ says which key runs which; by
// default none of the window's own key map's): Ctrl+1 … Ctrl+9 (the phrases), F7 (the other
// speaker), F6 (an unclear mark), Ctrl+F6 and Shift+F6 (the next and the previous unclear mark),
// F2 (the replay loop), F3 (the slow speed and back).
enum class ToolKey {
    None,
    Phrase,
    OtherSpeaker,
    UnclearMark,
    NextUnclear,
    PreviousUnclear,
    ReplayLoop,
    SlowSpeed
};

struct ToolKeyDecision {
    ToolKey key = ToolKey::None;
    int phrase = 0; // 0 … 8 for Ctrl+1 … Ctrl+9

    bool operator==(const ToolKeyDecision&) const = default;
};
