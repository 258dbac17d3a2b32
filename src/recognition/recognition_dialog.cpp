#include "recognition/recognition_dialog.h"

#include "models/archive_entry.h"

#include "recognition/recognition_draft.h"
#include "recognition/recognition_settings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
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
    , m_glossaryNote(new QLabel(this))
    , m_models(new QTreeWidget(this))
    , m_advice(new QLabel(modelAdviceText(), this))
    , m_install(new QPushButton(QStringLiteral("安装模型…"), this))
    , m_installFolder(new QPushButton(QStringLiteral("安装文件夹…"), this))
    , m_remove(new QPushButton(QStringLiteral("删除"), this))
    , m_installBar(new QProgressBar(this))
    , m_installCancel(new QPushButton(QStringLiteral("取消"), this)) {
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
    // The installed models: the list with its buttons, then one choice of each kind.
    m_models->setObjectName(QStringLiteral("InstalledModels"));
    m_models->setHeaderLabels({QStringLiteral("模型"), QStringLiteral("类型"), QStringLiteral("大小"),
                               QStringLiteral("语言或说明")});
    m_models->setRootIsDecorated(false);
    m_models->setMinimumHeight(110);
    // The name takes what the kind, size and languages leave.
    m_models->header()->setStretchLastSection(false);
    m_models->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_models->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_advice->setObjectName(QStringLiteral("ModelAdvice"));
    m_advice->setWordWrap(true);
    m_install->setObjectName(QStringLiteral("InstallModelButton"));
    m_installFolder->setObjectName(QStringLiteral("InstallFolderButton"));
    m_remove->setObjectName(QStringLiteral("RemoveModelButton"));
    m_installCancel->setObjectName(QStringLiteral("InstallCancelButton"));
    m_installBar->setObjectName(QStringLiteral("InstallProgress"));
    m_installBar->setRange(0, 1000);
    m_installBar->setTextVisible(false);
    auto* modelButtons = new QVBoxLayout;
    modelButtons->addWidget(m_install);
    modelButtons->addWidget(m_installFolder);
    modelButtons->addWidget(m_remove);
    modelButtons->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("已安装的模型："), this), 3, 0, Qt::AlignTop);
    grid->addWidget(m_models, 3, 1);
    grid->addLayout(modelButtons, 3, 2);
    grid->addWidget(m_advice, 4, 1, 1, 2);
    auto* installing = new QHBoxLayout;
    installing->addWidget(m_installBar);
    installing->addWidget(m_installCancel);
    grid->addLayout(installing, 5, 1, 1, 2);
    const QList<QPair<ModelKind, QString>> kinds{
        {ModelKind::Recogniser, QStringLiteral("识别模型：")},
        {ModelKind::VoiceDetection, QStringLiteral("语音检测：")},
        {ModelKind::Punctuation, QStringLiteral("标点模型：")},
        {ModelKind::Segmentation, QStringLiteral("说话人分段：")},
        {ModelKind::Embedding, QStringLiteral("声纹模型：")},
    };
    int row = 6;
    for (const auto& [kind, caption] : kinds) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ModelChoice%1").arg(int(kind)));
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_choices.insert(kind, box);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row++, 1, 1, 2);
        connect(box, &QComboBox::activated, this,
                [this, kind, box] { emit modelChosen(int(kind), box->currentData().toString()); });
    }
    connect(m_install, &QPushButton::clicked, this, &RecognitionDialog::installRequested);
    connect(m_installFolder, &QPushButton::clicked, this, &RecognitionDialog::installFolderRequested);
    connect(m_remove, &QPushButton::clicked, this, &RecognitionDialog::removeRequested);
    connect(m_installCancel, &QPushButton::clicked, this, &RecognitionDialog::installCancelRequested);
    connect(m_models, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!selectedModel().isEmpty() && m_installCancel->isHidden()); });
    setInstalling(false);
    grid->addWidget(new QLabel(QStringLiteral("说话人数："), this), row, 0);
    grid->addWidget(m_speakers, row++, 1, Qt::AlignLeft);
    // The job's own words, in the recording's folder.
    m_glossary->setObjectName(QStringLiteral("GlossaryButton"));
    m_glossaryNote->setObjectName(QStringLiteral("GlossaryNote"));
    m_glossaryNote->setWordWrap(true);
    grid->addWidget(m_glossary, row, 0);
    grid->addWidget(m_glossaryNote, row++, 1, 1, 2);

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

QString modelAdviceText() {
    return QStringLiteral(
        "尚未安装模型。普通话可下载 sherpa-onnx 的识别模型 sherpa-onnx-paraformer-zh-2023-09-14.tar.bz2"
        "（约 240 MB），或 sherpa-onnx-sense-voice-zh-en-ja-ko-yue-2024-07-17.tar.bz2（约 1 GB，自带标点）。"
        "下载后点“安装模型…”选择下载的压缩包即可，无需解压。");
}

void RecognitionDialog::showModels(const QList<InstalledModel>& models,
                                   const QMap<ModelKind, QString>& chosen) {
    const QString selected = selectedModel();
    m_models->clear();
    for (const InstalledModel& model : models) {
        QString kind = kindName(model.kind);
        if (model.family != ModelFamily::None)
            kind += QStringLiteral("（%1）").arg(familyName(model.family));
        auto* item = new QTreeWidgetItem(
            m_models, {model.name, kind, sizeText(model.bytes),
                       model.usable() ? model.languages.join(QStringLiteral("、")) : model.reason});
        item->setData(0, Qt::UserRole, model.folder);
        item->setToolTip(0, model.folder);
        item->setToolTip(3, item->text(3));
        if (model.folder == selected)
            item->setSelected(true);
    }
    for (auto box = m_choices.begin(); box != m_choices.end(); ++box) {
        QComboBox* choices = box.value();
        const QString wanted = chosen.value(box.key());
        choices->clear();
        choices->addItem(QStringLiteral("（不用）"), QString());
        for (const InstalledModel& model : models)
            if (model.kind == box.key())
                choices->addItem(model.name, model.folder);
        if (!wanted.isEmpty() && choices->findData(wanted) < 0)
            choices->addItem(QStringLiteral("%1（%2）").arg(QFileInfo(wanted).fileName(), wanted), wanted);
        choices->setCurrentIndex(std::max(0, choices->findData(wanted)));
    }
    m_remove->setEnabled(!selectedModel().isEmpty() && m_installCancel->isHidden());
}

void RecognitionDialog::showAdvice(bool shown) {
    m_advice->setVisible(shown);
}

void RecognitionDialog::setInstalling(bool installing) {
    m_installBar->setVisible(installing);
    m_installCancel->setVisible(installing);
    m_install->setEnabled(!installing);
    m_installFolder->setEnabled(!installing);
    m_remove->setEnabled(!installing && !selectedModel().isEmpty());
    if (!installing)
        m_installBar->setValue(0);
}

void RecognitionDialog::showInstallProgress(qint64 done, qint64 total) {
    m_installBar->setValue(total > 0 ? int(std::clamp(double(done) / double(total), 0.0, 1.0) * 1000) : 0);
}

QString RecognitionDialog::selectedModel() const {
    const QList<QTreeWidgetItem*> items = m_models->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(0, Qt::UserRole).toString();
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
