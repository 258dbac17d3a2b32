#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The USB transcription pedals read as HID devices, and what their input reports say.
enum class PedalFamily {
    // VEC/Infinity IN-USB-1/2/3 (05f3:00ff): a 2-byte report, bits 0-2 of byte 0 left, middle, right.
    Infinity,
    // Philips ACC2310/2320 (0911:1844) and ACC2330 (0911:091a): byte 0 holds a bit per pedal,
    // bit 0 rewind (left), 1 play (middle), 2 forward (right); bit 3 the ACC2330's fourth pedal.
    Philips,
};

struct PedalModel {
    PedalFamily family;
    QString name;
};

std::optional<PedalModel> supportedPedal(quint16 vendor, quint16 product);

// The pedals held down, one bit each (bit 0 left, 1 middle, 2 right), as one input report tells
// them; nothing for a report that is not one of the family's.
std::optional<quint8> pedalsDown(PedalFamily family, QByteArrayView report);

// A report as Windows reads it, always led by its report number (0 for a device that numbers
// none), cut to what Linux's hidraw gives and pedalsDown reads: the number only where the device
// numbers its reports.
QByteArrayView reportAsHidraw(QByteArrayView windowsReport);

struct HidId {
    quint16 vendor = 0;
    quint16 product = 0;
};
// The vendor and product of a HID device's "HID_ID" property, "0003:000005F3:000000FF".
std::optional<HidId> parseHidId(const QString& property);
