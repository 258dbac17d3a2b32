// The foot pedals' rules: the devices and their input reports, the actions and their codes, and
// the section "听打" of the settings file next to the step durations.
#include "pedal/pedal_actions.h"
#include "pedal/pedal_devices.h"
#include "settings/step_settings.h"
#include "transcripts/text_codec.h"

#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(PedalFamily)
Q_DECLARE_METATYPE(std::optional<quint8>)

namespace {

using Values = std::array<std::optional<QString>, kPedalCount>;

} // namespace

// Pure-function checks of device matching, report decoding, HID id parsing, action codes and the
// reading and writing of the listening settings. No widgets are involved, hence the GUI-less test
// main.
class PedalRulesTest : public QObject {
    Q_OBJECT

private slots:
    void devices() {
        // supportedPedal yields a result that is dereferenced when the ids are listed and tests
        // false otherwise. A listed vendor id with an unlisted product id is rejected.
        QCOMPARE(supportedPedal(0x05f3, 0x00ff)->family, PedalFamily::Infinity);
        QCOMPARE(supportedPedal(0x0911, 0x1844)->family, PedalFamily::Philips);
        QCOMPARE(supportedPedal(0x0911, 0x091a)->family, PedalFamily::Philips);
        QCOMPARE(supportedPedal(0x0911, 0x091a)->name, QString("Philips ACC2330"));
        // Other devices of the same makers: a PI Engineering X-keys, a Philips SpeechMike.
        QVERIFY(!supportedPedal(0x05f3, 0x0268));
        QVERIFY(!supportedPedal(0x0911, 0x0c1c));
    }

    void reports_data() {
        QTest::addColumn<PedalFamily>("family");
        QTest::addColumn<QByteArray>("report");
        // An empty optional means the report could not be read. A value of 0 means it was read
        // with no pedal down.
        QTest::addColumn<std::optional<quint8>>("down");
        // VEC Infinity IN-USB-1/2/3 (05f3:00ff): its report descriptor (Consumer page,
        // Programmable Buttons; Button usages 1 to 3, one bit each, 5 bits and a byte of padding)
        // gives a 2-byte report; the kernel names the usages MSC_SCAN 0x90001-0x90003, BTN_0-BTN_2.
        const PedalFamily infinity = PedalFamily::Infinity;
        QTest::newRow("Infinity: none") << infinity << QByteArray("\x00\x00", 2) << std::optional<quint8>(0);
        QTest::newRow("Infinity: left") << infinity << QByteArray("\x01\x00", 2) << std::optional<quint8>(1);
        QTest::newRow("Infinity: middle")
            << infinity << QByteArray("\x02\x00", 2) << std::optional<quint8>(2);
        QTest::newRow("Infinity: right") << infinity << QByteArray("\x04\x00", 2) << std::optional<quint8>(4);
        QTest::newRow("Infinity: left and right")
            << infinity << QByteArray("\x05\x00", 2) << std::optional<quint8>(5);
        // 0xfa is binary 11111010. Only the low three bits, 010, count, giving 2; the upper bits
        // and the second byte are ignored.
        QTest::newRow("Infinity: padding bits ignored")
            << infinity << QByteArray("\xfa\xff", 2) << std::optional<quint8>(2);
        // One byte where this family needs two gives no result rather than a guess.
        QTest::newRow("Infinity: short report")
            << infinity << QByteArray("\x01", 1) << std::optional<quint8>();
        // Philips ACC2310/2320 (0911:1844) and ACC2330 (0911:091a), as Google's dictation_support
        // library reads them: byte 0, bit 0 rewind, bit 1 play, bit 2 forward, bit 3 EOL/priority.
        const PedalFamily philips = PedalFamily::Philips;
        QTest::newRow("Philips: none") << philips << QByteArray(1, '\x00') << std::optional<quint8>(0);
        QTest::newRow("Philips: rewind") << philips << QByteArray(1, '\x01') << std::optional<quint8>(1);
        QTest::newRow("Philips: play") << philips << QByteArray(1, '\x02') << std::optional<quint8>(2);
        QTest::newRow("Philips: forward") << philips << QByteArray(1, '\x04') << std::optional<quint8>(4);
        // Only bits 0 to 2 are kept, so bit 3 alone decodes as 0.
        QTest::newRow("Philips: the ACC2330's fourth pedal has no action")
            << philips << QByteArray(1, '\x08') << std::optional<quint8>(0);
        QTest::newRow("Philips: bit 4 means nothing")
            << philips << QByteArray(1, '\x10') << std::optional<quint8>(0);
        // One byte is enough for this family, but none is not.
        QTest::newRow("Philips: empty") << philips << QByteArray() << std::optional<quint8>();
    }
    void reports() {
        QFETCH(PedalFamily, family);
        QFETCH(QByteArray, report);
        QFETCH(std::optional<quint8>, down);
        QCOMPARE(pedalsDown(family, report), down);
    }

