#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The files inside a zip package, in their order. A part marked stored is kept uncompressed (an
// OpenDocument's mimetype); every other one is deflated.
struct ZipPart {
    QString name;
    QByteArray bytes;
    bool stored = false;
};

// The package of the parts; nothing when it cannot be made, with the part that failed, if one
// did, in failedPart.
std::optional<QByteArray> zipOf(const QList<ZipPart>& parts, QString* failedPart = nullptr);

// The parts of a package; nothing when it cannot be read.
std::optional<QList<ZipPart>> zipParts(const QByteArray& package);
