#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The dialog "语音识别草稿": the model folder and what was found in it, the threads, the number of
// speakers, the progress, and 开始识别 / 取消 / 关闭. It shows; the recognition's commands decide.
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

    QLineEdit* folderEdit() const { return m_folder; }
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
};
