#pragma once

#include "models/installed_models.h"
#include "models/model_install.h"
#include "recognition/recognition_settings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class RecognitionDialog;

// What the models' commands work with.
struct ModelControls {
    QString modelsFolder;                                       // the program's own, in the user's data
    std::function<RecognitionSettings()> settings;              // the choices as they stand
    std::function<void(const RecognitionSettings&)> choose;     // keeps new choices and shows them
    std::function<QString(const QString& start)> chooseArchive; // empty when cancelled
    std::function<QString(const QString& start)> chooseFolder;
    std::function<void(const QString&)> note;
    std::function<void(const QString&)> notice;
    std::function<bool(const QString&)> ask;
};

// The installed models in the dialog 语音识别草稿: 安装模型… (an archive as downloaded, or a bare
// model file) and 安装文件夹… install off the window's thread with progress and 取消; the list is
// read off it too (a crafted model file must not hold the window); a model of each kind is chosen,
// or none; 删除 removes one, after asking. A first model of a kind installed becomes the chosen one.
class ModelCommands : public QObject {
    Q_OBJECT

public:
    explicit ModelCommands(ModelControls controls, QObject* parent = nullptr);
    // An install under way is cancelled, and waited for: its temporary folder goes with it.
    ~ModelCommands() override;

    void attach(RecognitionDialog* dialog);
    // Reads the models folder again and shows it.
    void refresh();
    // Shows the choices as they stand, on the list last read.
    void showChoices();
    void chooseArchive();
    void chooseFolder();
    void install(const QString& source);
    void cancelInstall();
    void removeSelected();
    bool installing() const { return m_installing; }
    const QList<InstalledModel>& models() const { return m_models; }

signals:
    // The list was read and shown.
    void listed();
    // An install ended: installed, failed (and told) or cancelled.
    void installEnded(const InstallOutcome& outcome);

private:
    void installFinished(const InstallOutcome& outcome);

    ModelControls m_controls;
    QPointer<RecognitionDialog> m_dialog;
    QList<InstalledModel> m_models;
    QPointer<QThread> m_worker;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_installing = false;
    int m_listing = 0; // counts the readings of the list, so that only the latest is shown
};
