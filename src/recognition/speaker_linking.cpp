#include "recognition/speaker_linking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kFarthest = 2; // the largest cosine distance

double cosineDistance(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.empty() || a.size() != b.size())
        return kFarthest;
    double dot = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    if (!(aa > 0) || !(bb > 0) || !std::isfinite(dot + aa + bb))
        return kFarthest;
    return 1 - dot / std::sqrt(aa * bb);
}

} // namespace

std::vector<int> linkedSpeakers(const std::vector<std::vector<float>>& embeddings, int speakers,
                                double threshold) {
    const size_t count = embeddings.size();
    std::vector<std::vector<double>> distance(count, std::vector<double>(count, 0));
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            distance[i][j] = distance[j][i] = cosineDistance(embeddings[i], embeddings[j]);
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < count; ++i)
        groups.push_back({i});
    while (groups.size() > 1 && (speakers <= 0 || groups.size() > size_t(speakers))) {
        double nearest = std::numeric_limits<double>::infinity();
        size_t first = 0, second = 0;
        for (size_t a = 0; a < groups.size(); ++a)
            for (size_t b = a + 1; b < groups.size(); ++b) {
                double sum = 0;
                for (size_t i : groups[a])
                    for (size_t j : groups[b])
                        sum += distance[i][j];
                const double mean = sum / double(groups[a].size() * groups[b].size());
                if (mean < nearest) {
                    nearest = mean;
                    first = a;
                    second = b;
                }
            }
        if (speakers <= 0 && !(nearest < threshold))
            break;
        groups[first].insert(groups[first].end(), groups[second].begin(), groups[second].end());
        groups.erase(groups.begin() + std::ptrdiff_t(second));
    }
    // Numbered by their first voice.
    std::sort(groups.begin(), groups.end(), [](const std::vector<size_t>& a, const std::vector<size_t>& b) {
        return *std::min_element(a.begin(), a.end()) < *std::min_element(b.begin(), b.end());
    });
    std::vector<int> speaker(count, 0);
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i : groups[g])
            speaker[i] = int(g);
    return speaker;
}
