#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Recordings the recognition tests speak with espeak-ng and join with sox.
struct Utterance {
    QString digits;
    QString voice;  // espeak-ng's -v
    double pause;   // seconds of silence before it
    int pitch = -1; // espeak-ng's -p; -1: the voice's own
};

// Runs a tool to its end; true where it ended well.
bool runTool(const QString& program, const QStringList& arguments);

// The utterances spoken one after another, each after its pause, into `recording` with a second of
// silence after them (16-bit mono; `rate` Hz, or espeak-ng's own where 0), the pieces kept in
// `folder`; where each one begins goes to `starts`. False where a tool failed.
bool speakInTurns(const QString& folder, const QList<Utterance>& utterances, const QString& recording,
                  QList<double>* starts = nullptr, int rate = 0);

// Seconds of a clock "hh:mm:ss".
double clockSeconds(const QString& clock);
