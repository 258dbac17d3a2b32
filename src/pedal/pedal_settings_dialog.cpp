#include "pedal/pedal_settings_dialog.h"

#include "notices/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Room for the longest choice and a character more: the text is measured in the window's
// pixels but drawn in the screen's, and at a scale such as 1.5 each glyph can take part of a
// pixel more than measured; the combo box's own size leaves only a few pixels to spare.
void fitLongestChoice(QComboBox* box) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(box->sizeHint().width() + box->fontMetrics().horizontalAdvance(QChar(0x4E2D)));
}

} // namespace

PedalSettingsDialog::PedalSettingsDialog(const ListeningSettings& settings, const QString& pedalName,
                                         Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_rewind(new QSpinBox(this))
    , m_pedal(new QLabel(pedalName.isEmpty() ? QStringLiteral("未检测到脚踏板") : pedalName, this)) {
    setObjectName(QStringLiteral("PedalSettingsDialog"));
    setWindowTitle(QStringLiteral("脚踏板与自动回退"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    m_rewind->setObjectName(QStringLiteral("rewindSeconds"));
    m_rewind->setRange(0, kLargestRewind);
    m_rewind->setValue(settings.rewindSeconds);
    m_pedal->setObjectName(QStringLiteral("pedalName"));

    auto* pedals = new QGroupBox(QStringLiteral("脚踏板"), this);
    auto* pedalForm = new QFormLayout(pedals);
    pedalForm->addRow(m_pedal);
    const char* names[kPedalCount] = {"leftPedal", "middlePedal", "rightPedal"};
    const QString captions[kPedalCount] = {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")};
    for (int i = 0; i < kPedalCount; ++i) {
        m_actions[i] = new QComboBox(pedals);
        m_actions[i]->setObjectName(QLatin1String(names[i]));
        for (const PedalAction action : pedalActions())
            m_actions[i]->addItem(pedalActionName(action), int(action));
        m_actions[i]->setCurrentIndex(m_actions[i]->findData(int(settings.pedals[i])));
        fitLongestChoice(m_actions[i]);
        pedalForm->addRow(captions[i], m_actions[i]);
    }

    QHBoxLayout* buttons = saveOrCancelButtons(this, [this] { m_save(chosen()); });

    auto* rewind = new QFormLayout;
    rewind->addRow(QStringLiteral("自动回退（秒）"), m_rewind);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rewind);
    layout->addWidget(pedals);
    layout->addLayout(buttons);
}

ListeningSettings PedalSettingsDialog::chosen() const {
    ListeningSettings settings;
    settings.rewindSeconds = m_rewind->value();
    for (int i = 0; i < kPedalCount; ++i)
        settings.pedals[i] = PedalAction(m_actions[i]->currentData().toInt());
    return settings;
}
