#pragma once

#include "models/installed_models.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QTreeWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The dialog "语音识别草稿": the model folder and what was found in it, the installed models with
// 安装模型… / 安装文件夹… / 删除 and the choice of one model of each kind, the threads, the number
// of speakers, the glossary, the progress, and 开始识别 / 取消 / 关闭. It shows; the recognition's
// commands decide.
class RecognitionDialog : public QDialog {
    Q_OBJECT

public:
    explicit RecognitionDialog(QWidget* parent = nullptr);

    void showFolder(const QString& folder, const QString& line, bool usable);
    void setThreads(int threads);
    int threads() const;
    // 说话人数: 0 is 自动.
    void setSpeakers(int speakers);
    int speakers() const;
    // Under way: 开始识别 gives way to 取消, and the progress shows.
    void setRunning(bool running);
    void showProgress(double done, double total, double elapsed);
    // No figures: a new run's dialog shows only its own.
    void clearProgress();
    // The line beside 术语表…: what the glossary does for the model shown.
    void showGlossaryNote(const QString& note);

    // The installed models, and the folder chosen of each kind (empty: none). A recogniser's folder
    // chosen by hand, not among them, is offered too.
    void showModels(const QList<InstalledModel>& models, const QMap<ModelKind, QString>& chosen);
    // Without any model: what to download for Mandarin, and that 安装模型… takes it as it is.
    void showAdvice(bool shown);
    // An install under way: its progress and 取消 show, the buttons that change models do not.
    void setInstalling(bool installing);
    void showInstallProgress(qint64 done, qint64 total);
    // The folder of the model selected in the list; empty without one.
    QString selectedModel() const;

    QLineEdit* folderEdit() const { return m_folder; }
    QTreeWidget* modelList() const { return m_models; }
    QComboBox* choice(ModelKind kind) const { return m_choices.value(kind); }
    QLabel* adviceLine() const { return m_advice; }
    QProgressBar* installBar() const { return m_installBar; }
    QPushButton* installButton() const { return m_install; }
    QPushButton* installFolderButton() const { return m_installFolder; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* installCancelButton() const { return m_installCancel; }
    QLabel* folderLine() const { return m_line; }
    QSpinBox* threadsBox() const { return m_threads; }
    QSpinBox* speakersBox() const { return m_speakers; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* progressLine() const { return m_progressLine; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* glossaryButton() const { return m_glossary; }
    QLabel* glossaryNote() const { return m_glossaryNote; }

signals:
    void chooseRequested();
    void startRequested();
    void cancelRequested();
    void glossaryRequested();
    void installRequested();
    void installFolderRequested();
    void installCancelRequested();
    void removeRequested();
    // The typist chose a model of that kind (a ModelKind) in its box: its folder, empty for none.
    void modelChosen(int kind, const QString& folder);

private:
    QLineEdit* m_folder;
    QLabel* m_line;
    QSpinBox* m_threads;
    QSpinBox* m_speakers;
    QProgressBar* m_progress;
    QLabel* m_progressLine;
    QPushButton* m_choose;
    QPushButton* m_start;
    QPushButton* m_cancel;
    QPushButton* m_close;
    QPushButton* m_glossary;
    QLabel* m_glossaryNote;
    QTreeWidget* m_models;
    QLabel* m_advice;
    QPushButton* m_install;
    QPushButton* m_installFolder;
    QPushButton* m_remove;
    QProgressBar* m_installBar;
    QPushButton* m_installCancel;
    QMap<ModelKind, QComboBox*> m_choices;
};

// The line shown where no model is installed yet.
QString modelAdviceText();
