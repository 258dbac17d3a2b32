#pragma once

// The settings file's reading rules written out the slow, plain way, to check the real reader.

#include "transcripts/gb18030_sequence.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace reference {

inline QList<QByteArray> lines(const QByteArray& content) {
    QList<QByteArray> result;
    QByteArray line;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            result << line;
            line.clear();
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        result << line;
    return result;
}

inline QByteArray trimmed(const QByteArray& bytes) {
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && (bytes[from] == ' ' || bytes[from] == '\t'))
        ++from;
    while (to > from && (bytes[to - 1] == ' ' || bytes[to - 1] == '\t'))
        --to;
    return bytes.mid(from, to - from);
}

// Names match without regard to the case of ASCII letters; every other byte as it is.
inline bool sameName(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

inline std::optional<QByteArray> headerName(const QByteArray& line) {
    const QByteArray text = trimmed(line);
    if (!text.startsWith('[') || !text.contains(']'))
        return std::nullopt;
    return trimmed(text.mid(1, text.indexOf(']') - 1));
}

inline std::optional<QByteArray> read(const QByteArray& content, const QByteArray& section,
                                      const QByteArray& key) {
    bool inSection = false;
    for (const QByteArray& line : lines(content)) {
        if (const auto name = headerName(line)) {
            if (inSection)
                return std::nullopt;
            inSection = sameName(*name, section);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals < 0 || !sameName(trimmed(line.left(equals)), key))
            continue;
        QByteArray value = trimmed(line.mid(equals + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.mid(1, value.size() - 2);
        qsizetype cut = 0;
        while (cut < value.size() && cut + gb18030CharLength(value, cut) <= 2047)
            cut += gb18030CharLength(value, cut);
        return value.left(cut);
    }
    return std::nullopt;
}

} // namespace reference
