#pragma once

#include "recognition/recognition_settings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MediaPlayer;
class QPlainTextEdit;
class QWidget;
class RecognitionDialog;
class RecognitionJob;

// What the recognition works with.
struct RecognitionControls {
    QPlainTextEdit* text = nullptr;
    MediaPlayer* player = nullptr;
    QWidget* owner = nullptr; // the window the dialog stays over
    std::function<RecognitionSettings()> read;
    std::function<void(const RecognitionSettings&)> save; // throws on failure
    std::function<void(const QString&)> note;             // a line in the player strip
    std::function<void(const QString&)> notice;
    std::function<QString(const QString& start)> chooseFolder; // empty when cancelled
    std::function<bool(const QString&)> ask;                   // a Yes/No question
};

// 更多功能 → 语音识别草稿: the dialog, the recognition of the open recording in a worker, and the
// draft put into the text area as one undoable edit: where the text area is empty the draft fills
// it, otherwise it goes in at the caret on lines of its own.
class RecognitionCommands : public QObject {
    Q_OBJECT

public:
    explicit RecognitionCommands(RecognitionControls controls, QObject* parent = nullptr);
    ~RecognitionCommands() override;

    // Opens the dialog, or brings it to the front; says why where this build cannot recognise.
    void openDialog();
    void chooseFolder();
    void start();
    // Stops; what was recognised goes into the text area.
    void cancel();
    bool running() const;
    // Closing the window during a recognition asks; Yes stops it (keeping its text) and closes.
    bool mayClose();

    RecognitionDialog* dialog() const;
    RecognitionJob& job() { return *m_job; }

private:
    void showFolder(const QString& folder);
    void finished(bool cancelled, const QString& problem);
    void insertDraft();

    RecognitionControls m_controls;
    QPointer<RecognitionDialog> m_dialog;
    RecognitionJob* m_job;
    RecognitionSettings m_settings;
    QString m_recording; // the one being recognised
};
