#include "delivery/delivery_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DeliveryDialog::DeliveryDialog(const DeliverySettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_given(settings)
    , m_keepTimeMarks(new QCheckBox(QStringLiteral("保留时间标记"), this))
    , m_boldSpeakers(new QCheckBox(QStringLiteral("说话人加粗"), this))
    , m_removeFillers(new QCheckBox(QStringLiteral("去除语气词"), this))
    , m_fillers(new QLineEdit(storedFillerWords(settings.fillers), this))
    , m_conversion(new QComboBox(this))
    , m_fullWidth(new QCheckBox(QStringLiteral("标点改为全角"), this)) {
    setObjectName(QStringLiteral("DeliveryDialog"));
    setWindowTitle(QStringLiteral("导出文稿"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    const DeliveryChoices& choices = settings.choices;
    m_keepTimeMarks->setObjectName(QStringLiteral("keepTimeMarks"));
    m_keepTimeMarks->setChecked(choices.keepTimeMarks);
    m_boldSpeakers->setObjectName(QStringLiteral("boldSpeakers"));
    m_boldSpeakers->setChecked(choices.boldSpeakers);
    m_removeFillers->setObjectName(QStringLiteral("removeFillers"));
    m_removeFillers->setChecked(choices.removeFillers);
    m_fillers->setObjectName(QStringLiteral("fillerWords"));
    m_fillers->setToolTip(QStringLiteral("用逗号分隔；只去掉单独成句或单独成分句的语气词"));
    m_fillers->setEnabled(choices.removeFillers);
    m_conversion->setObjectName(QStringLiteral("conversion"));
    // In the order of ScriptConversion's values.
    m_conversion->addItems({QStringLiteral("不转换"), QStringLiteral("转为简体"), QStringLiteral("转为繁体"),
                            QStringLiteral("转为繁体（台湾）"), QStringLiteral("转为繁体（香港）")});
    m_conversion->setCurrentIndex(int(choices.conversion));
    m_fullWidth->setObjectName(QStringLiteral("fullWidth"));
    m_fullWidth->setChecked(choices.fullWidthPunctuation);
    connect(m_removeFillers, &QCheckBox::toggled, m_fillers, &QWidget::setEnabled);

    auto* form = new QFormLayout;
    form->addRow(m_keepTimeMarks);
    form->addRow(m_boldSpeakers);
    form->addRow(m_removeFillers);
    form->addRow(QStringLiteral("语气词"), m_fillers);
    form->addRow(QStringLiteral("繁简"), m_conversion);
    form->addRow(m_fullWidth);

    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

DeliverySettings DeliveryDialog::chosen() const {
    DeliverySettings settings = m_given;
    settings.fillers = fillerWordsOf(m_fillers->text());
    DeliveryChoices& choices = settings.choices;
    choices.keepTimeMarks = m_keepTimeMarks->isChecked();
    choices.boldSpeakers = m_boldSpeakers->isChecked();
    choices.removeFillers = m_removeFillers->isChecked();
    choices.conversion = ScriptConversion(m_conversion->currentIndex());
    choices.fullWidthPunctuation = m_fullWidth->isChecked();
    return settings;
}
