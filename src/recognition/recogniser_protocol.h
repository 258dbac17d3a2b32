#pragma once

#include "recognition/decoded_sound.h"
#include "recognition/model_folder.h"
#include "recognition/recognition_draft.h"
#include "timing/recognised_times.h"

#include <QByteArray>
#include <QString>

// The speech recogniser runs in a process of its own (tavrilo-recogniser), so that a model that
// ends, aborts or hangs it cannot touch the typist's text. The window hands it one request on its
// standard input and hears back one message a line on its standard output, each a JSON object:
//   {"recording": …, "family": "paraformer", "model": …, "tokens": …, "vad": …, "threads": 2,
//    "punctuation": …, "segmentation": …, "embedding": …}  the other models' files, where chosen
//   {"duration": 3600}                         the recording's length, once known
//   {"done": 12.5}                             seconds of sound read so far
//   {"segment": 1.2, "text": "…", "tokens": [["三", 0.32], …]}
//                                              the words of a segment starting there, and each
//                                              token's start in it where the model tells them
//   {"end": "whole", "decoded": 3600, "duration": 3600}
//   {"failure": "…"}                           the model could not be loaded
// Closing its standard input ends it.
struct RecognitionRequest {
    QString recording;
    ModelFolder folder;
    int threads = 1;
    QString punctuation = {};  // the punctuation model's .onnx file; empty: none
    QString segmentation = {}; // the speaker segmentation model's
    QString embedding = {};    // the speaker embedding model's
    bool operator==(const RecognitionRequest&) const = default;
};

QByteArray requestLine(const RecognitionRequest& request);
// The request of a line; `ok` is false where the line is none.
RecognitionRequest parseRequestLine(const QByteArray& line, bool* ok);

struct RecogniserMessage {
    enum class Kind { Garbage, Duration, Done, Segment, End, Failure };
    Kind kind = Kind::Garbage;
    double seconds = 0;        // Duration, Done
    RecognisedSegment segment; // Segment
    std::vector<RecognisedToken> tokens;
    DecodedSound sound; // End
    QString failure;    // Failure
};

QByteArray durationLine(double seconds);
QByteArray doneLine(double seconds);
QByteArray segmentLine(const RecognisedSegment& segment, const std::vector<RecognisedToken>& tokens = {});
QByteArray endLine(const DecodedSound& sound);
QByteArray failureLine(const QString& failure);
RecogniserMessage parseMessageLine(const QByteArray& line);

// What the typist is told when the recogniser process ended before its end message: how it ended
// (a crash, its exit code, a silence of `silentSeconds` > 0, answers that could not be read) and the
// last line it wrote to its standard error, where there is one.
struct RecogniserEnd {
    bool crashed = false;
    int exitCode = 0;
    int silentSeconds = 0;
    bool garbled = false;
    QByteArray errors;
};
QString unexpectedEndText(const RecogniserEnd& end);
