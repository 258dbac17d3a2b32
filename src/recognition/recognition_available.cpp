#include "recognition/recognition_available.h"

bool recognitionAvailable() {
#ifdef TAVRILO_RECOGNITION
    return true;
#else
    return false;
#endif
}

QString recognitionMissingReason() {
#ifdef TAVRILO_RECOGNITION
    return {};
#else
    return QStringLiteral(TAVRILO_RECOGNITION_MISSING);
#endif
}
