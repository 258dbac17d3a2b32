/*
 * Builds the export dialog from the given settings, the labels found in the text and the names
 * known for them. Its widgets start at those values and are read back by chosen() and
 * chosenNames() once exec() returns. The three buttons end exec() with Accepted, Rejected or
 * CheckAsked, which DeliveryCommands tells apart. The format has no widget: chosen() starts from
 * the given settings, so the format passes through unchanged.
 */
#include "delivery/delivery_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// The table is created with one row per label and two columns, which the loop below fills.
DeliveryDialog::DeliveryDialog(const DeliverySettings& settings, const QStringList& labels,
                               const SpeakerNames& names, QWidget* parent)
    : QDialog(parent)
    , m_given(settings)
    , m_keepTimeMarks(new QCheckBox(QStringLiteral("保留时间标记"), this))
    , m_boldSpeakers(new QCheckBox(QStringLiteral("说话人加粗"), this))
    , m_removeFillers(new QCheckBox(QStringLiteral("去除语气词"), this))
    , m_fillers(new QLineEdit(storedFillerWords(settings.fillers), this))
    , m_conversion(new QComboBox(this))
    , m_fullWidth(new QCheckBox(QStringLiteral("标点改为全角"), this))
    , m_names(new QTableWidget(int(labels.size()), 2, this)) {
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
    // The fillers field follows the checkbox, here at the start and through the connection below.
    m_fillers->setEnabled(choices.removeFillers);
    m_conversion->setObjectName(QStringLiteral("conversion"));
    // In the order of ScriptConversion's values.
    m_conversion->addItems({QStringLiteral("不转换"), QStringLiteral("转为简体"), QStringLiteral("转为繁体"),
                            QStringLiteral("转为繁体（台湾）"), QStringLiteral("转为繁体（香港）")});
    // The index is the enum's value, so this works only while the items above keep that order.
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

    m_names->setObjectName(QStringLiteral("speakerNames"));
    m_names->setHorizontalHeaderLabels({QStringLiteral("说话人标签"), QStringLiteral("导出为")});
    m_names->verticalHeader()->hide();
    m_names->horizontalHeader()->setStretchLastSection(true);
    m_names->setToolTip(QStringLiteral("只改导出的文稿，文本区不变；留空则不改"));
    // Column 0 holds the label and lacks ItemIsEditable, so only column 1, the name, can be typed
    // in. The name starts as the one known for the label, if any.
    for (qsizetype row = 0; row < labels.size(); ++row) {
        auto* label = new QTableWidgetItem(labels[row]);
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_names->setItem(int(row), 0, label);
        m_names->setItem(int(row), 1, new QTableWidgetItem(names.value(labels[row])));
    }
    // Without labels the table is hidden, and it has no rows, so chosenNames() gives nothing.
    m_names->setVisible(!labels.isEmpty());
    // Up to six rows without scrolling.
    m_names->setMaximumHeight(m_names->horizontalHeader()->sizeHint().height() +
                              m_names->verticalHeader()->defaultSectionSize() *
                                  int(std::min<qsizetype>(labels.size(), 6)) +
                              2 * m_names->frameWidth());

    auto* check = new QPushButton(QStringLiteral("检查"), this);
    check->setObjectName(QStringLiteral("checkButton"));
    // Not auto-default, so Enter in a field goes to 导出, the default button, and does not ask for
    // the check.
    check->setAutoDefault(false);
    check->setToolTip(QStringLiteral("先做格式检查（更多功能 → 格式检查）"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_names);
    layout->addLayout(buttons);

    connect(exportButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // done(2) ends exec() with a code distinct from Rejected (0) and Accepted (1).
    connect(check, &QPushButton::clicked, this, [this] { done(CheckAsked); });
}

DeliverySettings DeliveryDialog::chosen() const {
    // Starting from the given settings keeps every field not shown, the format among them.
    DeliverySettings settings = m_given;
    settings.fillers = fillerWordsOf(m_fillers->text());
    DeliveryChoices& choices = settings.choices;
    choices.keepTimeMarks = m_keepTimeMarks->isChecked();
    choices.boldSpeakers = m_boldSpeakers->isChecked();
    choices.removeFillers = m_removeFillers->isChecked();
    // The reverse of the cast in the constructor; it relies on the same item order.
    choices.conversion = ScriptConversion(m_conversion->currentIndex());
    choices.fullWidthPunctuation = m_fullWidth->isChecked();
    return settings;
}

// Every row gives an entry, even an empty name. deliveryDocument skips names that are empty after
// cleaning.
SpeakerNames DeliveryDialog::chosenNames() const {
    SpeakerNames names;
    for (int row = 0; row < m_names->rowCount(); ++row)
        names.insert(m_names->item(row, 0)->text(), cleanSpeakerName(m_names->item(row, 1)->text()));
    return names;
}
