#pragma once

#include "recognition/recogniser_protocol.h"

#include <QByteArray>

#include <functional>

// The recogniser process's work on one request: the recording's sound decoded and cut at its pauses,
// each segment recognised, and every step told as a message line through `write`, the end last.
void runRecognition(const RecognitionRequest& request, const std::function<void(const QByteArray&)>& write);
