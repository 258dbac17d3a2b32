// The reading of a model archive, the typist's download and so untrusted: any bytes read without
// fault and within the bounds, and every place handed on stays inside the models folder: relative,
// no part "." or "..", no colon, no backslash; the bytes handed on are those counted.
#include "fuzz_check.h"
#include "models/model_archive.h"

#include <QBuffer>
#include <QStringList>

namespace {

bool staysInside(const QString& path) {
    if (path.isEmpty() || path.startsWith('/') || path.contains('\\') || path.contains(':'))
        return false;
    for (const QString& part : path.split('/'))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

class CountingSink : public ArchiveSink {
public:
    qint64 bytes = 0;
    qint64 file = 0;
    bool open = false;
    ArchiveLimits limits;

    QString folder(const QString& path) override {
        FUZZ_CHECK(staysInside(path));
        return {};
    }
    QString beginFile(const QString& path) override {
        FUZZ_CHECK(staysInside(path) && !open);
        open = true;
        file = 0;
        return {};
    }
    QString write(const char*, qint64 size) override {
        FUZZ_CHECK(open && size > 0);
        file += size;
        bytes += size;
        FUZZ_CHECK(file <= limits.entryBytes && bytes <= limits.totalBytes);
        return {};
    }
    QString endFile() override {
        FUZZ_CHECK(open);
        open = false;
        return {};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray input = fuzzBytes(data, size);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    CountingSink sink;
    sink.limits = {1 << 20, 4 << 20, 1000};
    qint64 lastRead = 0;
    const UnpackOutcome outcome = unpackArchive(buffer, sink.limits, sink, [&](qint64 read) {
        FUZZ_CHECK(read >= 0 && read <= input.size());
        lastRead = read;
        return true;
    });
    FUZZ_CHECK(!outcome.cancelled);
    FUZZ_CHECK(outcome.bytes >= sink.bytes && outcome.entries <= sink.limits.entries + 1);
    FUZZ_CHECK(outcome.failure.isEmpty() ? outcome.bytes == sink.bytes : true);
    return 0;
}
