// The listening aids' rules: the player's filter chain for each choice, in its order with the
// pitch-keeping tempo filter, and the section "听音" of the settings file.
#include "listening/listening_aids.h"
#include "listening/listening_note.h"
#include "settings/step_settings.h"
#include "transcripts/text_codec.h"

#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

// Registers ListeningAids and std::optional<QString> with Qt's meta-type system, so that
// QTest::addColumn and QFETCH can carry them as row data.
Q_DECLARE_METATYPE(ListeningAids)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Channels = ListeningAids::Channels;

// Sets all five fields in the same order as its arguments. For example, aids(12, 2, true, false,
// Channels::Left) means a 12 dB boost, strong noise reduction, the voice filter on, even levels
// off, and only the left side.
ListeningAids aids(int boost, int noise, bool voice, bool even, Channels channels) {
    ListeningAids made;
    made.boostDb = boost;
    made.noiseReduction = noise;
    made.voiceFilter = voice;
    made.evenLevels = even;
    made.channels = channels;
    return made;
}

// Every expected chain ends with this tempo filter, outside the lavfi graph. That holds even when
// no aid is chosen, as the "nothing" row shows.
const QString kTempo = QStringLiteral("scaletempo2=min-speed=0.05");
// The layout is made stereo before the pan copies c0 to both outputs. A mono recording then also
// comes out on both sides, as the player test checks.
const QString kLeft = QStringLiteral("aformat=channel_layouts=stereo,pan=stereo|c0=c0|c1=c0");
// The 150 Hz highpass appears twice in a row, so its cut below 150 Hz is applied twice. The
// lowpass then trims above 6 kHz.
const QString kVoice = QStringLiteral("highpass=f=150,highpass=f=150,lowpass=f=6000");
const QString kEven = QStringLiteral("speechnorm=e=20:r=0.01:l=1");
// The weak and strong settings differ only in percent, 60 against 80. noiseReduction 1 picks the
// weak one and 2 the strong one.
const QString kWeakNoise = QStringLiteral("afwtdn=adaptive=1:levels=3:wavet=sym4:samples=512:percent=60");
const QString kStrongNoise = QStringLiteral("afwtdn=adaptive=1:levels=3:wavet=sym4:samples=512:percent=80");

} // namespace

