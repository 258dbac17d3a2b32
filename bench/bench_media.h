#pragma once

// What the benchmarks with recordings share: long media made once, a long Chinese paragraph and
// the process's resident memory.

#include <QFile>
#include <QProcess>
#include <QString>

// The resident set of this process in MB (1,048,576 bytes).
inline double residentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Joins copies of part into path without encoding again (ffmpeg's concat list); true when made.
inline bool joinCopies(const QString& part, int copies, const QString& path) {
    const QString list = path + ".list.txt";
    QFile listing(list);
    if (!listing.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < copies; ++i)
        listing.write("file '" + QFile::encodeName(part) + "'\n");
    listing.close();
    const int rc = QProcess::execute(
        "ffmpeg", {"-loglevel", "error", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c", "copy", path});
    QFile::remove(list);
    return rc == 0;
}

// One paragraph of that many Chinese characters, without a line break.
inline QString chineseParagraph(qsizetype characters) {
    const QString sentence = QStringLiteral("今天的会议讨论了明年的工作计划，");
    QString text;
    while (text.size() < characters)
        text += sentence;
    return text.left(characters);
}
