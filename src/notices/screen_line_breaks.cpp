#include "notices/screen_line_breaks.h"

QString screenLineBreaks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            shown += c;
            continue;
        }
        shown += u'\n';
        // The other half of a CR LF or LF CR pair belongs to the same break.
        if (i + 1 < text.size() && (text.at(i + 1) == u'\r' || text.at(i + 1) == u'\n') &&
            text.at(i + 1) != c)
            ++i;
    }
    return shown;
}
