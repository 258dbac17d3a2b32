// Every kind of recording the launcher declares opens in the real player: a short file of each
// extension, written by FFmpeg, loads. FFmpeg writes no AMR or APE; for those its readers, which
// the player uses, must be there.
#include "opening/recording_types.h"
#include "playback/mpv_player.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

// The readers of the kinds that FFmpeg cannot write.
const QMap<QString, const char*> kReadOnly = {{"amr", "amr"}, {"ape", "ape"}};

bool isPicture(const RecordingType& type) {
    return !type.mimeTypes.first().startsWith(QLatin1String("audio/"));
}

QStringList writing(const RecordingType& type, const QString& path) {
    QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1"};
    if (isPicture(type)) {
        // 3GP takes the sizes of phones' pictures only.
        const QString size = type.extension == "3gp" ? "176x144" : "64x48";
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << "testsrc=d=1:s=" + size;
    }
    if (type.extension == "3gp")
        arguments << "-c:a"
                  << "aac";
    if (type.extension == "rmvb")
        arguments << "-f"
                  << "rm";
    return arguments << path;
}

} // namespace

class OpeningPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + "/录音 种类-XXXXXX"};
    std::unique_ptr<MpvPlayer> m_player;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_player = std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"vo", "null"}});
    }
    void cleanupTestCase() { m_player.reset(); }

    void everyKindOpens_data() {
        QTest::addColumn<QString>("extension");
        for (const RecordingType& type : recordingTypes())
            QTest::newRow(qPrintable(type.extension)) << type.extension;
    }
    void everyKindOpens() {
        QFETCH(QString, extension);
        if (kReadOnly.contains(extension)) {
            QVERIFY(av_find_input_format(kReadOnly.value(extension)) != nullptr);
            return;
        }
        const RecordingType* type = nullptr;
        for (const RecordingType& candidate : recordingTypes()) {
            if (candidate.extension == extension)
                type = &candidate;
        }
        const QString path = m_dir.filePath("录音." + extension);
        QCOMPARE(QProcess::execute("ffmpeg", writing(*type, path)), 0);
        QVERIFY(QFileInfo(path).size() > 0);

        QSignalSpy loaded(m_player.get(), &MediaPlayer::loaded);
        QSignalSpy failed(m_player.get(), &MediaPlayer::loadFailed);
        m_player->setUrl(path);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() + failed.size() > 0, 20000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().at(1).toString()));
        QVERIFY(m_player->duration() > 0.5);
    }
};

QTEST_MAIN(OpeningPlayerTest)
#include "opening_player_test.moc"
