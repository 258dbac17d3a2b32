// Reading a key of the settings file from any bytes: the reader agrees with a plain reference.
#include "fuzz_check.h"
#include "ini_reference.h"
#include "settings/profile_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // section \0 key \0 file content
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 2);
    const QByteArray& section = fields[0];
    const QByteArray& key = fields[1];
    const QByteArray& content = fields[2];
    const auto value = readIniValue(content, section, key);
    FUZZ_CHECK(value == reference::read(content, section, key));
    if (value) {
        FUZZ_CHECK(value->size() <= 2047);
        FUZZ_CHECK(!value->contains('\n') && !value->contains('\r'));
    }
    return 0;
}
