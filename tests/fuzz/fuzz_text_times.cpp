// The times of the text through any edits: the same edits on a plain list of times give the same
// times, the same time to play from and the same characters following the voice.
#include "fuzz_check.h"
#include "timing/text_times.h"

#include <vector>

namespace {

// Reads the fuzzer's bytes as the choices of a typist.
class Choices {
public:
    explicit Choices(const QByteArray& bytes)
        : m_bytes(bytes) {}
    bool done() const { return m_at >= m_bytes.size(); }
    quint32 next() {
        quint32 value = 0;
        for (int i = 0; i < 3; ++i)
            value = value << 8 | (done() ? 0u : quint8(m_bytes[m_at++]));
        return value;
    }
    CharTime time() {
        const quint32 pick = next();
        if (pick % 4 == 0)
            return CharTime::none();
        return {Centis(pick % 3000), pick % 4 == 1 ? TimeOrigin::Typed : TimeOrigin::Draft};
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

std::optional<TimedPosition> expectedBefore(const std::vector<CharTime>& model, qsizetype position,
                                            bool draftOnly) {
    for (qsizetype at = std::min<qsizetype>(position, qsizetype(model.size()) - 1); at >= 0; --at) {
        const CharTime& t = model[size_t(at)];
        if (t.has() && (!draftOnly || t.origin == TimeOrigin::Draft))
            return TimedPosition{at, t};
    }
    return std::nullopt;
}

std::vector<PositionRange> expectedFollowing(const std::vector<CharTime>& model, Centis now,
                                             FollowMode mode) {
    std::vector<PositionRange> ranges;
    for (qsizetype at = 0; at < qsizetype(model.size()); ++at) {
        const CharTime& t = model[size_t(at)];
        if (!t.has() || t.centis <= now - kFollowWindowCentis || t.centis > now ||
            (mode == FollowMode::Draft && t.origin != TimeOrigin::Draft))
            continue;
        if (!ranges.empty() && ranges.back().end == at)
            ++ranges.back().end;
        else
            ranges.push_back({at, at + 1});
    }
    return ranges;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Choices choices(fuzzBytes(data, size));
    std::vector<CharTime> model(choices.next() % 5000);
    for (CharTime& t : model)
        t = choices.time();
    TextTimes times(model);
    for (int step = 0; step < 64 && !choices.done(); ++step) {
        const qsizetype length = qsizetype(model.size());
        // Now and then an edit outside the text, which changes nothing.
        const qsizetype position = choices.next() % (length + 2);
        const qsizetype removed = choices.next() % 4000;
        std::vector<CharTime> added(choices.next() % 3000);
        const bool same = choices.next() % 2 == 0;
        const CharTime one = choices.time();
        for (CharTime& t : added)
            t = same ? one : choices.time();
        const bool inside = position <= length && removed <= length - position;
        const bool done = same ? times.replace(position, removed, qsizetype(added.size()), one)
                               : times.replace(position, removed, added);
        FUZZ_CHECK(done == inside);
        if (inside) {
            model.erase(model.begin() + position, model.begin() + position + removed);
            model.insert(model.begin() + position, added.begin(), added.end());
        }
        FUZZ_CHECK(times.size() == qsizetype(model.size()));
        const qsizetype probe = choices.next() % (model.size() + 1);
        for (const bool draftOnly : {false, true})
            FUZZ_CHECK(times.timeAtOrBefore(probe, draftOnly) == expectedBefore(model, probe, draftOnly));
        const Centis now = Centis(choices.next() % 3100);
        for (const FollowMode mode : {FollowMode::Draft, FollowMode::Every})
            FUZZ_CHECK(times.following(now, mode) == expectedFollowing(model, now, mode));
    }
    FUZZ_CHECK(times.slice(0, times.size()) == model);
    qsizetype timed = 0;
    qsizetype draft = 0;
    for (const CharTime& t : model) {
        timed += t.has();
        draft += t.has() && t.origin == TimeOrigin::Draft;
    }
    FUZZ_CHECK(times.timedCount() == timed && times.draftCount() == draft);
    return 0;
}
