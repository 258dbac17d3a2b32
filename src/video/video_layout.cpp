#include "video/video_layout.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<int> wholeNumber(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int dockedPictureHeight(QSize picture, int columnWidth, int columnHeight) {
    if (picture.isEmpty() || columnWidth <= 0)
        return 0;
    const int shaped =
        static_cast<int>(std::lround(double(columnWidth) * picture.height() / picture.width()));
    return std::clamp(shaped, 1, std::max(1, columnHeight * 2 / 3));
}

int clampedColumnWidth(int wanted, int workAreaWidth) {
    return std::clamp(wanted, kNarrowestColumn, std::max(kNarrowestColumn, workAreaWidth / 2));
}

int dockedColumnWidth(const std::optional<QString>& stored, int workAreaWidth) {
    return clampedColumnWidth(wholeNumber(stored).value_or(kNarrowestColumn), workAreaWidth);
}

QSize pictureWindowSize(const std::optional<QString>& width, const std::optional<QString>& height,
                        QSize picture, QSize available) {
    const QSize largest = available.expandedTo(kSmallestPictureWindow);
    const auto rememberedWidth = wholeNumber(width);
    const auto rememberedHeight = wholeNumber(height);
    if (rememberedWidth && rememberedHeight)
        return QSize(*rememberedWidth, *rememberedHeight)
            .expandedTo(kSmallestPictureWindow)
            .boundedTo(largest);
    QSize size = picture.isEmpty() ? QSize(640, 360) : picture;
    const QSize half = available / 2;
    if (size.width() > half.width() || size.height() > half.height())
        size.scale(half, Qt::KeepAspectRatio);
    return size.expandedTo(kSmallestPictureWindow).boundedTo(largest);
}

QString videoSettingsSection() {
    return QStringLiteral("视频");
}

QString columnWidthKey() {
    return QStringLiteral("lan_kuan");
}

QString windowWidthKey() {
    return QStringLiteral("chuangkou_kuan");
}

QString windowHeightKey() {
    return QStringLiteral("chuangkou_gao");
}