// Each *_data slot fills rows, and the slot of the same name without the suffix fetches and checks
// them one by one.
class ListeningRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Single aids come first, each alone inside the lavfi graph. Then come combinations that fix
    // the order of the filters within the graph.
    void theChainFollowsTheChoices_data() {
        QTest::addColumn<ListeningAids>("chosen");
        QTest::addColumn<QString>("chain");
        QTest::newRow("nothing: the tempo filter alone") << ListeningAids{} << kTempo;
        // The boost is a volume step in dB followed by a limiter. limit=0.891 is about -1 dBFS,
        // since 20·log10(0.891) ≈ -1.0. This is the ceiling the player test calls "held at -1
        // dBFS".
        QTest::newRow("+6 dB") << aids(6, 0, false, false, Channels::Stereo)
                               << "lavfi=[volume=volume=6dB,alimiter=limit=0.891:level=0]," + kTempo;
        // Only the dB value changes with the boost; the limiter stays the same.
        QTest::newRow("+18 dB") << aids(18, 0, false, false, Channels::Stereo)
                                << "lavfi=[volume=volume=18dB,alimiter=limit=0.891:level=0]," + kTempo;
        QTest::newRow("weak noise reduction")
            << aids(0, 1, false, false, Channels::Stereo) << "lavfi=[" + kWeakNoise + "]," + kTempo;
        QTest::newRow("strong noise reduction")
            << aids(0, 2, false, false, Channels::Stereo) << "lavfi=[" + kStrongNoise + "]," + kTempo;
        QTest::newRow("voice filter")
            << aids(0, 0, true, false, Channels::Stereo) << "lavfi=[" + kVoice + "]," + kTempo;
        QTest::newRow("even levels") << aids(0, 0, false, true, Channels::Stereo)
                                     << "lavfi=[" + kEven + "]," + kTempo;
        QTest::newRow("left") << aids(0, 0, false, false, Channels::Left)
                              << "lavfi=[" + kLeft + "]," + kTempo;
        // This is the mirror of kLeft: c1 is copied to both outputs.
        QTest::newRow("right") << aids(0, 0, false, false, Channels::Right)
                               << "lavfi=[aformat=channel_layouts=stereo,pan=stereo|c0=c1|c1=c1]," + kTempo;
        // Each output is half of each input. A tone on the left only therefore drops by
        // 20·log10(0.5) ≈ 6.02 dB, which is the halving the player test expects.
        QTest::newRow("mono")
            << aids(0, 0, false, false, Channels::Mono)
            << "lavfi=[aformat=channel_layouts=stereo,pan=stereo|c0=0.5*c0+0.5*c1|c1=0.5*c0+"
               "0.5*c1]," +
                   kTempo;
        // The channel first, the boost's limiter last in the graph, the tempo after the graph.
        QTest::newRow("everything") << aids(12, 2, true, true, Channels::Left)
                                    << "lavfi=[" + kLeft + "," + kVoice + "," + kStrongNoise + "," + kEven +
                                           ",volume=volume=12dB,alimiter=limit=0.891:level=0]," + kTempo;
        // With no boost and no noise reduction, the order is still channel, voice filter, even
        // levels, and no limiter is added.
        QTest::newRow("voice filter, even levels, right")
            << aids(0, 0, true, true, Channels::Right)
            << "lavfi=[aformat=channel_layouts=stereo,pan=stereo|c0=c1|c1=c1," + kVoice + "," + kEven + "]," +
                   kTempo;
    }
    // The comparison is of exact strings, so any change to a filter's order or parameters must be
    // matched in the rows above.
    void theChainFollowsTheChoices() {
        QFETCH(ListeningAids, chosen);
        QFETCH(QString, chain);
        QCOMPARE(audioFilterChain(chosen), chain);
    }

    // Each stored value is optional. nullopt stands for a missing key, while "" is a key that is
    // present but empty.
    void storedValuesMakeTheAids_data() {
        QTest::addColumn<std::optional<QString>>("boost");
        QTest::addColumn<std::optional<QString>>("noise");
        QTest::addColumn<std::optional<QString>>("voice");
        QTest::addColumn<std::optional<QString>>("even");
        QTest::addColumn<std::optional<QString>>("channels");
        QTest::addColumn<ListeningAids>("expected");
        QTest::addColumn<QStringList>("problems");
        const std::optional<QString> none;
        QTest::newRow("missing: all off")
            << none << none << none << none << none << ListeningAids{} << QStringList{};
        QTest::newRow("all on") << std::optional<QString>("18") << std::optional<QString>("1")
                                << std::optional<QString>("1") << std::optional<QString>("1")
                                << std::optional<QString>("right") << aids(18, 1, true, true, Channels::Right)
                                << QStringList{};
        // Blanks around a value are trimmed, so " 6 " reads as 6 and " mono" reads as mono.
        QTest::newRow("blanks around")
            << std::optional<QString>(" 6 ") << std::optional<QString>("2 ") << std::optional<QString>("0")
            << std::optional<QString>("0") << std::optional<QString>(" mono")
            << aids(6, 2, false, false, Channels::Mono) << QStringList{};
        // Each wrong value falls back to its default and adds its own message, in the order boost,
        // noise, voice, even, channels. "10" is rejected because only 0, 6, 12 or 18 are accepted.
        // "Left" is rejected because the channel names are matched in lower case. The empty string
        // counts as wrong, not as missing.
        QTest::newRow("wrong values: off, each reported")
            << std::optional<QString>("10") << std::optional<QString>("3") << std::optional<QString>("yes")
            << std::optional<QString>("") << std::optional<QString>("Left") << ListeningAids{}
            << QStringList{QStringLiteral("音量增强的设置“10”无效：应为 0、6、12 或 18"),
                           QStringLiteral("降噪的设置“3”无效：应为 0、1 或 2"),
                           QStringLiteral("人声滤波的设置“yes”无效：应为 0 或 1"),
                           QStringLiteral("音量均衡的设置“”无效：应为 0 或 1"),
                           QStringLiteral("声道的设置“Left”无效：应为 stereo、left、right 或 mono")};
        // A bad value resets only its own field. The other four are kept, and only one problem is
        // reported.
        QTest::newRow("one wrong, the others kept")
            << std::optional<QString>("12") << std::optional<QString>("-1") << none
            << std::optional<QString>("1") << std::optional<QString>("left")
            << aids(12, 0, false, true, Channels::Left)
            << QStringList{QStringLiteral("降噪的设置“-1”无效：应为 0、1 或 2")};
    }
    // listeningAidsOf takes the five values in the same order as the columns.
    void storedValuesMakeTheAids() {
        QFETCH(std::optional<QString>, boost);
        QFETCH(std::optional<QString>, noise);
        QFETCH(std::optional<QString>, voice);
        QFETCH(std::optional<QString>, even);
        QFETCH(std::optional<QString>, channels);
        QFETCH(ListeningAids, expected);
        QFETCH(QStringList, problems);
        const ListeningAidsRead read = listeningAidsOf({boost, noise, voice, even, channels});
        QVERIFY(read.aids == expected);
        QCOMPARE(read.problems, problems);
    }

    // This round trip covers all 4×3×2×2×4 = 192 combinations. Each must be read back unchanged
    // and with no problems.
    void everyChoiceIsStoredAndReadBack() {
        for (const int boost : {0, 6, 12, 18})
            for (const int noise : {0, 1, 2})
                for (const bool voice : {false, true})
                    for (const bool even : {false, true})
                        for (const Channels channels :
                             {Channels::Stereo, Channels::Left, Channels::Right, Channels::Mono}) {
                            const ListeningAids chosen = aids(boost, noise, voice, even, channels);
                            const ListeningAidsRead read = listeningAidsOf(storedAidValuesOf(chosen));
                            QVERIFY(read.aids == chosen);
                            QVERIFY(read.problems.isEmpty());
                        }
    }

    // The program file starts with a [时间] section in GB18030 with CRLF line ends. With no [听音]
    // section, reading gives the defaults. Writing must leave those first bytes as they were and
    // add the section after them.
    void theSettingsFileKeepsTheStepDurations() {
        QTemporaryDir dir;
        const QByteArray steps = toGb18030("; 设置\r\n[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");
        // The test writes and checks only the program path; the user path is never created here.
        const SettingsFiles files{dir.filePath("Time.ini"), dir.filePath("user/Time.ini")};
        writeFile(files.program, steps);
        QVERIFY(readListeningAids(files).aids == ListeningAids{});
        const ListeningAids chosen = aids(12, 2, true, false, Channels::Left);
        writeListeningAids(files, chosen);
        const QByteArray written = contentOf(files.program);
        QVERIFY(written.startsWith(steps));
        // The keys come in a fixed order. The booleans are written as 0 or 1, and the channel as
        // its lowercase name.
        QCOMPARE(written.mid(steps.size()),
                 toGb18030("[听音]\r\nzengyi=12\r\njiangzao=2\r\nlvbo=1\r\njunheng=0\r\nshengdao=left\r\n"));
        const ListeningAidsRead read = readListeningAids(files);
        QVERIFY(read.aids == chosen);
        QVERIFY(read.problems.isEmpty());
        // The step durations are still read correctly after the listening section has been added.
        QCOMPARE(readStepSetting(files, "shijian2"), QString("3"));
    }

    // The strip's note names the aids in use as the window does, compactly; none with every aid off.
    void theNoteNamesTheAidsInUse_data() {
        QTest::addColumn<ListeningAids>("chosen");
        QTest::addColumn<QString>("note");
        // When every aid is off, the note is an empty QString, not a bare label.
        QTest::newRow("every aid off") << ListeningAids{} << QString();
        QTest::newRow("left channel, boosted")
            << aids(12, 0, false, false, Channels::Left) << "听音：左声道 +12 dB";
        QTest::newRow("right channel") << aids(0, 0, false, false, Channels::Right) << "听音：右声道";
        QTest::newRow("mono") << aids(0, 0, false, false, Channels::Mono) << "听音：单声道";
        QTest::newRow("weak noise reduction") << aids(0, 1, false, false, Channels::Stereo) << "听音：降噪弱";
        // The order in the note is channel, boost, noise reduction, voice filter, even levels.
        // Stereo adds no channel word, as the row below shows.
        QTest::newRow("every aid") << aids(18, 2, true, true, Channels::Mono)
                                   << "听音：单声道 +18 dB 降噪强 人声滤波 音量均衡";
        QTest::newRow("voice filter, even levels")
            << aids(0, 0, true, true, Channels::Stereo) << "听音：人声滤波 音量均衡";
    }
    void theNoteNamesTheAidsInUse() {
        QFETCH(ListeningAids, chosen);
        QFETCH(QString, note);
        QCOMPARE(listeningAidsNote(chosen), note);
    }
};

// No GUI application object is needed here, since only strings and files are checked.
QTEST_GUILESS_MAIN(ListeningRulesTest)
#include "listening_rules_test.moc"
