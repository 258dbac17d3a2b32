// The reading of an ONNX model's metadata and graph names, which the model folder's detection does
// on any file the typist's folder holds: any bytes read without fault, and every name and text read
// stands in the bytes; a model written from the fuzzer's names, with weights and nodes between
// them, reads back those names, its weights left out of the inputs.
#include "fuzz_check.h"
#include "recognition/onnx_metadata.h"
#include "support/protobuf_bytes.h"

#include <QBuffer>

namespace {

template <typename Read> auto readBytes(const QByteArray& bytes, Read read) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

// Whether the text, as read, is made of bytes that stand in the input (bytes that are not UTF-8 are
// read as replacement characters, and such texts are let be).
bool standsIn(const QString& text, const QByteArray& input) {
    return text.contains(QChar::ReplacementCharacter) || input.contains(text.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzzBytes(data, size);
    const OnnxGraphNames names = readBytes(input, [](QIODevice& file) { return onnxGraphNames(file); });
    const auto metadata = readBytes(input, [](QIODevice& file) { return onnxMetadata(file); });
    for (const QString& name : names.inputs + names.outputs)
        FUZZ_CHECK(standsIn(name, input));
    for (auto entry = metadata.begin(); entry != metadata.end(); ++entry)
        FUZZ_CHECK(standsIn(entry.key(), input) && standsIn(entry.value(), input));

    // The same bytes as the names of a model: inputs, outputs and a weight that is also an input.
    const QList<QByteArray> parts = fuzzFields(input, 4);
    OnnxGraphNames written;
    QByteArray graph = field(1, parts[4]); // a node: passed over
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromUtf8(parts[i]);
        if (name.isEmpty() || name.toUtf8() != parts[i])
            continue;
        const bool output = i % 2;
        graph += field(output ? 12 : 11, field(1, parts[i]) + field(2, "\x0a\x02\x08\x01"));
        (output ? written.outputs : written.inputs) << name;
    }
    const QByteArray weight = "weight " + parts[4].left(8).toHex();
    graph += field(5, varint(1 << 3) + varint(3) + field(8, weight) + field(9, parts[4])) +
             field(11, field(1, weight));
    const QByteArray model =
        varint(1 << 3) + varint(7) + field(7, graph) + field(14, field(1, "k") + field(2, "v"));
    written.inputs.removeAll(QString::fromUtf8(weight));
    FUZZ_CHECK(readBytes(model, [](QIODevice& file) { return onnxGraphNames(file); }) == written);
    // Cut anywhere, a model reads without fault.
    const qsizetype cut = parts[4].isEmpty() ? 0 : quint8(parts[4][0]) * model.size() / 256;
    readBytes(model.left(cut), [](QIODevice& file) { return onnxGraphNames(file); });
    return 0;
}
