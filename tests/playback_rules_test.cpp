// The playback rules that need no player: clock texts, typed times, step durations, the length
// a recording goes by, where resuming starts, the strip's line and when its notes go.
#include "playback/clock_text.h"
#include "playback/play_button_caption.h"
#include "playback/recording_length.h"
#include "playback/resume_position.h"
#include "playback/strip_notes.h"
#include "playback/strip_texts.h"
#include "playback/time_of_day.h"
#include "playback/whole_number.h"

#include <QTest>

#include <limits>

// Pure functions and the StripNotes type, tested without a player or widgets.
class PlaybackRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Under an hour the text is mm:ss, and from 3600 s it is hh:mm:ss. Fractions are cut, and
    // values below zero, NaN and infinity show 00:00.
    void playerTimeText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << "00:00";
        QTest::newRow("fraction dropped") << 5.99 << "00:05";
        QTest::newRow("minutes") << 205.0 << "03:25";
        // 3599.9 still truncates to 59:59 and stays in the short form.
        QTest::newRow("last second under an hour") << 3599.9 << "59:59";
        QTest::newRow("one hour") << 3600.0 << "01:00:00";
        QTest::newRow("01:23:54") << 5034.0 << "01:23:54";
        // Hours do not wrap at a day: 90061 = 25 × 3600 + 61 gives 25:01:01.
        QTest::newRow("over a day") << 90061.0 << "25:01:01";
        QTest::newRow("below zero") << -1.8 << "00:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
    }
    void playerTimeText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(::playerTimeText(seconds), text);
    }

    // A five-character text gets 00: in front, whatever it holds; any other length is returned as
    // given.
    void widenedClockText_data() {
        QTest::addColumn<QString>("player");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mm:ss widened") << "03:25"
                                       << "00:03:25";
        QTest::newRow("hh:mm:ss as given") << "01:02:03"
                                           << "01:02:03";
        QTest::newRow("empty as given") << ""
                                        << "";
        QTest::newRow("any five characters") << "abcde"
                                             << "00:abcde";
        QTest::newRow("hundreds of hours") << "100:00:00"
                                           << "100:00:00";
    }
    void widenedClockText() {
        QFETCH(QString, player);
        QFETCH(QString, shown);
        QCOMPARE(::widenedClockText(player), shown);
    }

    // Accepts hh:mm:ss or hh:mm with one- or two-digit fields, after trimming; hours must be below
    // 24, minutes and seconds below 60.
    void timeOfDaySeconds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // -1: not a time
        QTest::newRow("hh:mm:ss") << "01:23:54" << 5034;
        QTest::newRow("midnight") << "00:00:00" << 0;
        QTest::newRow("last second of the day") << "23:59:59" << 86399;
        // 1:2:3 is 3600 + 120 + 3 = 3723.
        QTest::newRow("one-digit fields") << "1:2:3" << 3723;
        // Two fields are hours and minutes: 01:23 is 3600 + 23 × 60 = 4980.
        QTest::newRow("hours and minutes") << "01:23" << 4980;
        QTest::newRow("blanks around") << " 00:00:05 " << 5;
        // A fraction of zeros is accepted; any other fraction is rejected.
        QTest::newRow("zero fraction") << "00:00:05.000" << 5;
        QTest::newRow("fraction of a second") << "00:00:05.5" << -1;
        QTest::newRow("hour 24") << "24:00:00" << -1;
        QTest::newRow("minute 60") << "01:60:00" << -1;
        QTest::newRow("second 60") << "00:00:60" << -1;
        QTest::newRow("time mark dashes") << "-01:23:54-" << -1;
        QTest::newRow("words") << "中文" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("three-digit field") << "001:00:00" << -1;
    }
    void timeOfDaySeconds() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        // value_or(-1) maps a rejected text to the column's -1.
        QCOMPARE(::timeOfDaySeconds(text).value_or(-1), seconds);
    }

    // The full int range is accepted, with an optional sign. One past the top, blanks, fractions,
    // a lone sign and full-width digits are not.
    void wholeNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "5" << true << 5;
        QTest::newRow("negative") << "-3" << true << -3;
        QTest::newRow("plus sign") << "+10" << true << 10;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // 2147483648 does not fit in int, so the minimum is written as a long long and narrowed.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("key name") << "shijian2" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("blank inside") << "1 0" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("full-width digit") << "５" << false << 0;
    }
    void wholeNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto number = ::wholeNumber(text);
        QCOMPARE(number.has_value(), valid);
        if (valid)
            QCOMPARE(*number, value);
    }

    // The state numbers are named by each row. Only stopped, paused and playing set a caption; the
    // rest leave it as it is.
    void playButtonCaptions_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("caption"); // null: the caption stays
        QTest::newRow("stopped, also at the end") << 1 << "播  放";
        QTest::newRow("paused") << 2 << "继续";
        QTest::newRow("playing") << 3 << "暂停";
        QTest::newRow("ready") << 10 << QString();
        QTest::newRow("nothing loaded") << 0 << QString();
        QTest::newRow("buffering") << 6 << QString();
    }
    void playButtonCaptions() {
        QFETCH(int, state);
        QFETCH(QString, caption);
        QCOMPARE(playButtonCaption(state).value_or(QString()), caption);
    }

    // "loading failed" is replaced by a reason chosen from the file's existence and readability,
    // and known reasons get their own text. Any other reason shows the player's text unchanged.
    void playerFailureReasons_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no such file") << "loading failed" << false << false << "找不到该文件";
        QTest::newRow("no permission") << "loading failed" << true << false << "没有读取该文件的权限";
        QTest::newRow("unknown format") << "unrecognized file format" << true << true << "无法识别的文件格式";
        QTest::newRow("nothing decoded")
            << "no audio or video data played" << true << true << "文件中没有可以解码的声音";
        // An existing, readable file that still fails to load keeps the player's own words.
        QTest::newRow("the player's own text for the rest")
            << "loading failed" << true << true << "loading failed";
        QTest::newRow("another reason")
            << "audio output initialization failed" << true << true << "audio output initialization failed";
    }
    void playerFailureReasons() {
        QFETCH(QString, reason);
        QFETCH(bool, exists);
        QFETCH(bool, readable);
        QFETCH(QString, shown);
        QCOMPARE(playerFailureReason(reason, {exists, readable}), shown);
    }

    // A note appears only when something played and playback ended more than a second short of a
    // known length. The time is shown as hh:mm:ss with its fraction cut.
    void endedEarlyNotes_data() {
        QTest::addColumn<double>("endedAt");
        QTest::addColumn<double>("announced");
        QTest::addColumn<QString>("note"); // null: none
        // 4.3 s of an announced 100 s shows 00:00:04.
        QTest::newRow("cut off") << 4.3 << 100.0 << "录音文件在 00:00:04 处已结束，文件可能不完整。";
        // 3725 s is 3600 + 120 + 5, shown as 01:02:05.
        QTest::newRow("over an hour") << 3725.0 << 7200.0 << "录音文件在 01:02:05 处已结束，文件可能不完整。";
        QTest::newRow("at its length") << 100.0 << 100.0 << QString();
        // 0.8 s short is within the second, so there is no note.
        QTest::newRow("within a second of it") << 99.2 << 100.0 << QString();
        QTest::newRow("length unknown") << 4.0 << 0.0 << QString();
        QTest::newRow("nothing played") << 0.0 << 100.0 << QString();
    }
    void endedEarlyNotes() {
        QFETCH(double, endedAt);
        QFETCH(double, announced);
        QFETCH(QString, note);
        QCOMPARE(endedEarlyNote(endedAt, announced).value_or(QString()), note);
    }

    // The name whole whenever it fits beside the start of the notes; the notes give way first.
    void lineWidths_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("notesWidth");
        QTest::addColumn<int>("nameShown");
        QTest::addColumn<int>("notesShown");
        // The notes' shortest elided form is 40 wide, the spacing 12.
        QTest::newRow("room for both") << 900 << 200 << 300 << 200 << 688;
        QTest::newRow("no notes") << 900 << 200 << 0 << 200 << 0;
        QTest::newRow("long notes give way") << 900 << 200 << 2000 << 200 << 688;
        // 300 − 240 − 12 = 48 keeps the notes above their shortest 40, so the name stays whole.
        QTest::newRow("the name fits only beside the notes' start") << 300 << 240 << 2000 << 240 << 48;
        // The notes keep their shortest 40 and the name gets the rest: 300 − 40 − 12 = 248.
        QTest::newRow("a name wider than the line") << 300 << 600 << 2000 << 248 << 40;
        // With no notes, the name is cut at the line, 300.
        QTest::newRow("a name wider than the line, no notes") << 300 << 600 << 0 << 300 << 0;
        // Notes narrower than 40 reserve only their own 20, so the name gets 300 − 20 − 12 = 268.
        QTest::newRow("short notes keep their whole width") << 300 << 600 << 20 << 268 << 20;
        QTest::newRow("no room at all") << 0 << 200 << 300 << 0 << 0;
    }
    void lineWidths() {
        QFETCH(int, available);
        QFETCH(int, nameWidth);
        QFETCH(int, notesWidth);
        QFETCH(int, nameShown);
        QFETCH(int, notesShown);
        // The fourth and fifth arguments are the notes' shortest elided width and the spacing.
        QCOMPARE(stripLineWidths(available, nameWidth, notesWidth, 40, 12),
                 (LineWidths{nameShown, notesShown}));
    }

    // The kept notes (未保存) whole first; the notes before them give way, then a name too wide.
    void lineWidthsWithKeptNotes_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("notesWidth");
        QTest::addColumn<int>("keptWidth");
        QTest::addColumn<LineWidths>("shown");
        // The notes' shortest elided form is 40 wide, the spacing 12.
        QTest::newRow("room for all") << 900 << 200 << 300 << 50 << LineWidths{200, 300, 50, 524};
        // Long notes put the kept notes at the right edge, 600 − 50 = 550, and the notes take what
        // is left: 550 − 12 − 300 − 12 = 226.
        QTest::newRow("long notes give way") << 600 << 300 << 2000 << 50 << LineWidths{300, 226, 50, 550};
        QTest::newRow("no other notes") << 900 << 200 << 0 << 50 << LineWidths{200, 0, 50, 212};
        // The kept notes start at 300 − 50 = 250, the notes hold their 40, and the name shrinks to
        // 250 − 12 − 40 − 12 = 186.
        QTest::newRow("a name wider than the line")
            << 300 << 600 << 2000 << 50 << LineWidths{186, 40, 50, 250};
        // Without other notes, the name ends one spacing before the kept notes: 250 − 12 = 238.
        QTest::newRow("a name wider than the line, no other notes")
            << 300 << 600 << 0 << 50 << LineWidths{238, 0, 50, 250};
        // Only the kept notes fit, and they start at 0.
        QTest::newRow("no room but for the kept notes") << 50 << 200 << 300 << 50 << LineWidths{0, 0, 50, 0};
    }
    void lineWidthsWithKeptNotes() {
        QFETCH(int, available);
        QFETCH(int, nameWidth);
        QFETCH(int, notesWidth);
        QFETCH(int, keptWidth);
        QFETCH(LineWidths, shown);
        const LineWidths widths = stripLineWidths(available, nameWidth, notesWidth, 40, 12, keptWidth);
        QCOMPARE(widths, shown);
        // Side by side within the line.
        QVERIFY(widths.keptLeft + widths.kept <= available);
        if (widths.notes > 0)
            QVERIFY(widths.name + 12 + widths.notes + 12 <= widths.keptLeft);
    }

    // Which notes go at which event, by their kind.
    void whenNotesGo_data() {
        QTest::addColumn<NoteKind>("kind");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("stays");
        const std::pair<NoteKind, QString> kinds[] = {{NoteKind::Lasting, "lasting"},
                                                      {NoteKind::Kept, "kept"},
                                                      {NoteKind::OfRecording, "of the recording"},
                                                      {NoteKind::Confirmation, "confirmation"}};
        for (const auto& [kind, name] : kinds) {
            const bool confirmation = kind == NoteKind::Confirmation;
            QTest::addRow("%s, another recording", qPrintable(name))
                << kind << "recording" << (kind == NoteKind::Lasting || kind == NoteKind::Kept);
            QTest::addRow("%s, a key", qPrintable(name)) << kind << "key" << !confirmation;
            QTest::addRow("%s, its time up", qPrintable(name)) << kind << "time" << !confirmation;
            QTest::addRow("%s, just before its time", qPrintable(name)) << kind << "before" << true;
        }
    }
    void whenNotesGo() {
        QFETCH(NoteKind, kind);
        QFETCH(QString, event);
        QFETCH(bool, stays);
        StripNotes notes;
        // set reports true for a new note. The third argument is its place, and the last is the
        // current time in ms.
        QVERIFY(notes.set("a", "note", 0, kind, 1000));
        // Only a confirmation gets an expiry time, counted from when it was set.
        QCOMPARE(notes.nextExpiry().has_value(), kind == NoteKind::Confirmation);
        bool changed = false;
        if (event == "recording")
            changed = notes.recordingChanged();
        else if (event == "key")
            changed = notes.keyTyped();
        else if (event == "time")
            changed = notes.expire(1000 + StripNotes::kConfirmationMs);
        else
            changed = notes.expire(1000 + StripNotes::kConfirmationMs - 1);
        // Both lists are joined so the check finds the note whichever list holds it.
        QCOMPARE(notes.cuttable() + notes.kept(), stays ? QStringList{"note"} : QStringList{});
        // Each call reports a change exactly when the note went.
        QCOMPARE(changed, !stays);
        if (!stays)
            QVERIFY(!notes.nextExpiry());
    }

    // Notes stand by their place, the kept ones apart; a note replaced keeps its spot, and a
    // confirmation said again counts its time afresh.
    void notesStandByPlace() {
        // Cuttable notes run by place, with ties in the order they were set; the kept note is
        // listed apart.
        StripNotes notes;
        notes.set("unsaved", "未保存", 2, NoteKind::Kept, 0);
        notes.set("listening", "听音：降噪强", 1, NoteKind::Lasting, 0);
        notes.set("check", "已修正 2 处", 0, NoteKind::Confirmation, 0);
        notes.set("resume", "上次听到 00:12:30", 0, NoteKind::OfRecording, 0);
        QCOMPARE(notes.cuttable(), (QStringList{"已修正 2 处", "上次听到 00:12:30", "听音：降噪强"}));
        QCOMPARE(notes.kept(), QStringList{"未保存"});
        // New text on an existing key reports a change and keeps the note's first spot.
        QVERIFY(notes.set("check", "已修正 3 处", 0, NoteKind::Confirmation, 0));
        QCOMPARE(notes.cuttable().first(), QStringLiteral("已修正 3 处"));
        // The same text again at 4000 reports no change but restarts the countdown from 4000.
        QVERIFY(!notes.set("check", "已修正 3 处", 0, NoteKind::Confirmation, 4000));
        QCOMPARE(notes.nextExpiry(), std::optional<qint64>(4000 + StripNotes::kConfirmationMs));
        // The deadline from the first set at time 0 no longer clears it.
        QVERIFY(!notes.expire(StripNotes::kConfirmationMs));
        QVERIFY(notes.expire(4000 + StripNotes::kConfirmationMs));
        // A null text removes the note, and removing it again reports no change.
        QVERIFY(notes.set("unsaved", QString(), 2, NoteKind::Kept, 0));
        QVERIFY(!notes.set("unsaved", QString(), 2, NoteKind::Kept, 0));
        QCOMPARE(notes.cuttable() + notes.kept(), (QStringList{"上次听到 00:12:30", "听音：降噪强"}));
    }

    // The announced length stands unless it is zero, NaN, or more than a second shorter than the
    // measured one. A measured zero counts as no measurement.
    void lengthGoneBy_data() {
        QTest::addColumn<double>("announced");
        QTest::addColumn<double>("measured"); // below 0: not measured (yet)
        QTest::addColumn<double>("length");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("not yet read to its end") << 79.0 << -1.0 << 79.0;
        // 108.2 exceeds 79 by 29.2 s, so the measured length wins.
        QTest::newRow("a missing length header: estimated short") << 79.0 << 108.2 << 108.2;
        // A measured length shorter than the announced one never replaces it.
        QTest::newRow("the sound ends early (a cut-off file): announced kept") << 300.0 << 108.2 << 300.0;
        QTest::newRow("a right header is kept (padding counted differently)") << 3.5 << 3.526 << 3.5;
        QTest::newRow("within a second: kept") << 100.0 << 100.9 << 100.0;
        // 101.1 is 1.1 s over, just past the second.
        QTest::newRow("just over a second: measured") << 100.0 << 101.1 << 101.1;
        QTest::newRow("the player knows none") << 0.0 << 12.5 << 12.5;
        QTest::newRow("the player's is not a number") << nan << 12.5 << 12.5;
        QTest::newRow("a measured nothing is no length") << 7.0 << 0.0 << 7.0;
        QTest::newRow("neither") << 0.0 << -1.0 << 0.0;
    }
    void lengthGoneBy() {
        QFETCH(double, announced);
        QFETCH(double, measured);
        QFETCH(double, length);
        // A negative column value means not measured and becomes nullopt.
        const std::optional<double> read = measured < 0 ? std::nullopt : std::optional<double>(measured);
        QCOMPARE(recordingLength(announced, read), length);
    }

    // Only a paused player resumes from a changed place: back by the rewind, never before 0, and
    // from 0 when paused at or within a hair of the end. Other states and a zero rewind keep where
    // it stands.
    void resumingStartsAt_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("rewind");
        QTest::addColumn<double>("startsAt"); // below 0: where it stands
        // 30 − 4 = 26.
        QTest::newRow("paused: back by the rewind") << 2 << 30.0 << 100.0 << 4 << 26.0;
        QTest::newRow("never before 0") << 2 << 1.5 << 100.0 << 4 << 0.0;
        QTest::newRow("no rewind") << 2 << 30.0 << 100.0 << 0 << -1.0;
        QTest::newRow("stopped: where it stands") << 1 << 0.0 << 100.0 << 4 << -1.0;
        QTest::newRow("ready: where it stands") << 10 << 0.0 << 100.0 << 4 << -1.0;
        QTest::newRow("paused at the end: from the start") << 2 << 100.0 << 100.0 << 4 << 0.0;
        // 99.995 of 100 counts as the end, so resuming starts over at 0.
        QTest::newRow("paused a hair before the end: the end") << 2 << 99.995 << 100.0 << 4 << 0.0;
        // A tenth short is not the end, so it steps back: 99.9 − 4 = 95.9.
        QTest::newRow("paused a tenth before the end: back") << 2 << 99.9 << 100.0 << 4 << 95.9;
        // A zero length skips the end check, and the rewind still applies.
        QTest::newRow("length unknown: back") << 2 << 30.0 << 0.0 << 4 << 26.0;
    }
    void resumingStartsAt() {
        QFETCH(int, state);
        QFETCH(double, position);
        QFETCH(double, length);
        QFETCH(int, rewind);
        QFETCH(double, startsAt);
        const auto expected = startsAt < 0 ? std::nullopt : std::optional<double>(startsAt);
        const auto got = resumePosition(state, position, length, rewind);
        QCOMPARE(got.has_value(), expected.has_value());
        // A tolerance is used because results such as 99.9 − 4 are not exact in binary.
        if (got)
            QVERIFY2(std::abs(*got - startsAt) < 1e-9, qPrintable(QString::number(*got)));
    }
};

// No application object is created, since nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(PlaybackRulesTest)
#include "playback_rules_test.moc"
