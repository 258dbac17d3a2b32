#include "delivery/script_conversion.h"

#include "delivery/opencc_config.h"

#include <opencc/SimpleConverter.hpp>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

const char* configurationOf(ScriptConversion conversion) {
    switch (conversion) {
    case ScriptConversion::ToTraditional:
        return "s2t.json";
    case ScriptConversion::ToTaiwan:
        return "s2tw.json";
    case ScriptConversion::ToHongKong:
        return "s2hk.json";
    case ScriptConversion::None:
    case ScriptConversion::ToSimplified:
        break;
    }
    return "t2s.json";
}

// Loading a configuration reads its dictionaries: once per run for each conversion.
const opencc::SimpleConverter& converterFor(ScriptConversion conversion) {
    static std::array<std::unique_ptr<opencc::SimpleConverter>, 5> converters;
    std::unique_ptr<opencc::SimpleConverter>& converter = converters.at(size_t(conversion));
    if (!converter) {
        const char* config = configurationOf(conversion);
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
