#pragma once

#include "listening/listening_aids.h"

#include <QString>

// The strip's note while any listening aid is on, so that aids kept for every later recording
// do not go unnoticed: the aids in use, named as the window 听音增强 names them, compactly
// ("听音：左声道 +12 dB"). Empty with every aid off.
QString listeningAidsNote(const ListeningAids& aids);
