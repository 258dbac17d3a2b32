#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property ends the run like a crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input cut at its first count zero bytes into count + 1 fields; missing fields are empty.
inline QList<QByteArray> fuzzFields(const QByteArray& input, int count) {
    QList<QByteArray> fields;
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype zero = input.indexOf('\0', start);
        if (zero < 0) {
            fields << input.mid(start);
            start = input.size();
            continue;
        }
        fields << input.mid(start, zero - start);
        start = zero + 1;
    }
    fields << input.mid(start);
    return fields;
}
