#pragma once

// The part of sherpa-onnx's C API that recognition uses, declared here because the npm package that
// ships the shared libraries (sherpa-onnx-linux-x64 1.13.8) carries no headers. The layouts follow
// c-api.h of sherpa-onnx 1.13.8 field by field, as far as the fields that are set here; the library
// reads the rest of its (larger, version-dependent) configuration from the zero-filled reserve, which
// gives every option it does not know from us its default. Every config is zero-filled before use.

#include <cstdint>

extern "C" {

struct SherpaOnnxFeatureConfig {
    int32_t sample_rate;
    int32_t feature_dim;
};

struct SherpaOnnxOfflineTransducerModelConfig {
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SherpaOnnxOfflineParaformerModelConfig {
    const char* model;
};

struct SherpaOnnxOfflineNemoEncDecCtcModelConfig {
    const char* model;
};

struct SherpaOnnxOfflineWhisperModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    const char* task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    int32_t enable_segment_timestamps;
};

struct SherpaOnnxOfflineTdnnModelConfig {
    const char* model;
};

struct SherpaOnnxOfflineSenseVoiceModelConfig {
    const char* model;
    const char* language;
    int32_t use_itn;
};

// The model configuration up to and including SenseVoice; the families after it (Moonshine,
// FireRedAsr, Dolphin, Zipformer CTC, …) stay zero in the reserve.
struct SherpaOnnxOfflineModelConfigHead {
    SherpaOnnxOfflineTransducerModelConfig transducer;
    SherpaOnnxOfflineParaformerModelConfig paraformer;
    SherpaOnnxOfflineNemoEncDecCtcModelConfig nemo_ctc;
    SherpaOnnxOfflineWhisperModelConfig whisper;
    SherpaOnnxOfflineTdnnModelConfig tdnn;
    const char* tokens;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    const char* telespeech_ctc;
    SherpaOnnxOfflineSenseVoiceModelConfig sense_voice;
};

// SherpaOnnxOfflineRecognizerConfig: the feature and model configuration, then the rest of the model
// configuration, the language model, the decoding method (empty means greedy search), hot words and
// rule files, all left zero. 1.13.8's whole struct is well under the reserve.
struct SherpaOnnxOfflineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfigHead model_config;
    unsigned char reserve[4096];
};

// Only the first field is read; the result is always the library's own object.
struct SherpaOnnxOfflineRecognizerResult {
    const char* text;
};

struct SherpaOnnxOfflineRecognizer;
struct SherpaOnnxOfflineStream;

const SherpaOnnxOfflineRecognizer*
SherpaOnnxCreateOfflineRecognizer(const SherpaOnnxOfflineRecognizerConfig* config);
void SherpaOnnxDestroyOfflineRecognizer(const SherpaOnnxOfflineRecognizer* recognizer);
const SherpaOnnxOfflineStream* SherpaOnnxCreateOfflineStream(const SherpaOnnxOfflineRecognizer* recognizer);
void SherpaOnnxDestroyOfflineStream(const SherpaOnnxOfflineStream* stream);
void SherpaOnnxAcceptWaveformOffline(const SherpaOnnxOfflineStream* stream, int32_t sample_rate,
                                     const float* samples, int32_t n);
void SherpaOnnxDecodeOfflineStream(const SherpaOnnxOfflineRecognizer* recognizer,
                                   const SherpaOnnxOfflineStream* stream);
const SherpaOnnxOfflineRecognizerResult*
SherpaOnnxGetOfflineStreamResult(const SherpaOnnxOfflineStream* stream);
void SherpaOnnxDestroyOfflineRecognizerResult(const SherpaOnnxOfflineRecognizerResult* result);
const char* SherpaOnnxGetVersionStr();
}
