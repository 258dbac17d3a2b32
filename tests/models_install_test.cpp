// Models installed from archives that the test writes with libarchive's own writer: each format as
// published, a bare model file and an unpacked folder, archives of several models; hostile
// archives (climbing paths, links, devices, a bomb, cut short) refused with nothing left behind;
// an installed model replaced only by a complete one; a cancel that leaves nothing.
#include "models/model_install.h"
#include "support/archive_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ArchiveFormat)
Q_DECLARE_METATYPE(ModelKind)

namespace {

QByteArray digitsFile(const QString& name) {
    return contentOf(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + name);
}

QByteArray sileroFile() {
    return contentOf(QStringLiteral(TAVRILO_RECOGNITION_VAD_DIR "/silero_vad.onnx"));
}

// The published recogniser's layout: one top folder, the model, its tokens and some more.
QList<ArchiveItem> recogniser(const QString& top = "sherpa-onnx-digits") {
    return {{top + "/", {}, ArchiveItem::Kind::Folder},
            {top + "/model.onnx", digitsFile("model.onnx")},
            {top + "/tokens.txt", digitsFile("tokens.txt")},
            {top + "/test_wavs/README.md", "录音"}};
}

// Every file under the folder, hidden ones too, by path from it.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator found(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        files << QDir(folder).relativeFilePath(found.next());
    files.sort();
    return files;
}

const ArchiveLimits kSmall{1 << 20, 3 << 19, 100}; // 1 MB a file, 1.5 MB in all

} // namespace

class ModelsInstallTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/模型 安装-XXXXXX")};
    int m_count = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A models folder of its own for each case.
    QString freshModels() { return path(QStringLiteral("models %1").arg(++m_count)); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void archivesAsPublished_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("tar.bz2") << ArchiveFormat::TarBz2 << "sherpa-onnx-digits.tar.bz2";
        QTest::newRow("tar.gz") << ArchiveFormat::TarGz << "sherpa-onnx-digits.tar.gz";
        QTest::newRow("tar.xz") << ArchiveFormat::TarXz << "sherpa-onnx-digits.tar.xz";
        QTest::newRow("zip") << ArchiveFormat::Zip << "sherpa-onnx-digits.zip";
    }
    void archivesAsPublished() {
        QFETCH(ArchiveFormat, format);
        QFETCH(QString, name);
#ifdef Q_OS_WIN
        // libarchive's writer on Windows (built without iconv) puts no name beyond the system's code
        // page into a tar entry: the test's tar archives keep to ASCII there; its zip ones do not.
        const bool asciiOnly = format != ArchiveFormat::Zip;
#else
        const bool asciiOnly = false;
#endif
        const QString kPublishedName =
            asciiOnly ? QStringLiteral("sherpa-onnx-digits") : QStringLiteral("sherpa-onnx-数字");
        const QString archive = path(name);
        writeArchive(archive, format, recogniser(kPublishedName));
        const QString models = freshModels();
        QList<qint64> heard;
        const InstallOutcome outcome =
            installModels(archive, models, kModelArchiveLimits, [&](qint64 done, qint64 total) {
                heard << done;
                return total == QFileInfo(archive).size();
            });
        QCOMPARE(outcome.failure, QString());
        QVERIFY(!outcome.cancelled);
        QCOMPARE(outcome.installed.size(), 1);
        const InstalledModel& model = outcome.installed.first();
        QCOMPARE(model.name, kPublishedName);
        QCOMPARE(model.folder, models + "/" + kPublishedName);
        QCOMPARE(model.kind, ModelKind::Recogniser);
        QCOMPARE(model.family, ModelFamily::NemoCtc);
        QCOMPARE(model.file, model.folder + "/model.onnx");
        QCOMPARE(filesUnder(models),
                 (QStringList{kPublishedName, kPublishedName + "/model.onnx", kPublishedName + "/test_wavs",
                              kPublishedName + "/test_wavs/README.md", kPublishedName + "/tokens.txt"}));
        QCOMPARE(contentOf(model.file), digitsFile("model.onnx"));
        QCOMPARE(listInstalledModels(models), QList<InstalledModel>{inspectInstalledModel(model.folder)});
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.last(), QFileInfo(archive).size());
    }

    // Speaker embedding models are published as bare .onnx files, Silero's as silero_vad.onnx;
    // a folder the typist unpacked is copied as it is; loose files are named after the archive.
    void otherSources_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<ModelKind>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("a bare model") << "silero_vad.onnx"
                                      << "silero_vad" << ModelKind::VoiceDetection << "silero_vad.onnx";
        QTest::newRow("a bare embedding model")
            << "3dspeaker_eres2net.onnx"
            << "3dspeaker_eres2net" << ModelKind::Embedding << "3dspeaker_eres2net.onnx";
        QTest::newRow("an unpacked folder") << "解开的 模型"
                                            << "解开的 模型" << ModelKind::Recogniser << "model.onnx";
        QTest::newRow("loose files") << "loose.tar.gz"
                                     << "loose" << ModelKind::Recogniser << "model.onnx";
    }
    void otherSources() {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(ModelKind, kind);
        QFETCH(QString, file);
        const QString chosen = path(QStringLiteral("sources/") + source);
        if (source == "silero_vad.onnx") {
            writeFile(chosen, sileroFile());
        } else if (source.endsWith(".onnx")) {
            writeFile(chosen, onnxWithMetadata({{"framework", "wespeaker"},
                                                {"output_dim", "256"},
                                                {"sample_rate", "16000"},
                                                {"normalize_samples", "1"},
                                                {"language", "English"}}));
        } else if (source.endsWith(".tar.gz")) {
            QDir().mkpath(path("sources"));
            writeArchive(
                chosen, ArchiveFormat::TarGz,
                {{"model.onnx", digitsFile("model.onnx")}, {"tokens.txt", digitsFile("tokens.txt")}});
        } else {
            writeFile(chosen + "/model.onnx", digitsFile("model.onnx"));
            writeFile(chosen + "/tokens.txt", digitsFile("tokens.txt"));
            writeFile(chosen + "/说明/README.md", "说明");
        }
        const QString models = freshModels();
        const InstallOutcome outcome = installModels(chosen, models, kModelArchiveLimits);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.installed.size(), 1);
        QCOMPARE(outcome.installed.first().name, name);
        QCOMPARE(outcome.installed.first().kind, kind);
        QCOMPARE(outcome.installed.first().file, models + "/" + name + "/" + file);
        QCOMPARE(contentOf(outcome.installed.first().file),
                 contentOf(source.endsWith(".onnx")
                               ? chosen
                               : QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/model.onnx")));
        QCOMPARE(filesUnder(models).first(), name); // nothing hidden left
        QVERIFY(QFileInfo::exists(chosen));         // the typist's own is left as it was
    }

    // An archive of several model folders installs each of them, passing over what is no model.
    void severalModels() {
        const QString archive = path("several.tar.bz2");
        QList<ArchiveItem> items = recogniser("kit/digits");
        items << ArchiveItem{"kit/vad/silero_vad.onnx", sileroFile()} << ArchiveItem{"kit/README.md", "说明"}
              << ArchiveItem{"kit/docs/a.txt", "a"};
        writeArchive(archive, ArchiveFormat::TarBz2, items);
        const QString models = freshModels();
        const InstallOutcome outcome = installModels(archive, models, kModelArchiveLimits);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.installed.size(), 2);
        QCOMPARE(outcome.installed[0].kind, ModelKind::Recogniser);
        QCOMPARE(outcome.installed[1].kind, ModelKind::VoiceDetection);
        QCOMPARE(QDir(models).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"digits", "vad"}));
    }

    void hostileArchives_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<QList<ArchiveItem>>("items");
        QTest::addColumn<QString>("reason"); // a part of it
        const auto withBad = [](const ArchiveItem& bad) { return recogniser() << bad; };
        QTest::newRow("climbing out")
            << ArchiveFormat::TarGz << withBad({"sherpa-onnx-digits/../../evil", "x"})
            << "指向模型文件夹以外";
        QTest::newRow("climbing out of a zip")
            << ArchiveFormat::Zip << withBad({"../evil", "x"}) << "指向模型文件夹以外";
        QTest::newRow("climbing with backslashes")
            << ArchiveFormat::Zip << withBad({"sherpa-onnx-digits\\..\\..\\evil", "x"})
            << "指向模型文件夹以外";
        QTest::newRow("absolute") << ArchiveFormat::TarBz2 << withBad({"/tmp/evil", "x"}) << "绝对路径";
        QTest::newRow("a drive") << ArchiveFormat::Zip << withBad({"C:/evil", "x"}) << "绝对路径";
        QTest::newRow("a symbolic link")
            << ArchiveFormat::TarXz
            << withBad({"sherpa-onnx-digits/etc", {}, ArchiveItem::Kind::Symlink, "/etc"}) << "是链接";
        QTest::newRow("a hard link")
            << ArchiveFormat::TarGz
            << withBad({"sherpa-onnx-digits/passwd", {}, ArchiveItem::Kind::Hardlink, "/etc/passwd"})
            << "是链接";
        QTest::newRow("a device") << ArchiveFormat::TarGz
                                  << withBad({"sherpa-onnx-digits/zero", {}, ArchiveItem::Kind::Device})
                                  << "设备";
        QTest::newRow("a pipe") << ArchiveFormat::TarGz
                                << withBad({"sherpa-onnx-digits/pipe", {}, ArchiveItem::Kind::Fifo})
                                << "管道";
        // 64 MB of zeros pack into some 64 KB.
        QTest::newRow("a bomb") << ArchiveFormat::TarGz
                                << withBad({"sherpa-onnx-digits/bomb", QByteArray(64 << 20, '\0')})
                                << "解开后超过 1.0 MB";
        QTest::newRow("a bomb in a zip")
            << ArchiveFormat::Zip << withBad({"sherpa-onnx-digits/bomb", QByteArray(64 << 20, '\0')})
            << "解开后超过 1.0 MB";
        // Each file within its bound, all of them past theirs: counted as they come out.
        QTest::newRow("many files, each small")
            << ArchiveFormat::TarXz << withBad({"sherpa-onnx-digits/a", QByteArray(1000 << 10, 'a')})
            << "压缩包解开后超过 1.5 MB";
        QTest::newRow("no model")
            << ArchiveFormat::TarBz2 << QList<ArchiveItem>{{"m/README.md", "说明"}, {"m/tokens.txt", "a 0"}}
            << "“hostile.archive”中没有可用的模型：所选文件夹中没有可用的识别模型：缺少 "
               "model.int8.onnx 或 model.onnx。";
        QTest::newRow("empty") << ArchiveFormat::TarGz << QList<ArchiveItem>{}
                               << "没有可用的模型：文件夹中没有模型文件（.onnx）。";
    }
    void hostileArchives() {
        QFETCH(ArchiveFormat, format);
        QFETCH(QList<ArchiveItem>, items);
        QFETCH(QString, reason);
        const QString archive = path("hostile.archive");
        QFile::remove(archive);
        writeArchive(archive, format, items);
        const QString models = freshModels();
        const InstallOutcome outcome = installModels(archive, models, kSmall);
        QVERIFY2(outcome.failure.contains(reason), qPrintable(outcome.failure));
        QVERIFY(outcome.installed.isEmpty());
        QCOMPARE(filesUnder(models), QStringList());
        QVERIFY(!QFileInfo::exists(path("evil")));
        QVERIFY(!QFileInfo::exists("/tmp/evil"));
    }

    // Cut anywhere past its start, or not an archive at all, nothing is installed.
    void damagedArchives_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tar.bz2 cut in half") << ArchiveFormat::TarBz2 << 0.5 << "已损坏";
        QTest::newRow("tar.gz cut near its end") << ArchiveFormat::TarGz << 0.9 << "压缩包不完整或已损坏";
        QTest::newRow("tar.xz cut in half") << ArchiveFormat::TarXz << 0.5 << "已损坏";
        QTest::newRow("zip cut in half") << ArchiveFormat::Zip << 0.5 << "已损坏";
        QTest::newRow("its first bytes only") << ArchiveFormat::TarGz << 0.001 << "已损坏";
    }
    void damagedArchives() {
        QFETCH(ArchiveFormat, format);
        QFETCH(double, kept);
        QFETCH(QString, reason);
        const QString archive = path("cut.archive");
        QFile::remove(archive);
        writeArchive(archive, format, recogniser());
        QFile file(archive);
        QVERIFY(file.resize(qint64(file.size() * kept)));
        const QString models = freshModels();
        const InstallOutcome outcome = installModels(archive, models, kModelArchiveLimits);
        QVERIFY2(outcome.failure.contains(reason), qPrintable(outcome.failure));
        QCOMPARE(filesUnder(models), QStringList());
    }

    void notAnArchive() {
        const QString fake = path("fake.tar.bz2");
        writeFile(fake, QByteArray(5000, 'x'));
        const InstallOutcome outcome = installModels(fake, freshModels(), kModelArchiveLimits);
        QVERIFY2(outcome.failure.contains("不是可识别的压缩包"), qPrintable(outcome.failure));
    }

    // A second install of the same model replaces it only once the new one is complete: a damaged
    // one leaves the old as it was, a good one takes its place.
    void replacedOnlyWhenComplete() {
        const QString models = freshModels();
        const QString first = path("first/sherpa-onnx-digits.tar.gz");
        QDir().mkpath(path("first"));
        writeArchive(first, ArchiveFormat::TarGz, recogniser());
        QCOMPARE(installModels(first, models, kModelArchiveLimits).failure, QString());
        const QStringList before = filesUnder(models);

        QList<ArchiveItem> newer = recogniser();
        newer[3] = {"sherpa-onnx-digits/NEW.md", "新"};
        const QString damaged = path("damaged/sherpa-onnx-digits.tar.gz");
        QDir().mkpath(path("damaged"));
        writeArchive(damaged, ArchiveFormat::TarGz, newer);
        QFile cut(damaged);
        QVERIFY(cut.resize(cut.size() * 3 / 4));
        QVERIFY(!installModels(damaged, models, kModelArchiveLimits).failure.isEmpty());
        QCOMPARE(filesUnder(models), before);

        const QString good = path("good/sherpa-onnx-digits.tar.xz");
        QDir().mkpath(path("good"));
        writeArchive(good, ArchiveFormat::TarXz, newer);
        const InstallOutcome outcome = installModels(good, models, kModelArchiveLimits);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(filesUnder(models),
                 (QStringList{"sherpa-onnx-digits", "sherpa-onnx-digits/NEW.md",
                              "sherpa-onnx-digits/model.onnx", "sherpa-onnx-digits/tokens.txt"}));
    }

    // A cancel at any point leaves the models folder as it was: an earlier install stands.
    void cancelLeavesNothing_data() {
        QTest::addColumn<int>("answers"); // progress calls answered yes before the no
        QTest::newRow("at once") << 0;
        QTest::newRow("part of the way") << 3;
        QTest::newRow("once unpacked") << 1000000;
    }
    void cancelLeavesNothing() {
        QFETCH(int, answers);
        const QString models = freshModels();
        const QString archive = path("cancel/sherpa-onnx-digits.tar.bz2");
        QDir().mkpath(path("cancel"));
        QList<ArchiveItem> items = recogniser();
        items << ArchiveItem{"sherpa-onnx-digits/padding", QByteArray(2 << 20, 'p')};
        writeArchive(archive, ArchiveFormat::TarBz2, items);
        writeArchive(path("cancel/other.tar.gz"), ArchiveFormat::TarGz, recogniser("other"));
        QCOMPARE(installModels(path("cancel/other.tar.gz"), models, kModelArchiveLimits).failure, QString());
        int calls = 0;
        int last = 0;
        const InstallOutcome outcome =
            installModels(archive, models, kModelArchiveLimits, [&](qint64 done, qint64 total) {
                // The last call, with everything read, answers no where the rest said yes.
                last = done == total ? calls : last;
                return calls++ < answers && done < total;
            });
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.failure, QString());
        QVERIFY(outcome.installed.isEmpty());
        QCOMPARE(QDir(models).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"other"});
    }

    // What an install left when its program ended is removed by the next; one under way (its lock
    // held) is let be.
    void staleInstallsRemoved() {
        const QString models = freshModels();
        writeFile(models + "/.installing-AbC123/unpacked/m/model.onnx", "部分");
        writeFile(models + "/.installing-Live12/unpacked/m/model.onnx", "进行中");
        QLockFile live(models + "/.installing-Live12.lock");
        QVERIFY(live.tryLock(0));
        const QString archive = path("stale/sherpa-onnx-digits.tar.gz");
        QDir().mkpath(path("stale"));
        writeArchive(archive, ArchiveFormat::TarGz, recogniser());
        QCOMPARE(installModels(archive, models, kModelArchiveLimits).failure, QString());
        QCOMPARE(QDir(models).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{".installing-Live12", ".installing-Live12.lock", "sherpa-onnx-digits"}));
    }

    // A file where the models folder should be: told, nothing else.
    void modelsFolderUnwritable() {
        const QString models = path("a file");
        writeFile(models, "x");
        const QString archive = path("w/sherpa-onnx-digits.tar.gz");
        QDir().mkpath(path("w"));
        writeArchive(archive, ArchiveFormat::TarGz, recogniser());
        const InstallOutcome outcome = installModels(archive, models, kModelArchiveLimits);
        QVERIFY2(outcome.failure.contains(models), qPrintable(outcome.failure));
        QCOMPARE(contentOf(models), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(ModelsInstallTest)
#include "models_install_test.moc"
