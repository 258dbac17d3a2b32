#pragma once

#include "recognition/speaker_turns.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Who speaks when in a recording, by sherpa-onnx's offline speaker diarization on a segmentation
// and an embedding model. The library diarizes a whole stretch of sound at once, and its clustering
// needs memory that grows with the square of the stretch's length (about 360 MB more for an hour),
// so the sound is kept as it comes in a temporary file, not in memory, and read back at the end a
// block (ten minutes) at a time: each block is diarized on its own and the blocks' voices are linked
// by an embedding of each (linkedSpeakers). A recording of up to a block and a half is one block.
// Only the recogniser process loads it.
class Diarizer {
public:
    ~Diarizer();
    Diarizer(const Diarizer&) = delete;
    Diarizer& operator=(const Diarizer&) = delete;

    // The models of these files (their metadata checked first: the library ends the process on a
    // key it misses), for so many speakers (0: as many as it finds); null with the reason in the
    // dialog's words in `failure`.
    static std::unique_ptr<Diarizer> load(const QString& segmentation, const QString& embedding, int speakers,
                                          int threads, QString* failure);

    // Keeps 16 kHz samples for the end; false (with the reason) once they can no longer be kept.
    bool feed(const float* samples, int count, QString* failure);
    // The turns in the sound fed, in order of their starts; `progress` hears the share done from
    // the library's thread of work.
    std::vector<SpeakerTurn> turns(const std::function<void(double share)>& progress);

    // The length of the blocks (tests use short ones).
    void setBlockSeconds(double seconds);

private:
    struct Impl;
    explicit Diarizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
