#pragma once

// The part of sherpa-onnx's C API that recognition uses, declared here because the npm package that
// ships the shared libraries (sherpa-onnx-linux-x64 1.13.8) carries no headers. The layouts follow
// c-api.h of sherpa-onnx 1.13.8 field by field: the recogniser's as far as the fields that are set
// here (the library reads the rest of its larger, version-dependent configuration from the
// zero-filled reserve, which gives every option it does not know from us its default), the voice
// activity detector's whole. Every config is zero-filled before use.

#include <cstddef>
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

struct SherpaOnnxOfflineLMConfig {
    const char* model;
    float scale;
};

// SherpaOnnxOfflineRecognizerConfig: the feature and model configuration, then the rest of the model
// configuration (zero), the language model (none), the decoding method (empty means greedy search),
// hot words, and from the rule files on all left zero. 1.13.8's whole struct is well under the
// reserve; the offsets are checked below, as the library's own debug print of its config shows them.
struct SherpaOnnxOfflineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfigHead model_config;
    unsigned char model_config_rest[512 - 184];
    SherpaOnnxOfflineLMConfig lm_config;
    const char* decoding_method;
    int32_t max_active_paths;
    const char* hotwords_file;
    float hotwords_score;
    unsigned char reserve[4096];
};

// Only the first field is read; the result is always the library's own object.
// The result's leading fields (the library allocates it whole; the fields after these are not read).
struct SherpaOnnxOfflineRecognizerResult {
    const char* text;
    float* timestamps; // each token's start in the segment, seconds; NULL where the model gives none
    int32_t count;     // the tokens
    const char* tokens;
    const char* const* tokens_arr; // `count` tokens, NULL where the library gives none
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
// Only a transducer decoded by modified beam search takes them: the library ends the process when
// another kind of model is handed hot words. `hotwords` is the terms joined by "/".
const SherpaOnnxOfflineStream*
SherpaOnnxCreateOfflineStreamWithHotwords(const SherpaOnnxOfflineRecognizer* recognizer,
                                          const char* hotwords);

// Punctuation by a CT-Transformer model.
struct SherpaOnnxOfflinePunctuationModelConfig {
    const char* ct_transformer;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
};

struct SherpaOnnxOfflinePunctuationConfig {
    SherpaOnnxOfflinePunctuationModelConfig model;
};

struct SherpaOnnxOfflinePunctuation;

const SherpaOnnxOfflinePunctuation*
SherpaOnnxCreateOfflinePunctuation(const SherpaOnnxOfflinePunctuationConfig* config);
void SherpaOnnxDestroyOfflinePunctuation(const SherpaOnnxOfflinePunctuation* punctuation);
// The text with its marks, to be freed by SherpaOfflinePunctuationFreeText (the names lack "Onnx").
const char* SherpaOfflinePunctuationAddPunct(const SherpaOnnxOfflinePunctuation* punctuation,
                                             const char* text);
void SherpaOfflinePunctuationFreeText(const char* text);

// Voice activity detection. Silero's and Ten's configs have the same fields; only one model is set.
struct SherpaOnnxSileroVadModelConfig {
    const char* model;
    float threshold;            // a window is speech above this probability
    float min_silence_duration; // seconds of silence that end a segment
    float min_speech_duration;  // seconds of speech that start one
    int32_t window_size;        // samples; 512 at 16 kHz
    float max_speech_duration;  // seconds; past them the detector raises its threshold to cut
};

struct SherpaOnnxTenVadModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    int32_t window_size;
    float max_speech_duration;
};

struct SherpaOnnxVadModelConfig {
    SherpaOnnxSileroVadModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    SherpaOnnxTenVadModelConfig ten_vad;
};

// A detected segment: its first sample's index among all the samples fed since the detector was
// made or reset, and its samples (owned by the segment).
struct SherpaOnnxSpeechSegment {
    int32_t start;
    float* samples;
    int32_t n;
};

struct SherpaOnnxVoiceActivityDetector;

const SherpaOnnxVoiceActivityDetector*
SherpaOnnxCreateVoiceActivityDetector(const SherpaOnnxVadModelConfig* config, float buffer_size_in_seconds);
void SherpaOnnxDestroyVoiceActivityDetector(const SherpaOnnxVoiceActivityDetector* p);
void SherpaOnnxVoiceActivityDetectorAcceptWaveform(const SherpaOnnxVoiceActivityDetector* p,
                                                   const float* samples, int32_t n);
