// The line under the transport bar over the fake player: the recording's name stays whole while
// the line has room for it, and the notes say what the main window does not show otherwise: the
// listening aids in use, a text changed since it was last saved or loaded, and how far the time
// marks have come through the recording.
#include "delivery/check_commands.h"
#include "listening/listening_aids.h"
#include "listening/listening_commands.h"
#include "playback/elided_label.h"
#include "playback/player_strip.h"
#include "playback/strip_line.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/input_method.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// What the line under the transport bar shows, left to right: the name, then the notes.
QString shownLine(const PlayerStrip* strip) {
    QList<const ElidedLabel*> labels;
    for (const ElidedLabel* label : strip->findChild<StripLine*>()->findChildren<ElidedLabel*>())
        if (label->isVisible() && label->width() > 0 && !label->text().isEmpty())
            labels << label;
    std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList texts;
    for (const ElidedLabel* label : labels)
        texts << label->text();
    return texts.join(QLatin1Char(' '));
}

// Each label of the line lies within it, and no two over each other.
bool laidOutInTheLine(const PlayerStrip* strip) {
    const StripLine* line = strip->findChild<StripLine*>();
    QList<QRect> taken;
    for (const ElidedLabel* label : line->findChildren<ElidedLabel*>()) {
        if (!label->isVisible() || label->width() == 0)
            continue;
        if (!line->rect().contains(label->geometry()))
            return false;
        for (const QRect& other : taken)
            if (other.intersects(label->geometry()))
                return false;
        taken << label->geometry();
    }
    return true;
}

} // namespace

class StripNotesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The main window over the fake player, with a recording open.
    struct Window {
        QTemporaryDir dir;
        FakePlayer* player = nullptr;
        std::unique_ptr<TMainForm1> form;
        PlayerStrip* strip = nullptr;
        QPlainTextEdit* memo = nullptr;

        Window() {
            writeFile(dir.filePath("Time.ini"), stepSettings());
            auto fake = std::make_unique<FakePlayer>();
            player = fake.get();
            form = std::make_unique<TMainForm1>(std::move(fake), dir.filePath("tavrilo"),
                                                dir.filePath("journal"));
            form->show();
            if (!QTest::qWaitForWindowExposed(form.get()))
                qFatal("the window did not show");
            strip = form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
            memo = form->findChild<QPlainTextEdit*>("Memo1");
            player->setUrl(dir.filePath("第一段.wav"));
        }
        ~Window() { form->closeWithoutAsking(); }
        void type(const QString& text) { commitText(memo, text); }
    };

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

    // A confirmation goes by itself after its time, the other notes stay; said again, it stands
    // its time afresh. (A short time here; the program's is a few seconds.)
    void aConfirmationGoesAfterItsTime() {
        FakePlayer player;
        PlayerStrip strip(player);
        strip.resize(900, 62);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        strip.setConfirmationMs(300);
        strip.setNote("listening", QStringLiteral("听音：降噪强"), 1);
        strip.setNote("resume", QStringLiteral("上次听到 00:12:30"), 0, NoteKind::OfRecording);
        strip.setNote("check", QStringLiteral("已修正 2 处"), 0, NoteKind::Confirmation);
        strip.setNote("replace", QStringLiteral("已替换 3 处。"), 0, NoteKind::Confirmation);
        QCOMPARE(strip.noteText(),
                 QStringLiteral("上次听到 00:12:30 已修正 2 处 已替换 3 处。 听音：降噪强"));
        QTRY_COMPARE(strip.noteText(), QStringLiteral("上次听到 00:12:30 听音：降噪强"));
        QCOMPARE(shownLine(&strip), QStringLiteral("未加载录音文件 上次听到 00:12:30 听音：降噪强"));
        // A key in the text area watched: a confirmation goes at once.
        QPlainTextEdit text;
        strip.watchTyping(&text);
        strip.setConfirmationMs(60 * 60 * 1000);
        strip.setNote("export", QStringLiteral("已导出：稿.docx"), 0, NoteKind::Confirmation);
        QTest::keyClick(&text, Qt::Key_Shift); // a modifier alone is no key typed
        QCOMPARE(strip.noteText(), QStringLiteral("上次听到 00:12:30 已导出：稿.docx 听音：降噪强"));
        QTest::keyClick(&text, Qt::Key_A);
        QCOMPARE(strip.noteText(), QStringLiteral("上次听到 00:12:30 听音：降噪强"));
        // Another recording: its note goes, the listening aids stay.
        player.setUrl(m_dir.filePath("另一段.wav"));
        QCOMPARE(strip.noteText(), QStringLiteral("听音：降噪强"));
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
                commitText(memo, QStringLiteral("访谈"));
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

    // However many notes pile up beside a long name, "未保存" shows whole: the other notes give way.
    void theUnsavedNoteShowsWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1380 pixels") << 1380;
        QTest::newRow("the window's first width") << 1000;
    }
    void theUnsavedNoteShowsWhole() {
        QFETCH(int, width);
        Window window;
        window.form->resize(width, window.form->height());
        QTRY_COMPARE(window.form->width(), width);
        const QString name = QStringLiteral("二〇二四年三月十二日 街头采访 第二段.wav");
        window.player->setUrl(window.dir.filePath(name));
        QTRY_COMPARE(window.strip->statusText(), name);
        ListeningAids aids;
        aids.noiseReduction = 2;
        aids.voiceFilter = true;
        window.form->listening().choose(aids);
        window.type(QStringLiteral("访谈"));
        // The notes the areas leave, as they give them.
        window.strip->setNote("resume", QStringLiteral("上次听到 00:12:30（Ctrl+J 继续）"), 0,
                              NoteKind::OfRecording);
        window.strip->setNote("check", QStringLiteral("已修正 2 处标点、空格和空行"), 0,
                              NoteKind::Confirmation);
        window.strip->setNote(
            "export",
            QStringLiteral("已导出：/home/typist/交稿/二〇二四年三月十二日 街头采访 第二段 定稿.docx"), 0,
            NoteKind::Confirmation);
        window.strip->setNote("recognition", QStringLiteral("识别完成：720 段，用时 12 分 5 秒"), 0,
                              NoteKind::Confirmation);
        QVERIFY2(window.strip->noteText().endsWith(QStringLiteral("未保存")),
                 qPrintable(window.strip->noteText()));
        QTRY_VERIFY2(shownLine(window.strip).endsWith(QStringLiteral(" 未保存")),
                     qPrintable(shownLine(window.strip)));
        QVERIFY(laidOutInTheLine(window.strip));
        // The name stays whole too, while it fits.
        QVERIFY2(shownLine(window.strip).startsWith(name + QLatin1Char(' ')),
                 qPrintable(shownLine(window.strip)));
    }

    // What was just done (已修正, 已替换, 已导出, 识别完成) goes at the next key typed in the text,
    // whichever way it is typed, and with its recording; the lasting notes stay.
    void aConfirmationGoesAtTheNextKey_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("a character") << "a";
        QTest::newRow("an input method's text") << "好";
        QTest::newRow("pinyin being composed") << "hao";
        QTest::newRow("a caret key") << "Left";
        QTest::newRow("a command key") << "F8";
        QTest::newRow("another recording") << "";
    }
    void aConfirmationGoesAtTheNextKey() {
        QFETCH(QString, key);
        Window window;
        window.memo->setPlainText(QStringLiteral("问：好...然后 , 再说"));
        window.form->formatCheck().openWindow();
        window.form->formatCheck().fix();
        window.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
        window.memo->setFocus();
        QVERIFY2(window.strip->noteText().startsWith(QStringLiteral("已修正 2 处标点、空格和空行")),
                 qPrintable(window.strip->noteText()));
        if (key.isEmpty()) {
            window.player->setUrl(window.dir.filePath("第二段.wav"));
        } else if (key == "Left") {
            QTest::keyClick(window.memo, Qt::Key_Left);
        } else if (key == "F8") {
            QTest::keyClick(window.memo, Qt::Key_F8);
        } else if (key == "hao") {
            composeText(window.memo, key);
        } else if (key == "a") {
            QTest::keyClick(window.memo, Qt::Key_A);
        } else {
            window.type(key);
        }
        QCOMPARE(window.strip->noteText(), QStringLiteral("未保存"));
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
        commitText(memo, QStringLiteral("-00:30:00-"));
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:30:00 / 01:00:00（50%） 未保存"));
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
        cursor.removeSelectedText();
        QTRY_COMPARE(strip->noteText(), QStringLiteral("已听打至 00:12:30 / 01:00:00（21%） 未保存"));
        // A mark earlier in the text, out of order, and one broken: the greatest whole one counts.
        memo->moveCursor(QTextCursor::Start);
        commitText(memo, QStringLiteral("-00:30:00-"));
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
