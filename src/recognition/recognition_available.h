#pragma once

#include <QString>

// Whether this build recognises speech at all (the recogniser program was built beside the
// program), and why not where it does not: the menu item says it.
bool recognitionAvailable();
QString recognitionMissingReason();
