#pragma once

#include "recognition/model_folder.h"

#include <QString>
#include <QStringList>

// The glossary's terms handed to the recogniser as hot words, which raise the score of a term's
// characters where the model hears something like them.

// Only a transducer decoded by modified beam search takes hot words: sherpa-onnx ends the whole
// process when any other kind of model is handed them.
bool familyTakesHotwords(ModelFamily family);

// The terms as the library reads them for one stream: joined by "/", each term once. A term the
// library would read otherwise is left out: one with "/" (it would be two), one with a word that
// begins with ":" (a score); blanks around a term go.
QString hotwordsText(const QStringList& terms);

// The line beside the dialog's 术语表… for a model of the family: whether the glossary's terms go
// to it as hot words, or only feed the format check.
QString glossaryNote(ModelFamily family);
