#include "recognition/recognition_dialog.h"

#include "recognition/recognition_draft.h"
#include "recognition/recognition_settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

RecognitionDialog::RecognitionDialog(QWidget* parent)
    : QDialog(parent)
    , m_folder(new QLineEdit(this))
    , m_line(new QLabel(this))
    , m_threads(new QSpinBox(this))
    , m_speakers(new QSpinBox(this))
    , m_progress(new QProgressBar(this))
    , m_progressLine(new QLabel(this))
    , m_choose(new QPushButton(QStringLiteral("选择…"), this))
    , m_start(new QPushButton(QStringLiteral("开始识别"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_close(new QPushButton(QStringLiteral("关闭"), this))
    , m_glossary(new QPushButton(QStringLiteral("术语表…"), this))
    , m_glossaryNote(new QLabel(this)) {
    setObjectName(QStringLiteral("RecognitionDialog"));
    setWindowTitle(QStringLiteral("语音识别草稿"));
    m_folder->setReadOnly(true);
    m_folder->setObjectName(QStringLiteral("ModelFolderEdit"));
    m_line->setWordWrap(true);
    m_line->setObjectName(QStringLiteral("ModelFolderLine"));
    m_threads->setRange(1, kMostThreads);
    m_speakers->setObjectName(QStringLiteral("SpeakersBox"));
    m_speakers->setRange(0, kMostSpeakers);
    m_speakers->setSpecialValueText(QStringLiteral("自动"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_start->setDefault(true); // Return starts, once a usable folder is shown

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("模型文件夹："), this), 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(m_choose, 0, 2);
    grid->addWidget(m_line, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("线程数："), this), 2, 0);
    grid->addWidget(m_threads, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("说话人数："), this), 3, 0);
    grid->addWidget(m_speakers, 3, 1, Qt::AlignLeft);
    // The job's own words, in the recording's folder.
    m_glossary->setObjectName(QStringLiteral("GlossaryButton"));
    m_glossaryNote->setObjectName(QStringLiteral("GlossaryNote"));
    m_glossaryNote->setWordWrap(true);
    grid->addWidget(m_glossary, 4, 0);
    grid->addWidget(m_glossaryNote, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressLine);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_choose, &QPushButton::clicked, this, &RecognitionDialog::chooseRequested);
    connect(m_start, &QPushButton::clicked, this, &RecognitionDialog::startRequested);
    connect(m_cancel, &QPushButton::clicked, this, &RecognitionDialog::cancelRequested);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_glossary, &QPushButton::clicked, this, &RecognitionDialog::glossaryRequested);
    setRunning(false);
}

void RecognitionDialog::showFolder(const QString& folder, const QString& line, bool usable) {
    m_folder->setText(folder);
    m_line->setText(line);
    m_start->setEnabled(usable && !m_cancel->isVisible());
}

void RecognitionDialog::setThreads(int threads) {
    m_threads->setValue(threads);
}

int RecognitionDialog::threads() const {
    return m_threads->value();
}

void RecognitionDialog::setSpeakers(int speakers) {
    m_speakers->setValue(speakers);
}

int RecognitionDialog::speakers() const {
    return m_speakers->value();
}

void RecognitionDialog::setRunning(bool running) {
    m_start->setVisible(!running);
    m_cancel->setVisible(running);
    m_choose->setEnabled(!running);
    m_threads->setEnabled(!running);
    m_speakers->setEnabled(!running);
    m_progress->setVisible(running || m_progress->value() > 0);
    m_progressLine->setVisible(running || !m_progressLine->text().isEmpty());
}

void RecognitionDialog::showProgress(double done, double total, double elapsed) {
    m_progress->setValue(total > 0 ? int(std::clamp(done / total, 0.0, 1.0) * 1000) : 0);
    m_progressLine->setText(progressText(done, total, elapsed));
}

void RecognitionDialog::clearProgress() {
    m_progress->setValue(0);
    m_progressLine->clear();
    setRunning(false);
}

void RecognitionDialog::showGlossaryNote(const QString& note) {
    m_glossaryNote->setText(note);
}
