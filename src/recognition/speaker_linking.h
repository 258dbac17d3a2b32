#pragma once

#include <vector>

// The voices that the diarization found in the blocks of a long recording, linked across the
// blocks: each block is diarized on its own (so that the library's clustering, whose memory grows
// with the square of the recording's length, never sees more than a block), and its voices are then
// told apart or taken together by an embedding of each. Voices are joined closest first, the
// distance of two groups being the mean cosine distance of their members' embeddings, while it is
// under `threshold`, or, where `speakers` > 0, until there are that many. A voice without an
// embedding (too short to take one) is farther than any from every other.
// The speaker of each voice, numbered from 0 in the order of the voices.
std::vector<int> linkedSpeakers(const std::vector<std::vector<float>>& embeddings, int speakers,
                                double threshold);
