#pragma once

#include "recognition/model_folder.h"
#include "recognition/recognition_settings.h"
#include "timing/text_times.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <functional>

class QAction;
class MediaPlayer;
class QPlainTextEdit;
class QWidget;
class RecognitionDialog;
class RecognitionJob;
class ModelCommands;
struct ChosenFiles;

// What the recognition works with.
struct RecognitionControls {
    QPlainTextEdit* text = nullptr;
    MediaPlayer* player = nullptr;
    QWidget* owner = nullptr; // the window the dialog stays over
    std::function<RecognitionSettings()> read;
    std::function<void(const RecognitionSettings&)> save; // throws on failure
    std::function<void(const QString&)> note;             // a line in the player strip, for a while
    std::function<void(const QString&)> progress;         // … that stands while recognition runs
    std::function<void(const QString&)> notice;
    std::function<QString(const QString& start)> chooseFolder; // empty when cancelled
    std::function<bool(const QString&)> ask;                   // a Yes/No question
    // The draft's characters' times, told right after the draft went in at that position.
    std::function<void(int position, const std::vector<CharTime>& times)> draftTimes;
    // The typist's phrases (the phrase keys'), whose speaker labels label the draft's speakers.
    std::function<QStringList()> phrases = {};
    QString modelsFolder; // where 安装模型… puts models: the program's own, in the user's data
    std::function<QString(const QString& start)> chooseArchive; // a model archive; empty when cancelled
};

// 更多功能 → 语音识别草稿: the dialog, the recognition of the open recording by the recogniser
// process, and the draft put into the text area as one undoable edit: where the text area is empty
// the draft fills it, otherwise it goes on lines of its own where the caret stood when 开始识别 was
// pressed (a place that moves with the typist's edits before it), and the typist's caret, selection
// and view stay where they are. The dialog may be closed meanwhile: the strip shows the progress,
// and the menu item brings the dialog back.
class RecognitionCommands : public QObject {
    Q_OBJECT

public:
    explicit RecognitionCommands(RecognitionControls controls, QObject* parent = nullptr);
    ~RecognitionCommands() override;
    // Its menu item (语音识别草稿) opens it.
    void attachMenuItem(QAction* item);

    // Opens the dialog, or brings it to the front; says why where this build cannot recognise.
    void openDialog();
    void chooseFolder();
    // 术语表…: the glossary of the open recording's folder, in its editor.
    void editGlossary();
    void start();
    // Stops; what was recognised goes into the text area.
    void cancel();
    // Under way, or about to be (its model folder being read).
    bool running() const;
    // Closing the window during a recognition asks; Yes stops it and puts its text in.
    bool mayClose();

    RecognitionDialog* dialog() const;
    RecognitionJob& job() { return *m_job; }
    ModelCommands& models() { return *m_models; }

    // Reads the model folder on a thread of its own (a crafted model file must not hold the
    // window), then hands what was found to `then` on the window's thread, unless these commands
    // are gone or started anew meanwhile.
    // `alongside` runs on that thread too, before.
    void inspectFolder(const QString& folder, std::function<void(const ModelFolder&)> then,
                       std::function<void()> alongside = {});

private:
    void showFolder(const QString& folder);
    void showFound(const QString& folder, const ModelFolder& found);
    void begin(const QString& recording, const ModelFolder& folder, const ChosenFiles& chosen);
    // Keeps the choices and shows them; a new recogniser's folder is read again.
    void choose(const RecognitionSettings& settings);
    void progressed(double done, double total, double elapsed);
    void finished(bool cancelled, const QString& problem);
    void insertDraft();

    RecognitionControls m_controls;
    QPointer<RecognitionDialog> m_dialog;
    RecognitionJob* m_job;
    ModelCommands* m_models;
    RecognitionSettings m_settings;
    QString m_recording; // the one being recognised
    QTextCursor m_place; // where the draft goes
    bool m_starting = false;
    int m_inspection = 0; // counts the folder readings, so that only the latest is heard
};
