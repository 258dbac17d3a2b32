#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The glossary file on the disk (glossary.h has its rules).

// The text of the glossary file at the path; none where there is no such file. Throws
// std::runtime_error with a Chinese text naming the file and the reason where one is there but
// cannot be read as a glossary (a folder, a link, a pipe, far too large, no permission).
std::optional<QString> readGlossaryText(const QString& path);

// The terms of the glossary beside a recording; none where it has none, or it cannot be read (the
// recognition and the check then go on without it).
QStringList glossaryTermsFor(const QString& recording);

// Writes the terms typed in the editor to the file whole, or leaves the file as it was and throws
// std::runtime_error with a Chinese text naming the file and the reason.
void writeGlossary(const QString& path, const QString& editorText);
