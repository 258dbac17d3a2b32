/*
 * Converts the seven stored strings of the export section into DeliverySettings and back. Reading
 * starts from the defaults of DeliverySettings and overwrites only the values that are present and
 * valid. Each value that is present but invalid adds a problem line naming its key and leaves the
 * default. Writing produces all seven strings in the forms the reader accepts, so a written
 * section reads back with no problems. One key table pairs each key with its member of
 * StoredDeliveryValues and serves both reading and writing.
 */
#include "delivery/delivery_settings.h"

#include "settings/quoted_value.h"
#include "settings/settings_section.h"

namespace {

// "1" or "0"; anything else is a problem and leaves the default.
void readSwitch(const std::optional<QString>& stored, bool& value, const QString& what,
                QStringList& problems) {
    // A missing value is no problem and leaves value as it came in. The text is trimmed, so " 1 "
    // counts as 1, while "true" or "2" is reported.
    if (!stored)
        return;
    const QString text = stored->trimmed();
    if (text == QLatin1String("1"))
        value = true;
    else if (text == QLatin1String("0"))
        value = false;
    else
        problems << QStringLiteral("导出设置“%1”的值“%2”无效：应为 1 或 0").arg(what, quotedValue(*stored));
}

// The inverse of readSwitch: it gives exactly the two texts readSwitch accepts.
QString switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString deliverySection() {
    return QStringLiteral("导出");
}
QString fillersKey() {
    return QStringLiteral("yuqici");
}
QString keepTimeMarksKey() {
    return QStringLiteral("shijianbiaoji");
}
QString boldSpeakersKey() {
    return QStringLiteral("shuohuaren");
}
QString removeFillersKey() {
    return QStringLiteral("quyuqici");
}
QString conversionKey() {
    return QStringLiteral("fanjian");
}
QString fullWidthKey() {
    return QStringLiteral("quanjiao");
}
QString formatKey() {
    return QStringLiteral("geshi");
}

// Each stored value is checked on its own, so one bad value neither stops nor changes the others.
// The problems keep the order of the checks below.
DeliverySettingsRead deliverySettingsOf(const StoredDeliveryValues& values) {
    DeliverySettingsRead read;
    DeliverySettings& settings = read.settings;
    DeliveryChoices& choices = settings.choices;
    QStringList& problems = read.problems;
    // An empty list is the typist's choice: nothing counts as a filler then.
    if (values.fillers)
        settings.fillers = fillerWordsOf(*values.fillers);
    readSwitch(values.keepTimeMarks, choices.keepTimeMarks, keepTimeMarksKey(), problems);
    readSwitch(values.boldSpeakers, choices.boldSpeakers, boldSpeakersKey(), problems);
    readSwitch(values.removeFillers, choices.removeFillers, removeFillersKey(), problems);
    readSwitch(values.fullWidth, choices.fullWidthPunctuation, fullWidthKey(), problems);
    if (values.conversion) {
        const QString text = values.conversion->trimmed();
        // The match is exact after trimming, which keeps the cast below within 0 to 4. Values such
        // as "01", "+1" or "5" are reported, not converted.
        static const QStringList known{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("4")};
        if (known.contains(text))
            choices.conversion = ScriptConversion(text.toInt());
        else
            problems << QStringLiteral("导出设置“%1”的值“%2”无效：应为 0、1、2、3 或 4")
                            .arg(conversionKey(), quotedValue(*values.conversion));
    }
    if (values.format) {
        // Case is ignored, so "DOCX" reads as docx. The accepted suffix is then handed to
        // deliveryFormatFor as a name such as "a.docx", with Docx as the second argument.
        const QString text = values.format->trimmed().toLower();
        if (text == QLatin1String("docx") || text == QLatin1String("odt") || text == QLatin1String("txt"))
            choices.format = deliveryFormatFor(QStringLiteral("a.") + text, DeliveryFormat::Docx);
        else
            problems << QStringLiteral("导出设置“%1”的值“%2”无效：应为 docx、odt 或 txt")
                            .arg(formatKey(), quotedValue(*values.format));
    }
    return read;
}

// Every member is set, so each key is written even when it holds its default. The conversion is
// stored as the enum's number, e.g. "2", and the format as its suffix.
StoredDeliveryValues storedValuesOf(const DeliverySettings& settings) {
    const DeliveryChoices& choices = settings.choices;
    StoredDeliveryValues values;
    values.fillers = storedFillerWords(settings.fillers);
    values.keepTimeMarks = switchText(choices.keepTimeMarks);
    values.boldSpeakers = switchText(choices.boldSpeakers);
    values.removeFillers = switchText(choices.removeFillers);
    values.conversion = QString::number(int(choices.conversion));
    values.fullWidth = switchText(choices.fullWidthPunctuation);
    values.format = deliverySuffix(choices.format);
    return values;
}

namespace {

// One table serves both reading and writing, so the two always agree on the keys and the members
// they fill.
const SettingKey<StoredDeliveryValues> kDeliveryKeys[] = {
    {fillersKey(), &StoredDeliveryValues::fillers},
    {keepTimeMarksKey(), &StoredDeliveryValues::keepTimeMarks},
    {boldSpeakersKey(), &StoredDeliveryValues::boldSpeakers},
    {removeFillersKey(), &StoredDeliveryValues::removeFillers},
    {conversionKey(), &StoredDeliveryValues::conversion},
    {fullWidthKey(), &StoredDeliveryValues::fullWidth},
    {formatKey(), &StoredDeliveryValues::format},
};

} // namespace

DeliverySettingsRead readDeliverySettings(const SettingsFiles& files) {
    return deliverySettingsOf(
        readSettingsSection<StoredDeliveryValues>(files, deliverySection(), kDeliveryKeys));
}

void writeDeliverySettings(const SettingsFiles& files, const DeliverySettings& settings) {
    writeSettingsSection<StoredDeliveryValues>(files, deliverySection(), kDeliveryKeys,
                                               storedValuesOf(settings));
}
