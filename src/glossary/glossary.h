#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The glossary (术语表) of a job: the names and terms its recordings use, one a line, in a plain
// UTF-8 text file beside the recordings. The recogniser raises them as hot words where its model
// takes them, and the format check finds them written another way.

// "术语表.txt"
QString glossaryFileName();

// The glossary beside a recording: in the recording's folder.
QString glossaryPathFor(const QString& recording);

// The terms of a glossary's text: one a line, blanks around a term and blank lines ignored, each
// term once, in the order written.
QStringList glossaryTerms(const QString& text);

// A glossary file's text: UTF-8 (a byte-order mark dropped); bytes that are no UTF-8, as a typist's
// editor may save in the system's code page, by the detection used for any text file.
QString glossaryTextOf(const QByteArray& bytes);

// What the file holds for the terms typed in the editor: UTF-8 with its byte-order mark (so that
// every editor reads it as UTF-8), the terms one a line, each line ended by CR LF.
QByteArray glossaryFileBytes(const QString& editorText);
