#include "models/model_install.h"

#include "models/model_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

namespace {

// Copies a chosen file or folder into the sink, the way an archive's entries would come.
UnpackOutcome copyInto(const QString& source, const QString& top, const ArchiveLimits& limits,
                       ArchiveSink& sink, qint64 total, const std::function<bool(qint64, qint64)>& progress) {
    UnpackOutcome outcome;
    QStringList files;
    const QFileInfo info(source);
    if (info.isDir()) {
        QDirIterator found(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (found.hasNext())
            files << found.next();
        files.sort();
    } else {
        files << source;
    }
    const QDir base = info.isDir() ? QDir(source) : info.dir();
    qint64 done = 0;
    for (const QString& path : files) {
        const QString relative = top + '/' + base.relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            outcome.failure = sink.folder(relative);
            if (!outcome.failure.isEmpty())
                return outcome;
            continue;
        }
        if (++outcome.entries > limits.entries) {
            outcome.failure = tooManyEntriesText(limits.entries);
            return outcome;
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            outcome.failure = QStringLiteral("无法读取“%1”：%2").arg(path, in.errorString());
            return outcome;
        }
        outcome.failure = sink.beginFile(relative);
        if (!outcome.failure.isEmpty())
            return outcome;
        QByteArray block;
        while (!(block = in.read(1 << 20)).isEmpty()) {
            outcome.bytes += block.size();
            done += block.size();
            if (outcome.bytes > limits.totalBytes) {
                outcome.failure = archiveTooLargeText(limits.totalBytes);
                return outcome;
            }
            outcome.failure = sink.write(block.constData(), block.size());
            if (!outcome.failure.isEmpty())
                return outcome;
            if (progress && !progress(done, total)) {
                outcome.cancelled = true;
                return outcome;
            }
        }
        outcome.failure = sink.endFile();
        if (!outcome.failure.isEmpty())
            return outcome;
    }
    return outcome;
}

qint64 bytesOf(const QString& source) {
    const QFileInfo info(source);
    if (!info.isDir())
        return info.size();
    qint64 bytes = 0;
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

// The model folders of what was unpacked: the folder itself where it is one, else its own folders
// that are models; with the reason where there is none.
QList<InstalledModel> modelsUnder(const QString& root, QString* reason) {
    const InstalledModel whole = inspectInstalledModel(root);
    if (whole.usable())
        return {whole};
    QList<InstalledModel> models;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const InstalledModel model = inspectInstalledModel(dir.filePath(name));
        if (model.usable())
            models << model;
    }
    *reason = whole.reason;
    return models;
}

// Puts a complete model folder in place of `target`; an old one there goes only once the new one
// has taken its place (into `trash`, thrown away with the temporary folder).
bool putInPlace(const QString& model, const QString& target, const QString& trash) {
    const bool old = QFileInfo::exists(target);
    if (old && !QDir().rename(target, trash))
        return false;
    if (QDir().rename(model, target))
        return true;
    if (old)
        QDir().rename(trash, target);
    return false;
}

const QString kInstalling = QStringLiteral(".installing-");

// Installs that were under way when their program ended (their lock's owner is gone) hold what
// they had unpacked: gigabytes, never listed. Installs of another running copy are let be.
void removeStaleInstalls(const QString& modelsFolder) {
    const QDir dir(modelsFolder);
    for (const QString& name : dir.entryList({kInstalling + '*'}, QDir::Dirs | QDir::Hidden)) {
        QLockFile lock(dir.filePath(name) + QStringLiteral(".lock"));
        if (lock.tryLock(0))
            QDir(dir.filePath(name)).removeRecursively();
    }
}

} // namespace

QString modelNameOf(const QString& fileName) {
    QString name = fileName;
    for (const QString ending : {".tar.bz2", ".tar.gz", ".tgz", ".tar.xz", ".zip", ".onnx"})
        if (name.endsWith(ending, Qt::CaseInsensitive)) {
            name.chop(ending.size());
            break;
        }
    while (name.startsWith('.'))
        name.remove(0, 1);
    return name.trimmed();
}

