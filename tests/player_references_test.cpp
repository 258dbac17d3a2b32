// The real player opens the chosen file as a recording and nothing else: a playlist, an HLS
// manifest, a cue sheet, an EDL or an ffconcat list naming a network address is refused like
// any recording that cannot be played, and the address is never contacted. A listener on
// 127.0.0.1 stands for the network.
#include "playback/mpv_player.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class PlayerReferencesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTcpServer m_listener;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        writeToneWav(m_dir.filePath("tone.wav"), 1.0);
    }

    void referencesAreNotFollowed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(m_listener.serverPort()) + "/a.wav";
        const QByteArray local = QFile::encodeName(m_dir.filePath("tone.wav"));
        const QList<std::pair<const char*, QByteArray>> kinds{
            {"list.m3u", "#EXTM3U\n#EXTINF:1,a\n" + url + "\n"},
            {"plain.m3u", url + "\n"},
            {"list.pls", "[playlist]\nFile1=" + url + "\nNumberOfEntries=1\nVersion=2\n"},
            {"stream.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                            "#EXTINF:1.0,\n" +
                                url + "\n#EXT-X-ENDLIST\n"},
            {"master.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\n" + url + "\n"},
            {"sheet.cue", "FILE \"" + url + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
            {"cut.edl", "# mpv EDL v0\n" + url + "\n"},
            {"list.ffconcat", "ffconcat version 1.0\nfile '" + url + "'\n"},
            {"list.xspf", "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                          "<trackList><track><location>" +
                              url + "</location></track></trackList></playlist>\n"},
            // A local recording named inside a playlist is not opened either.
            {"local.m3u", "#EXTM3U\n" + local + "\n"},
        };
        for (const auto& [name, content] : kinds) {
            QTest::addRow("%s", name) << QString(name) << content;
            // The same, named like a recording.
            QTest::addRow("%s named .mp3", name) << QString(name) + ".mp3" << content;
        }
    }
    void referencesAreNotFollowed() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        while (QTcpSocket* earlier = m_listener.nextPendingConnection())
            delete earlier;
        MpvPlayer player(MpvPlayer::Options{{"ao", "null"}});
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        QSignalSpy failed(&player, &MediaPlayer::loadFailed);
        player.setUrl(path);
        QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty() || !loaded.isEmpty(); }, 5000));
        // Time for a connection that would come late.
        QTest::qWait(300);
        QVERIFY2(!m_listener.hasPendingConnections(), "the player contacted the address in the file");
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(player.url(), path);
    }

    void aRecordingStillPlays() {
        MpvPlayer player(MpvPlayer::Options{{"ao", "null"}});
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        player.setUrl(m_dir.filePath("tone.wav"));
        QVERIFY(loaded.wait(5000));
    }
};

QTEST_MAIN(PlayerReferencesTest)
#include "player_references_test.moc"