    // reportAsHidraw drops a leading report number 0 and keeps any other bytes whole, so that
    // pedalsDown sees the same layout as on hidraw.
    void windowsReports_data() {
        QTest::addColumn<QByteArray>("windowsReport");
        QTest::addColumn<PedalFamily>("family");
        QTest::addColumn<std::optional<quint8>>("down");
        const auto infinity = PedalFamily::Infinity;
        const auto philips = PedalFamily::Philips;
        QTest::newRow("Infinity: report number 0 first")
            << QByteArray("\x00\x01\x00", 3) << infinity << std::optional<quint8>(1);
        QTest::newRow("Infinity: right")
            << QByteArray("\x00\x04\x00", 3) << infinity << std::optional<quint8>(4);
        QTest::newRow("Philips: play") << QByteArray("\x00\x02", 2) << philips << std::optional<quint8>(2);
        // A device that numbers its reports keeps the number, as hidraw gives it.
        QTest::newRow("numbered report kept whole")
            << QByteArray("\x01\x02", 2) << philips << std::optional<quint8>(1);
        QTest::newRow("nothing read") << QByteArray() << philips << std::optional<quint8>();
    }
    void windowsReports() {
        QFETCH(QByteArray, windowsReport);
        QFETCH(PedalFamily, family);
        QFETCH(std::optional<quint8>, down);
        QCOMPARE(pedalsDown(family, reportAsHidraw(windowsReport)), down);
    }

    void hidIds() {
        // The id has three colon-separated hexadecimal fields: bus, vendor and product.
        QCOMPARE(parseHidId("0003:000005F3:000000FF")->vendor, quint16(0x05f3));
        QCOMPARE(parseHidId("0003:000005F3:000000FF")->product, quint16(0x00ff));
        QCOMPARE(parseHidId("0003:00000911:0000091A")->product, quint16(0x091a));
        // Empty input is rejected.
        QVERIFY(!parseHidId(""));
        // Two fields are not enough.
        QVERIFY(!parseHidId("0003:05F3"));
        // 0x0001FFFF does not fit in 16 bits, so the id is rejected rather than truncated.
        QVERIFY(!parseHidId("0003:0001FFFF:00000001"));
        // Fields that are not hexadecimal are rejected.
        QVERIFY(!parseHidId("0003:xyz:00000001"));
    }

    void actionCodes() {
        // Every action's code must map back to the same action.
        for (const PedalAction action : pedalActions())
            QCOMPARE(pedalActionOfCode(pedalActionCode(action)), action);
        // Surrounding spaces in a stored value do not stop it from matching.
        QCOMPARE(pedalActionOfCode(" Hold "), PedalAction::HoldToPlay);
        // "play" is not the code of any action.
        QVERIFY(!pedalActionOfCode("play"));
        QCOMPARE(pedalActionName(PedalAction::HoldToPlay), QStringLiteral("按住播放，松开暂停"));
        QCOMPARE(pedalActionName(PedalAction::None), QStringLiteral("无"));
    }

