// The journal's replay: any bytes replay without fault; records written by the encoder and cut
// off anywhere replay to exactly the state that the whole records before the cut made; a
// compacted journal replays to the state it was made from.
#include "fuzz_check.h"
#include "journal/journal_format.h"

#include <QList>
#include <QString>

#include <optional>

namespace {

// Reads the fuzzer's bytes as the choices of a journal's writer.
class Choices {
public:
    explicit Choices(const QByteArray& bytes)
        : m_bytes(bytes) {}
    bool done() const { return m_at >= m_bytes.size(); }
    quint8 byte() { return done() ? 0 : quint8(m_bytes[m_at++]); }
    QString text() {
        QString text;
        for (int length = byte() % 12; length > 0; --length) {
            const quint8 pick = byte();
            // ASCII, Chinese, line breaks and halves of surrogate pairs alike.
            if (pick < 128)
                text += QChar(pick);
            else if (pick < 250)
                text += QChar(0x4E00 + pick * 37);
            else
                text += QChar(pick < 253 ? 0xD83D : 0xDE00);
        }
        return text;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

struct Expected {
    QString text;
    QString recordingPath;
    QString transcriptPath;
    QByteArray storedPrint;
    qint64 lastChange = 0;
    bool ended = false;
    std::optional<JournalPlace> place;
};

void checkState(const JournalState& state, const Expected& expected) {
    FUZZ_CHECK(state.isJournal);
    FUZZ_CHECK(state.text == expected.text);
    FUZZ_CHECK(state.recordingPath == expected.recordingPath);
    FUZZ_CHECK(state.transcriptPath == expected.transcriptPath);
    FUZZ_CHECK(state.storedPrint == expected.storedPrint);
    FUZZ_CHECK(state.lastChange == expected.lastChange);
    FUZZ_CHECK(state.ended == expected.ended);
    FUZZ_CHECK(state.place == expected.place);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzzBytes(data, size);

    // Any bytes, with and without the journal's mark in front.
    for (const QByteArray& bytes : {input, kJournalMagic.toByteArray() + input}) {
        const JournalState state = replayJournal(bytes);
        FUZZ_CHECK(state.wholeBytes <= bytes.size());
        FUZZ_CHECK(state.intact == (state.isJournal && state.wholeBytes == bytes.size()));
        if (!state.isJournal)
            FUZZ_CHECK(state.text.isEmpty() && state.wholeBytes == 0);
    }

    // A journal written by the encoder, with the state after each record.
    Choices choices(input);
    const quint8 cutChoice = choices.byte();
    QByteArray journal = kJournalMagic.toByteArray();
    QList<qsizetype> ends{journal.size()};
    QList<Expected> states{Expected{}};
    Expected now;
    qint64 time = 1700000000000;
    while (!choices.done() && states.size() < 64) {
        time += choices.byte();
        switch (choices.byte() % 6) {
        case 0: {
            const qsizetype position = choices.byte() % (now.text.size() + 1);
            const qsizetype removed = choices.byte() % (now.text.size() - position + 1);
            const QString inserted = choices.text();
            journal += editRecord(time, position, removed, inserted);
            now.text.replace(position, removed, inserted);
            now.lastChange = time;
            now.ended = false;
            break;
        }
        case 1:
            now.text = choices.text();
            journal += snapshotRecord(time, now.text);
            now.lastChange = time;
            break;
        case 2: {
            // Another recording forgets the place; the same one again keeps it.
            const QString path = choices.text();
            if (path != now.recordingPath)
                now.place.reset();
            now.recordingPath = path;
            journal += recordingRecord(now.recordingPath);
            break;
        }
        case 3: {
            QByteArray print;
            for (int i = 0; i < 20; ++i)
                print += char(choices.byte());
            now.storedPrint = print;
            now.transcriptPath = choices.text();
            journal += storedRecord(print, now.transcriptPath);
            break;
        }
        case 4:
            journal += endRecord(time);
            now.ended = true;
            break;
        default: {
            // Whole milliseconds, as the record keeps them.
            const qint64 positionMs =
                qint64(choices.byte()) << 24 | qint64(choices.byte()) << 8 | choices.byte();
            now.place = JournalPlace{double(positionMs) / 1000, int(choices.byte()) * 257};
            journal += placeRecord(*now.place);
            break;
        }
        }
        ends << journal.size();
        states << now;
    }

    const JournalState whole = replayJournal(journal);
    checkState(whole, now);
    FUZZ_CHECK(whole.intact && whole.wholeBytes == journal.size());

    // Cut anywhere after the mark: the state of the whole records before the cut.
    const qsizetype cut =
        kJournalMagic.size() + (cutChoice * 7919) % (journal.size() - kJournalMagic.size() + 1);
    qsizetype last = 0;
    while (last + 1 < ends.size() && ends[last + 1] <= cut)
        ++last;
    const JournalState prefix = replayJournal(QByteArrayView(journal).first(cut));
    checkState(prefix, states[last]);
    FUZZ_CHECK(prefix.wholeBytes == ends[last]);
    FUZZ_CHECK(prefix.intact == (cut == ends[last]));

    // Compacting keeps the state.
    checkState(replayJournal(compactJournal(whole)), now);
    return 0;
}