InstallOutcome installModels(const QString& source, const QString& modelsFolder, const ArchiveLimits& limits,
                             const std::function<bool(qint64 done, qint64 total)>& progress) {
    InstallOutcome outcome;
    const QFileInfo info(source);
    const QString sourceName = modelNameOf(info.fileName());
    if (!info.exists()) {
        outcome.failure = QStringLiteral("所选的“%1”不存在，未安装。").arg(source);
        return outcome;
    }
    if (sourceName.isEmpty()) {
        outcome.failure = QStringLiteral("无法从“%1”得出模型的名称，未安装。").arg(info.fileName());
        return outcome;
    }
    if (!QDir().mkpath(modelsFolder)) {
        outcome.failure = QStringLiteral("无法创建模型文件夹“%1”，未安装。").arg(modelsFolder);
        return outcome;
    }
    // Beside the models, so that putting in place is a rename on the same disk; hidden, so that the
    // list passes over it; removed with all it holds whatever happens.
    removeStaleInstalls(modelsFolder);
    QTemporaryDir temporary(QDir(modelsFolder).filePath(kInstalling + QStringLiteral("XXXXXX")));
    if (!temporary.isValid()) {
        outcome.failure =
            QStringLiteral("无法在“%1”中写入（%2），未安装。").arg(modelsFolder, temporary.errorString());
        return outcome;
    }
    // Held while this install runs: another copy of the program then leaves its folder be.
    QLockFile running(temporary.path() + QStringLiteral(".lock"));
    running.tryLock(0);
    const QString unpacked = temporary.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    FolderSink sink(unpacked);
    const qint64 total = bytesOf(source);
    UnpackOutcome unpacking;
    if (info.isDir() || info.suffix().compare(QLatin1String("onnx"), Qt::CaseInsensitive) == 0) {
        const QString top = info.isDir() ? info.fileName() : sourceName;
        unpacking = copyInto(source, top, limits, sink, total, progress);
    } else {
        QFile archive(source);
        if (!archive.open(QIODevice::ReadOnly)) {
            outcome.failure = QStringLiteral("无法读取“%1”：%2").arg(source, archive.errorString());
            return outcome;
        }
        unpacking = unpackArchive(archive, limits, sink,
                                  [&](qint64 read) { return !progress || progress(read, total); });
    }
    if (unpacking.cancelled || !unpacking.failure.isEmpty()) {
        outcome.cancelled = unpacking.cancelled;
        outcome.failure = unpacking.failure;
        return outcome;
    }
    // An archive of one top folder is that model; an archive of loose files is named after itself.
    QString root = unpacked;
    const QStringList top = QDir(unpacked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (top.size() == 1 && QFileInfo(QDir(unpacked).filePath(top.first())).isDir())
        root = QDir(unpacked).filePath(top.first());
    else if (!QDir().rename(unpacked, temporary.filePath(sourceName)))
        return {{}, QStringLiteral("无法在“%1”中写入，未安装。").arg(modelsFolder), false};
    else
        root = temporary.filePath(sourceName);
    QString reason;
    const QList<InstalledModel> models = modelsUnder(root, &reason);
    if (models.isEmpty()) {
        outcome.failure = QStringLiteral("“%1”中没有可用的模型：%2").arg(info.fileName(), reason);
        return outcome;
    }
    if (progress && !progress(total, total)) {
        outcome.cancelled = true;
        return outcome;
    }
    int trash = 0;
    for (const InstalledModel& model : models) {
        const QString name = modelNameOf(model.name).isEmpty() ? sourceName : modelNameOf(model.name);
        const QString target = QDir(modelsFolder).filePath(name);
        if (!putInPlace(model.folder, target, temporary.filePath(QStringLiteral("old-%1").arg(++trash)))) {
            outcome.failure = QStringLiteral("无法把模型“%1”放入“%2”，未安装。").arg(name, modelsFolder);
            return outcome;
        }
        InstalledModel placed = model;
        placed.name = name;
        placed.folder = target;
        placed.file =
            model.file.isEmpty() ? QString() : QDir(target).filePath(QFileInfo(model.file).fileName());
        outcome.installed << placed;
    }
    return outcome;
}
