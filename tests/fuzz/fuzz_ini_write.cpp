// Writing a key into any bytes: the key reads back as written, every other key reads as before,
// and every other line stays byte for byte.
#include "fuzz_check.h"
#include "ini_reference.h"
#include "settings/profile_ini.h"

namespace {

// A name that a line of the file can hold: no line break, no brackets or "=", no blanks around.
bool isPlainName(const QByteArray& name) {
    return !name.isEmpty() && reference::trimmed(name) == name && !name.contains('\r') &&
           !name.contains('\n') && !name.contains('[') && !name.contains(']') && !name.contains('=');
}

// A value that reads back as it is: one line, no blanks around, not in quotes, short enough.
bool readsBackWhole(const QByteArray& value) {
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return !value.contains('\r') && !value.contains('\n') && reference::trimmed(value) == value && !quoted &&
           value.size() <= 2047;
}

// Every key of the file, as (section, key).
QList<std::pair<QByteArray, QByteArray>> keysOf(const QByteArray& content) {
    QList<std::pair<QByteArray, QByteArray>> keys;
    QByteArray section;
    for (const QByteArray& line : reference::lines(content)) {
        if (const auto name = reference::headerName(line))
            section = *name;
        else if (line.contains('='))
            keys.append({section, reference::trimmed(line.left(line.indexOf('=')))});
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // section \0 key \0 value \0 file content
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 3);
    const QByteArray& section = fields[0];
    const QByteArray& key = fields[1];
    const QByteArray& value = fields[2];
    const QByteArray& content = fields[3];
    const QByteArray written = writeIniValue(content, section, key, value);

    // Byte for byte: what differs is one stretch of the old file without a line break in it
    // (the old value, or nothing where lines were added).
    qsizetype prefix = 0;
    while (prefix < content.size() && prefix < written.size() && content[prefix] == written[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < content.size() - prefix && suffix < written.size() - prefix &&
           content[content.size() - 1 - suffix] == written[written.size() - 1 - suffix])
        ++suffix;
    const QByteArray replaced = content.mid(prefix, content.size() - prefix - suffix);
    FUZZ_CHECK(!replaced.contains('\r') && !replaced.contains('\n'));

    if (!isPlainName(section) || !isPlainName(key) || value.contains('\r') || value.contains('\n'))
        return 0;
    if (readsBackWhole(value))
        FUZZ_CHECK(readIniValue(written, section, key) == value);
    for (const auto& [otherSection, otherKey] : keysOf(content)) {
        if (reference::sameName(otherSection, section) && reference::sameName(otherKey, key))
            continue;
        FUZZ_CHECK(readIniValue(written, otherSection, otherKey) ==
                   readIniValue(content, otherSection, otherKey));
    }
    return 0;
}