int32_t SherpaOnnxVoiceActivityDetectorEmpty(const SherpaOnnxVoiceActivityDetector* p);
int32_t SherpaOnnxVoiceActivityDetectorDetected(const SherpaOnnxVoiceActivityDetector* p);
void SherpaOnnxVoiceActivityDetectorPop(const SherpaOnnxVoiceActivityDetector* p);
void SherpaOnnxVoiceActivityDetectorClear(const SherpaOnnxVoiceActivityDetector* p);
const SherpaOnnxSpeechSegment* SherpaOnnxVoiceActivityDetectorFront(const SherpaOnnxVoiceActivityDetector* p);
void SherpaOnnxDestroySpeechSegment(const SherpaOnnxSpeechSegment* p);
void SherpaOnnxVoiceActivityDetectorReset(const SherpaOnnxVoiceActivityDetector* p);
void SherpaOnnxVoiceActivityDetectorFlush(const SherpaOnnxVoiceActivityDetector* p);

// Offline speaker diarization. 1.13.8's layout, read from its library (it differs from the older
// published headers): the pyannote config holds a float after the model, the diarization config an
// int32 between the clustering and the durations, and each segment a float after the speaker. The
// library gives every zero its default (window shift 0.1 of the window, automatic clusters,
// threshold 0.5, 0.3 s shortest segment, gaps under 0.5 s merged), so only what is set here is set.
struct SherpaOnnxOfflineSpeakerSegmentationPyannoteModelConfig {
    const char* model;
    float reserved; // zero: the library's default
};

struct SherpaOnnxOfflineSpeakerSegmentationModelConfig {
    SherpaOnnxOfflineSpeakerSegmentationPyannoteModelConfig pyannote;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
};

struct SherpaOnnxSpeakerEmbeddingExtractorConfig {
    const char* model;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
};

struct SherpaOnnxFastClusteringConfig {
    int32_t num_clusters; // above 0: so many speakers, and the threshold is not used
    float threshold;      // the cosine distance under which two chunks' voices are one speaker
};

struct SherpaOnnxOfflineSpeakerDiarizationConfig {
    SherpaOnnxOfflineSpeakerSegmentationModelConfig segmentation;
    SherpaOnnxSpeakerEmbeddingExtractorConfig embedding;
    SherpaOnnxFastClusteringConfig clustering;
    int32_t reserved; // zero: the library's default
    float min_duration_on;
    float min_duration_off;
};

struct SherpaOnnxOfflineSpeakerDiarizationSegment {
    float start; // seconds
    float end;
    int32_t speaker;
    float reserved;
};

struct SherpaOnnxOfflineSpeakerDiarization;
struct SherpaOnnxOfflineSpeakerDiarizationResult;
// Its return value is not read by the library.
typedef int32_t (*SherpaOnnxOfflineSpeakerDiarizationProgressCallback)(int32_t num_processed_chunks,
                                                                       int32_t num_total_chunks, void* arg);

const SherpaOnnxOfflineSpeakerDiarization*
SherpaOnnxCreateOfflineSpeakerDiarization(const SherpaOnnxOfflineSpeakerDiarizationConfig* config);
void SherpaOnnxDestroyOfflineSpeakerDiarization(const SherpaOnnxOfflineSpeakerDiarization* sd);
int32_t SherpaOnnxOfflineSpeakerDiarizationGetSampleRate(const SherpaOnnxOfflineSpeakerDiarization* sd);
const SherpaOnnxOfflineSpeakerDiarizationResult* SherpaOnnxOfflineSpeakerDiarizationProcessWithCallback(
    const SherpaOnnxOfflineSpeakerDiarization* sd, const float* samples, int32_t n,
    SherpaOnnxOfflineSpeakerDiarizationProgressCallback callback, void* arg);
