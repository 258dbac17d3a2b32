#include "transcripts/transcript_listing.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

QStringList inListOrder(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order > 0 : QString::compare(a, b, Qt::CaseSensitive) > 0;
    });
    return names;
}

QStringList transcriptNamesIn(const QString& folder) {
    QStringList names;
    // Hidden files count like any other. Directories are left out, and so are sockets, pipes and
    // devices, whose reading could wait for ever.
    QDirIterator entries(folder, {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden);
    while (entries.hasNext())
        names << entries.nextFileInfo().fileName();
    return inListOrder(std::move(names));
}
