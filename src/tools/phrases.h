#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Phrases at Ctrl+1 … Ctrl+9, and the speaker labels among them: a phrase that ends in "："
// begins a paragraph of its own.

inline constexpr int kPhraseCount = 9;

bool isSpeakerLabel(const QString& phrase);

// What the phrase key inserts at the caret: the phrase, led by a line break when it is a
// speaker label and the caret's line already holds text before the caret (or the selection).
QString phraseToInsert(const QString& phrase, const QString& lineBeforeCaret);

// The speaker label that a paragraph begins with, after a time mark that may lead it: at most
// ten characters, none of them a blank or a sentence's punctuation, followed by "：".
std::optional<QString> speakerLabelAtStart(const QString& paragraph);

// The speaker that F7 gives the next paragraph. labels: the labels that the paragraphs up to
// the caret's begin with, in order. The current speaker is the last of them; the next is the
// latest different one before it; when only one speaker has spoken, the next speaker label
// among the phrases after it (from the first again after the last); with no label at all, the
// first speaker label among the phrases. Empty when there is none to give.
QString nextSpeaker(const QStringList& labels, const QStringList& phrases);
