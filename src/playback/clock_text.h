#pragma once

#include <QString>

// A player time as the player reports it: "mm:ss" under one hour, "hh:mm:ss" from one hour on.
// Fractions of a second are dropped; negative or not-a-number times read as 0.
QString playerTimeText(double seconds);

// The clock labels show hh:mm:ss: a player text of exactly 5 characters (mm:ss) is widened
// with "00:"; any other text is shown as the player gives it.
QString widenedClockText(const QString& playerText);
