#include "journal/unsaved_texts_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

UnsavedTextsDialog::UnsavedTextsDialog(QList<StoredJournal> texts, QWidget* parent)
    : QDialog(parent)
    , m_texts(std::move(texts))
    , m_list(new QListWidget(this))
    , m_preview(new QPlainTextEdit(this))
    , m_restore(new QPushButton(QStringLiteral("恢复"), this)) {
    setObjectName(QStringLiteral("UnsavedTextsDialog"));
    setWindowTitle(QStringLiteral("恢复未保存的文稿"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 480);

    m_list->setObjectName(QStringLiteral("unsavedTextsList"));
    for (const StoredJournal& text : m_texts)
        m_list->addItem(unsavedTextLine(text));
    m_preview->setObjectName(QStringLiteral("unsavedTextPreview"));
    m_preview->setReadOnly(true);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_restore->setDefault(true); // Enter brings back the chosen text
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 2);
    layout->addWidget(new QLabel(QStringLiteral("内容预览："), this));
    layout->addWidget(m_preview, 3);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { restoreChosen(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { restoreChosen(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (!m_texts.isEmpty())
        m_list->setCurrentRow(0);
    showChosen();
}

void UnsavedTextsDialog::showChosen() {
    const int row = m_list->currentRow();
    m_restore->setEnabled(row >= 0);
    // Read when chosen: the list keeps no texts.
    m_preview->setPlainText(row >= 0 ? readJournalFile(m_texts[row].path).text : QString());
}

void UnsavedTextsDialog::restoreChosen() {
    const int row = m_list->currentRow();
    if (row >= 0 && m_restorer && m_restorer(m_texts[row]))
        accept();
}
