#include "editor/typing_input.h"

bool isTyping(const TextInputFacts& facts) {
    switch (facts.input) {
    case TextInput::Key:
        return facts.textChanged;
    case TextInput::CommandKey:
        return false;
    case TextInput::InputMethod:
        // With pinyin most keys only change the composition, and the text changes only at its end.
        return facts.textChanged || facts.composing || facts.wasComposing;
    }
    return false;
}
