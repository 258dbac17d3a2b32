// The launcher's Exec line for any program path: read back by the desktop-entry rules (string
// escapes first, then the quoting of arguments and "%%"), it is that one path and nothing else.
#include "fuzz_check.h"
#include "shell/desktop_entry.h"

#include <QStringList>

namespace {

// The value of a desktop entry string, its escapes undone.
QString unescaped(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            text += u' ';
        else if (next == u'n')
            text += u'\n';
        else if (next == u't')
            text += u'\t';
        else if (next == u'r')
            text += u'\r';
        else if (next == u'\\')
            text += u'\\';
        else
            return QStringLiteral("<unknown escape>");
    }
    return text;
}

// The arguments of an Exec value; nothing when it breaks the quoting rules.
std::optional<QStringList> arguments(const QString& exec) {
    QStringList result;
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec[i] == u' ') {
            ++i;
            continue;
        }
        if (exec[i] != u'"')
            return std::nullopt; // this program writes only quoted arguments
        QString argument;
        for (++i;; ++i) {
            if (i >= exec.size())
                return std::nullopt;
            const QChar c = exec[i];
            if (c == u'"')
                break;
            if (c == u'\\') {
                if (i + 1 >= exec.size())
                    return std::nullopt;
                const QChar next = exec[++i];
                if (next != u'"' && next != u'`' && next != u'$' && next != u'\\')
                    return std::nullopt;
                argument += next;
            } else if (c == u'%') {
                if (i + 1 >= exec.size() || exec[i + 1] != u'%')
                    return std::nullopt; // a field code
                argument += u'%';
                ++i;
            } else if (c == u'`' || c == u'$') {
                return std::nullopt; // must be escaped
            } else {
                argument += c;
            }
        }
        ++i;
        result << argument;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QString::fromUtf8(fuzzBytes(data, size));
    if (path.contains(QChar(0)))
        return 0; // no path holds a zero byte
    FUZZ_CHECK(arguments(quotedExecArgument(path)) == QStringList{path});

    const QString entry = desktopEntryText({QStringLiteral("Tavrilo"), path, QStringLiteral("/opt"), {}});
    QStringList execLines;
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec=")))
            execLines << line;
    }
    FUZZ_CHECK(execLines.size() == 1);
    FUZZ_CHECK(arguments(unescaped(execLines[0].mid(5))) == QStringList{path});
    return 0;
}
