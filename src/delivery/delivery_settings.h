#pragma once

#include "delivery/delivery_document.h"

#include <QString>
#include <QStringList>

#include <optional>

// The settings file's section "导出": the fillers of the clean version and the choices of the
// dialog "导出文稿" as last used.
struct DeliverySettings {
    QStringList fillers{QStringLiteral("嗯"), QStringLiteral("啊"), QStringLiteral("呃"),
                        QStringLiteral("额"), QStringLiteral("哦"), QStringLiteral("唉")};
    DeliveryChoices choices;

    bool operator==(const DeliverySettings&) const = default;
};

QString deliverySection();  // "导出"
QString fillersKey();       // "yuqici"
QString keepTimeMarksKey(); // "shijianbiaoji"
QString boldSpeakersKey();  // "shuohuaren"
QString removeFillersKey(); // "quyuqici"
QString conversionKey();    // "fanjian": 0 不转换, 1 转为简体, 2 转为繁体, 3 台湾, 4 香港
QString fullWidthKey();     // "quanjiao"
QString formatKey();        // "geshi": docx, odt or txt

// The values as stored, one for each key; a missing one means its default.
struct StoredDeliveryValues {
    std::optional<QString> fillers, keepTimeMarks, boldSpeakers, removeFillers, conversion, fullWidth, format;
};

// What the stored values make; problems: the general report's text for each value that is there
// but wrong, which then means its default.
struct DeliverySettingsRead {
    DeliverySettings settings;
    QStringList problems;
};
DeliverySettingsRead deliverySettingsOf(const StoredDeliveryValues& values);
StoredDeliveryValues storedValuesOf(const DeliverySettings& settings);

struct SettingsFiles;

// The section by the rules of the step durations' file; "时间" is never touched. Writing throws
// std::runtime_error "Unable to write to <path>" on failure.
DeliverySettingsRead readDeliverySettings(const SettingsFiles& files);
void writeDeliverySettings(const SettingsFiles& files, const DeliverySettings& settings);