    void storedValues_data() {
        QTest::addColumn<std::optional<QString>>("rewind");
        QTest::addColumn<Values>("pedals");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<QStringList>("problems");
        // Left, middle and right, in that order, used wherever a pedal's value is absent or
        // invalid.
        const QList<int> defaults{int(PedalAction::StepBack), int(PedalAction::HoldToPlay),
                                  int(PedalAction::StepForward)};
        QTest::newRow("nothing stored")
            << std::optional<QString>() << Values{} << 0 << defaults << QStringList{};
        QTest::newRow("all stored") << std::optional<QString>("2") << Values{"toggle", "none", "faster"} << 2
                                    << QList<int>{int(PedalAction::PlayPause), int(PedalAction::None),
                                                  int(PedalAction::SpeedUp)}
                                    << QStringList{};
        // 10 is accepted, so the range is inclusive at the top.
        QTest::newRow("ten at most") << std::optional<QString>("10") << Values{} << 10 << defaults
                                     << QStringList{};
        // An unparsable number falls back to 0 and reports the integer parser's message.
        QTest::newRow("not a number") << std::optional<QString>("两") << Values{} << 0 << defaults
                                      << QStringList{"'两' is not a valid integer value"};
        // Out-of-range values such as 11 or −1 also fall back to 0, with a range message instead.
        QTest::newRow("too many seconds")
            << std::optional<QString>("11") << Values{} << 0 << defaults
            << QStringList{QStringLiteral("自动回退的秒数“11”不在 0 到 10 之间")};
        QTest::newRow("negative") << std::optional<QString>("-1") << Values{} << 0 << defaults
                                  << QStringList{QStringLiteral("自动回退的秒数“-1”不在 0 到 10 之间")};
        // Only the pedal with the bad value reverts, to its default of HoldToPlay. The absent left
        // value takes its default too, and "slower" on the right still applies.
        QTest::newRow("a wrong action")
            << std::optional<QString>() << Values{std::nullopt, "jump", "slower"} << 0
            << QList<int>{int(PedalAction::StepBack), int(PedalAction::HoldToPlay),
                          int(PedalAction::SpeedDown)}
            << QStringList{QStringLiteral("脚踏板的动作“jump”无效")};
    }
    void storedValues() {
        QFETCH(std::optional<QString>, rewind);
        QFETCH(Values, pedals);
        QFETCH(int, seconds);
        QFETCH(QList<int>, actions);
        QFETCH(QStringList, problems);
        // listeningSettingsOf takes the raw optional strings and returns both the usable settings
        // and the list of problems found.
        const ReadSettings read = listeningSettingsOf(rewind, pedals);
        QCOMPARE(read.settings.rewindSeconds, seconds);
        for (int i = 0; i < kPedalCount; ++i)
            QCOMPARE(int(read.settings.pedals[i]), actions[i]);
        QCOMPARE(read.problems, problems);
    }

    void theSettingsFileKeepsTheStepDurations() {
        QTemporaryDir dir;
        // The existing file is GB18030 with CRLF line endings and includes a comment line, all of
        // which must survive the write byte for byte.
        const QByteArray steps = toGb18030("; 设置\r\n[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");
        // Only the program path is written here; the user path stays absent.
        const SettingsFiles files{dir.filePath("Time.ini"), dir.filePath("user/Time.ini")};
        writeFile(files.program, steps);
        // With no listening section, the rewind reads as 0.
        QCOMPARE(readListeningSettings(files).settings.rewindSeconds, 0);
        ListeningSettings chosen;
        chosen.rewindSeconds = 3;
        chosen.pedals = {PedalAction::SpeedDown, PedalAction::PlayPause, PedalAction::None};
        writeListeningSettings(files, chosen);
        const QByteArray written = contentOf(files.program);
        // The new section is appended after the unchanged original bytes. The keys come in the
        // order rewind, then left, middle and right.
        QVERIFY(written.startsWith(steps));
        QCOMPARE(
            written.mid(steps.size()),
            toGb18030(
                "[听打]\r\nzidonghuitui=3\r\ntaban_zuo=slower\r\ntaban_zhong=toggle\r\ntaban_you=none\r\n"));
        const ReadSettings read = readListeningSettings(files);
        QCOMPARE(read.settings.rewindSeconds, 3);
        QCOMPARE(read.settings.pedals, chosen.pedals);
        QVERIFY(read.problems.isEmpty());
        // The step durations are still readable after the append.
        QCOMPARE(readStepSetting(files, "shijian2"), QString("3"));
    }
};

QTEST_GUILESS_MAIN(PedalRulesTest)
#include "pedal_rules_test.moc"
