#include "pedal/pedal_devices.h"

#include <QStringList>

namespace {

constexpr quint8 kThreePedals = 0x07;

} // namespace

std::optional<PedalModel> supportedPedal(quint16 vendor, quint16 product) {
    if (vendor == 0x05f3 && product == 0x00ff)
        return PedalModel{PedalFamily::Infinity, QStringLiteral("VEC Infinity IN-USB")};
    if (vendor == 0x0911 && product == 0x1844)
        return PedalModel{PedalFamily::Philips, QStringLiteral("Philips ACC2310/ACC2320")};
    if (vendor == 0x0911 && product == 0x091a)
        return PedalModel{PedalFamily::Philips, QStringLiteral("Philips ACC2330")};
    return std::nullopt;
}

std::optional<quint8> pedalsDown(PedalFamily family, QByteArrayView report) {
    switch (family) {
    case PedalFamily::Infinity:
        if (report.size() != 2)
            return std::nullopt;
        return quint8(report[0]) & kThreePedals;
    case PedalFamily::Philips:
        // The ACC2330's fourth pedal has no action here.
        if (report.isEmpty())
            return std::nullopt;
        return quint8(report[0]) & kThreePedals;
    }
    return std::nullopt;
}

QByteArrayView reportAsHidraw(QByteArrayView windowsReport) {
    if (!windowsReport.isEmpty() && windowsReport[0] == '\0')
        return windowsReport.sliced(1);
    return windowsReport;
}

std::optional<HidId> parseHidId(const QString& property) {
    const QStringList parts = property.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    bool vendorOk = false;
    bool productOk = false;
    const uint vendor = parts[1].toUInt(&vendorOk, 16);
    const uint product = parts[2].toUInt(&productOk, 16);
    if (!vendorOk || !productOk || vendor > 0xffff || product > 0xffff)
        return std::nullopt;
    return HidId{quint16(vendor), quint16(product)};
}
