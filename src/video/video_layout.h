#pragma once

#include <QSize>
#include <QString>

#include <optional>

// Where the picture of a video recording goes: docked at the top of the column beside the text
// area, above the transcript list, or in a window of its own.

// The column's narrowest width, the transcript list's own.
constexpr int kNarrowestColumn = 160;
// The smallest picture window.
constexpr QSize kSmallestPictureWindow{160, 90};

// The docked picture's height in a column of that size: the picture's shape kept, at most two
// thirds of the column, so that the transcript list keeps some rows.
int dockedPictureHeight(QSize picture, int columnWidth, int columnHeight);

// The column's width with a picture: never narrower than the list nor wider than half the work
// area.
int clampedColumnWidth(int wanted, int workAreaWidth);
// The same for the width the typist last gave it when stored (a whole number), else the list's.
int dockedColumnWidth(const std::optional<QString>& stored, int workAreaWidth);

// The picture window's size: the remembered one when both numbers are whole, within the screen's
// free area; otherwise the picture's own size, shrunk to half that area. Never below the smallest.
QSize pictureWindowSize(const std::optional<QString>& width, const std::optional<QString>& height,
                        QSize picture, QSize available);

// The settings that remember these sizes, in a section of their own.
QString videoSettingsSection();
QString columnWidthKey();
QString windowWidthKey();
QString windowHeightKey();
