#pragma once

// Whether what reached the text area was the typist typing. Typing pauses playback while the
// recording plays (when the typist wants that), so it must tell typing from everything else that
// moves the caret or changes the text.

// What reached the text area.
enum class TextInput {
    Key,         // a key the text area handled itself: characters, Backspace, Delete, Enter, Ctrl+V
    CommandKey,  // a key that ran one of the program's commands (steps, marks, speed, the loop, phrases)
    InputMethod, // an input method's event: its composition (pinyin under the caret) or its commit
};

struct TextInputFacts {
    TextInput input = TextInput::Key;
    bool textChanged = false;
    bool composing = false;    // an input method composes after the event
    bool wasComposing = false; // ... and did before it
};

// A key typed when it changed the text; a command key never, though it may write into the text
// (a time mark, a phrase); an input method's event whenever it composes, ends a composition or
// commits. An input method's empty event (the focus came) is none; nor is a caret move, a
// selection or a copy.
bool isTyping(const TextInputFacts& facts);
