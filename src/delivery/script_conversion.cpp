#include "delivery/script_conversion.h"

#include "delivery/opencc_config.h"

#include <opencc/SimpleConverter.hpp>

#include <memory>
#include <stdexcept>

namespace {

// Loading a configuration reads its dictionaries: once per run for each direction.
const opencc::SimpleConverter& converterFor(ScriptConversion conversion) {
    static std::unique_ptr<opencc::SimpleConverter> toTraditional;
    static std::unique_ptr<opencc::SimpleConverter> toSimplified;
    std::unique_ptr<opencc::SimpleConverter>& converter =
        conversion == ScriptConversion::ToTraditional ? toTraditional : toSimplified;
    if (!converter) {
        const char* config = conversion == ScriptConversion::ToTraditional ? "s2t.json" : "t2s.json";
        try {
            converter = std::make_unique<opencc::SimpleConverter>(openccConfigPath(config));
        } catch (const std::exception& failure) {
            throw std::runtime_error(
                QStringLiteral("无法载入繁简转换（OpenCC %1）：%2")
                    .arg(QString::fromLatin1(config), QString::fromLocal8Bit(failure.what()))
                    .toStdString());
        }
    }
    return *converter;
}

} // namespace

QString convertScript(const QString& text, ScriptConversion conversion) {
    if (conversion == ScriptConversion::None || text.isEmpty())
        return text;
    const QByteArray utf8 = text.toUtf8();
    const std::string converted = converterFor(conversion).Convert(utf8.constData(), size_t(utf8.size()));
    return QString::fromUtf8(converted.data(), qsizetype(converted.size()));
}
