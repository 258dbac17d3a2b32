#include "transcripts/transcript_listing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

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
    // devices, whose reading could wait for ever, and symlinks: in a folder that others can write
    // to, a link could pass off any file of the typist's as the newest transcript.
    QDirIterator entries(folder, {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext())
        names << entries.nextFileInfo().fileName();
    return inListOrder(std::move(names));
}

bool isLeftoverOfASave(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{14}\\.txt\\.[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

int removeLeftoversOfSaves(const QString& folder, const QDateTime& now) {
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    QDirIterator entries(folder, {QStringLiteral("*.txt.*")}, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (!entry.isFile() || entry.isSymLink() || !isLeftoverOfASave(entry.fileName()))
            continue;
        if (entry.lastModified().secsTo(now) > 60 && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}