int32_t
SherpaOnnxOfflineSpeakerDiarizationResultGetNumSegments(const SherpaOnnxOfflineSpeakerDiarizationResult* r);
// NULL where there are none; `GetNumSegments` of them otherwise.
const SherpaOnnxOfflineSpeakerDiarizationSegment*
SherpaOnnxOfflineSpeakerDiarizationResultSortByStartTime(const SherpaOnnxOfflineSpeakerDiarizationResult* r);
void SherpaOnnxOfflineSpeakerDiarizationDestroySegment(const SherpaOnnxOfflineSpeakerDiarizationSegment* s);
void SherpaOnnxOfflineSpeakerDiarizationDestroyResult(const SherpaOnnxOfflineSpeakerDiarizationResult* r);
// Reads the clustering alone (and the int32 after it) of the config.
void SherpaOnnxOfflineSpeakerDiarizationSetConfig(const SherpaOnnxOfflineSpeakerDiarization* sd,
                                                  const SherpaOnnxOfflineSpeakerDiarizationConfig* config);

// A speaker embedding of some sound, on the same model as the diarization's.
struct SherpaOnnxSpeakerEmbeddingExtractor;
struct SherpaOnnxOnlineStream;
const SherpaOnnxSpeakerEmbeddingExtractor*
SherpaOnnxCreateSpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractorConfig* config);
void SherpaOnnxDestroySpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractor* p);
int32_t SherpaOnnxSpeakerEmbeddingExtractorDim(const SherpaOnnxSpeakerEmbeddingExtractor* p);
const SherpaOnnxOnlineStream*
SherpaOnnxSpeakerEmbeddingExtractorCreateStream(const SherpaOnnxSpeakerEmbeddingExtractor* p);
void SherpaOnnxOnlineStreamAcceptWaveform(const SherpaOnnxOnlineStream* stream, int32_t sample_rate,
                                          const float* samples, int32_t n);
void SherpaOnnxOnlineStreamInputFinished(const SherpaOnnxOnlineStream* stream);
int32_t SherpaOnnxSpeakerEmbeddingExtractorIsReady(const SherpaOnnxSpeakerEmbeddingExtractor* p,
                                                   const SherpaOnnxOnlineStream* s);
// `Dim` floats, to be destroyed.
const float* SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(const SherpaOnnxSpeakerEmbeddingExtractor* p,
                                                                 const SherpaOnnxOnlineStream* s);
void SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(const float* v);
void SherpaOnnxDestroyOnlineStream(const SherpaOnnxOnlineStream* stream);
}

// The layout of 1.13.8's recogniser config on 64-bit systems.
static_assert(sizeof(SherpaOnnxFeatureConfig) + sizeof(SherpaOnnxOfflineModelConfigHead) == 184);
static_assert(offsetof(SherpaOnnxOfflineRecognizerConfig, lm_config) == 512 &&
              offsetof(SherpaOnnxOfflineRecognizerConfig, decoding_method) == 528 &&
              offsetof(SherpaOnnxOfflineRecognizerConfig, max_active_paths) == 536 &&
              offsetof(SherpaOnnxOfflineRecognizerConfig, hotwords_file) == 544 &&
              offsetof(SherpaOnnxOfflineRecognizerConfig, hotwords_score) == 552);
static_assert(sizeof(SherpaOnnxOfflinePunctuationConfig) == 24);
// The layout of 1.13.8's detector config on 64-bit systems.
static_assert(offsetof(SherpaOnnxOfflineRecognizerResult, timestamps) == 8 &&
              offsetof(SherpaOnnxOfflineRecognizerResult, count) == 16 &&
              offsetof(SherpaOnnxOfflineRecognizerResult, tokens_arr) == 32);
static_assert(sizeof(SherpaOnnxSileroVadModelConfig) == 32 && sizeof(SherpaOnnxTenVadModelConfig) == 32);
static_assert(offsetof(SherpaOnnxVadModelConfig, sample_rate) == 32 &&
              offsetof(SherpaOnnxVadModelConfig, provider) == 40 &&
              offsetof(SherpaOnnxVadModelConfig, ten_vad) == 56 && sizeof(SherpaOnnxVadModelConfig) == 88);
static_assert(offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, embedding) == 0x20 &&
              offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, clustering) == 0x38 &&
              offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, min_duration_on) == 0x44 &&
              offsetof(SherpaOnnxOfflineSpeakerDiarizationConfig, min_duration_off) == 0x48);
static_assert(sizeof(SherpaOnnxOfflineSpeakerDiarizationSegment) == 16);
