// The line under the transport bar over the fake player: the recording's name stays whole while
// the line has room for it, and the notes say what the main window does not show otherwise: the
// listening aids in use, and a text changed since it was last saved or loaded.
#include "playback/elided_label.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "support/fake_player.h"

#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(StripNotesTest)
#include "strip_notes_test.moc"
