#include "models/model_commands.h"

#include "models/chosen_models.h"
#include "notices/notices.h"
#include "playback/queued_call.h"
#include "recognition/recognition_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

ModelCommands::ModelCommands(ModelControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {}

ModelCommands::~ModelCommands() {
    if (m_worker) {
        m_cancel->store(true);
        m_worker->wait();
    }
}

void ModelCommands::attach(RecognitionDialog* dialog) {
    m_dialog = dialog;
    // Keeping a choice writes the settings file, which may fail: told, and the program goes on.
    connect(dialog, &RecognitionDialog::installRequested, this, guarded([this] { chooseArchive(); }));
    connect(dialog, &RecognitionDialog::installFolderRequested, this, guarded([this] { chooseFolder(); }));
    connect(dialog, &RecognitionDialog::installCancelRequested, this, &ModelCommands::cancelInstall);
    connect(dialog, &RecognitionDialog::removeRequested, this, guarded([this] { removeSelected(); }));
    connect(dialog, &RecognitionDialog::modelChosen, this, [this](int kind, const QString& folder) {
        runGuarded([&] { m_controls.choose(withChosen(m_controls.settings(), ModelKind(kind), folder)); });
    });
    dialog->setInstalling(m_installing);
    showChoices();
}

void ModelCommands::refresh() {
    const int listing = ++m_listing;
    const auto post = queuedCaller(this);
    QThread* reader = QThread::create([folder = m_controls.modelsFolder, post, listing] {
        const QList<InstalledModel> models = listInstalledModels(folder);
        post([models, listing](ModelCommands& commands) {
            if (listing != commands.m_listing)
                return;
            commands.m_models = models;
            commands.showChoices();
            emit commands.listed();
        });
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void ModelCommands::showChoices() {
    if (!m_dialog)
        return;
    const RecognitionSettings settings = m_controls.settings();
    m_dialog->showModels(m_models, chosenFolders(settings));
    m_dialog->showAdvice(m_models.isEmpty() && settings.modelFolder.isEmpty());
}

void ModelCommands::chooseArchive() {
    install(m_controls.chooseArchive(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
}

void ModelCommands::chooseFolder() {
    install(m_controls.chooseFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
}

void ModelCommands::install(const QString& source) {
    if (source.isEmpty() || m_installing)
        return;
    m_installing = true;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    if (m_dialog)
        m_dialog->setInstalling(true);
    m_controls.note(QStringLiteral("正在安装模型：%1").arg(QFileInfo(source).fileName()));
    const auto post = queuedCaller(this);
    m_worker = QThread::create([source, folder = m_controls.modelsFolder, cancel = m_cancel, post] {
        int shown = -1;
        const InstallOutcome outcome =
            installModels(source, folder, kModelArchiveLimits, [&](qint64 done, qint64 total) {
                // A thousandth at a time: the window hears of progress, not of every block.
                const int permille = total > 0 ? int(std::min<qint64>(done, total) * 1000 / total) : 0;
                if (permille != shown) {
                    shown = permille;
                    post([done, total](ModelCommands& commands) {
                        if (commands.m_dialog && commands.m_installing)
                            commands.m_dialog->showInstallProgress(done, total);
                    });
                }
                return !cancel->load();
            });
        post([outcome](ModelCommands& commands) { commands.installFinished(outcome); });
    });
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

void ModelCommands::cancelInstall() {
    if (m_installing)
        m_cancel->store(true);
}

void ModelCommands::installFinished(const InstallOutcome& outcome) {
    m_installing = false;
    if (m_dialog)
        m_dialog->setInstalling(false);
    if (outcome.cancelled) {
        m_controls.note(QStringLiteral("模型安装已取消"));
    } else if (!outcome.failure.isEmpty()) {
        m_controls.note(QStringLiteral("模型未安装"));
        m_controls.notice(outcome.failure);
    } else {
        const RecognitionSettings settings = m_controls.settings();
        const RecognitionSettings chosen = withInstalledChosen(settings, outcome.installed);
        if (!(chosen == settings))
            runGuarded([&] { m_controls.choose(chosen); });
        QStringList names;
        for (const InstalledModel& model : outcome.installed)
            names << QStringLiteral("%1（%2）").arg(model.name, kindName(model.kind));
        m_controls.note(QStringLiteral("已安装模型：%1").arg(names.join(QStringLiteral("、"))));
    }
    refresh();
    emit installEnded(outcome);
}

void ModelCommands::removeSelected() {
    if (!m_dialog || m_installing)
        return;
    const QString folder = m_dialog->selectedModel();
    if (folder.isEmpty())
        return;
    const QString name = QFileInfo(folder).fileName();
    if (!m_controls.ask(
            QStringLiteral("要删除模型“%1”吗？它的文件夹会从磁盘上删除，再用时须重新安装。").arg(name)))
        return;
    if (!QDir(folder).removeRecursively())
        m_controls.notice(QStringLiteral("无法完全删除模型“%1”的文件夹“%2”。").arg(name, folder));
    const RecognitionSettings settings = m_controls.settings();
    const RecognitionSettings kept = withoutFolder(settings, folder);
    if (!(kept == settings))
        m_controls.choose(kept);
    m_controls.note(QStringLiteral("已删除模型：%1").arg(name));
    refresh();
}
