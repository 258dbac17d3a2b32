#pragma once

#include "recognition/model_folder.h"

#include <QMap>
#include <QString>

// Punctuation of the draft by a CT-Transformer model (sherpa-onnx's kind): the recogniser process
// adds ，。？、 to each segment's words where the recognition model writes none.

// Why a punctuation model with this metadata cannot be used, in the dialog's words; empty when it
// can. The library reads `tokens`, `vocab_size`, `punctuations` and `unk_symbol` without a default
// and ends the whole process on a missing one, on a count of tokens other than vocab_size, on an
// unknown-token symbol outside the tokens, and on marks without ，。？、 and "_" (no mark).
QString punctuationModelProblem(const QString& fileName, const QMap<QString, QString>& metadata);

// Whether the family's draft is to be punctuated: SenseVoice writes its own marks, the others none.
bool familyWantsPunctuation(ModelFamily family);

// The punctuated text where it holds the words of `plain` and only marks besides (blanks between
// words may go); else `plain`: a model that dropped, changed or added words never costs the draft
// its words.
QString punctuatedOrPlain(const QString& plain, const QString& punctuated);
