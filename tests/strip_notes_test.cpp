// The line under the transport bar over the fake player: the recording's name stays whole while
// the line has room for it, and the notes say what the main window does not show otherwise: the
// listening aids in use, a text changed since it was last saved or loaded, and how far the time
// marks have come through the recording.
#include "listening/listening_aids.h"
#include "listening/listening_commands.h"
#include "playback/elided_label.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class StripNotesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    // However long the notes, they give way to the name first; only a name wider than the line
    // is cut short.
    void theNameStaysWholeWhileItFits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("whole");
        const QString longNote = QStringLiteral("听音：左声道 +12 dB 降噪强 人声滤波 音量均衡 ").repeated(6);
        QTest::newRow("beside a long note") << 700 << "noisy_interview_street.wav" << longNote << true;
        QTest::newRow("beside a short note") << 700 << "noisy_interview_street.wav"
                                             << "未保存" << true;
        QTest::newRow("without a note") << 700 << "noisy_interview_street.wav" << QString() << true;
        QTest::newRow("a Chinese name beside a long note")
            << 500 << "二〇二四年三月十二日 街头采访 第二段.wav" << longNote << true;
        QTest::newRow("wider than the line")
            << 300 << QStringLiteral("很长的录音名字").repeated(8) + ".wav" << longNote << false;
    }
    void theNameStaysWholeWhileItFits() {
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(bool, whole);
        FakePlayer player;
        PlayerStrip strip(player);
        strip.resize(width, 62);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        strip.setNote("test", note);
        player.setUrl(m_dir.filePath(name));
        QTRY_COMPARE(strip.statusText(), name);
        auto* shownName = strip.findChild<ElidedLabel*>("RecordingName");
        auto* shownNote = strip.findChild<ElidedLabel*>("StripNotes");
        QCOMPARE(shownName->text() == name, whole);
        if (!whole)
            QVERIFY(shownName->text().contains(QChar(0x2026)));
        QCOMPARE(shownName->toolTip(), name);
        if (!note.isEmpty()) {
            // The note's start is shown after the name, on the same line.
            QVERIFY(shownNote->isVisible());
            QVERIFY(!shownNote->text().isEmpty());
            QVERIFY(shownName->geometry().right() < shownNote->geometry().left());
            QCOMPARE(shownName->y(), shownNote->y());
        }
        QVERIFY(shownNote->geometry().right() <= strip.width());
    }

    // The notes of the main window: the listening aids in use, kept from the settings file or
    // chosen in 听音增强, and "未保存" from the first change of the text to its next save or load.
    void theWindowsNotes_data() {
        QTest::addColumn<QByteArray>("aids"); // the section 听音 of the settings file
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("notes");
        const QByteArray left12 = toGb18030("[听音]\r\nzengyi=12\r\nshengdao=left\r\n");
        QTest::newRow("nothing") << QByteArray() << QStringList{} << "";
        QTest::newRow("typed") << QByteArray() << QStringList{"type"} << "未保存";
        QTest::newRow("typed, saved") << QByteArray() << QStringList{"type", "save"} << "";
        QTest::newRow("saved, typed again")
            << QByteArray() << QStringList{"type", "save", "type"} << "未保存";
        QTest::newRow("typed, loaded") << QByteArray() << QStringList{"type", "load"} << "";
        QTest::newRow("typed, emptied") << QByteArray() << QStringList{"type", "empty"} << "";
        QTest::newRow("aids kept from the last run") << left12 << QStringList{} << "听音：左声道 +12 dB";
        QTest::newRow("aids kept, typed") << left12 << QStringList{"type"} << "听音：左声道 +12 dB 未保存";
        QTest::newRow("aids chosen") << QByteArray() << QStringList{"choose"}
                                     << "听音：单声道 降噪弱 人声滤波";
        QTest::newRow("aids all off again") << left12 << QStringList{"off"} << "";
    }
    void theWindowsNotes() {
        QFETCH(QByteArray, aids);
        QFETCH(QStringList, steps);
        QFETCH(QString, notes);
        QTemporaryDir dir;
        writeFile(dir.filePath("Time.ini"), stepSettings() + aids);
        writeFile(dir.filePath("rec/talk/20200101080000.txt"), toGb18030("旧的文稿"));
        auto player = std::make_unique<FakePlayer>();
        FakePlayer* fake = player.get();
        TMainForm1 form(std::move(player), dir.filePath("tavrilo"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        fake->setUrlDirectly(dir.filePath("rec/talk.wav"));
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        for (const QString& step : steps) {
            if (step == "type") {
                QInputMethodEvent typed;
                typed.setCommitString(QStringLiteral("访谈"));
                QApplication::sendEvent(memo, &typed);
            } else if (step == "save") {
                form.BitBtn10Click();
            } else if (step == "load") {
                form.transcripts().LoadTranscriptText(dir.filePath("rec/talk/20200101080000.txt"));
            } else if (step == "empty") {
                memo->clear();
            } else if (step == "choose") {
                ListeningAids chosen;
                chosen.channels = ListeningAids::Channels::Mono;
                chosen.noiseReduction = 1;
                chosen.voiceFilter = true;
                form.listening().choose(chosen);
            } else if (step == "off") {
                form.listening().choose({});
            }
        }
        QCOMPARE(form.findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(), notes);
        form.closeWithoutAsking();
    }

    // The latest time mark in the text against the recording's length, as the text changes and
    // when a recording opens.
    void howFarTheMarksHaveCome() {
        QTemporaryDir dir;
        writeFile(dir.filePath("Time.ini"), stepSettings());
        auto player = std::make_unique<FakePlayer>();
        FakePlayer* fake = player.get();
        TMainForm1 form(std::move(player), dir.filePath("tavrilo"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* strip = form.findChild<PlayerStrip*>("WindowsMediaPlayer1");
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setPlainText(QStringLiteral("-00:05:00-甲\n-00:12:30-乙\n丙"));
        // No recording: no length to measure against.
        QTest::qWait(600);
        QCOMPARE(strip->noteText(), QStringLiteral("未保存"));
        fake->setDuration(3600);
        fake->setUrl(dir.filePath("talk.wav"));
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:12:30 / 01:00:00（21%） 未保存"));

        // A later mark typed at the end, then taken out again.
        memo->moveCursor(QTextCursor::End);
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("-00:30:00-"));
        QApplication::sendEvent(memo, &typed);
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:30:00 / 01:00:00（50%） 未保存"));
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
        cursor.removeSelectedText();
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:12:30 / 01:00:00（21%） 未保存"));
        // A mark earlier in the text, out of order, and one broken: the greatest whole one counts.
        memo->moveCursor(QTextCursor::Start);
        QApplication::sendEvent(memo, &typed);
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:30:00 / 01:00:00（50%） 未保存"));
        cursor = memo->textCursor();
        cursor.setPosition(1);
        cursor.deleteChar();
        memo->setTextCursor(cursor);
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:12:30 / 01:00:00（21%） 未保存"));

        // Another recording: measured against its length.
        fake->setDuration(1800);
        fake->setUrl(dir.filePath("second.wav"));
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:12:30 / 00:30:00（42%） 未保存"));
        // Every mark gone: no note.
        memo->clear();
        QTRY_COMPARE(strip->noteText(), QString());
        form.closeWithoutAsking();
    }
};

QTEST_MAIN(StripNotesTest)
#include "strip_notes_test.moc"
