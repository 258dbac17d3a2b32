#include "tools/tools_settings_dialog.h"

#include "notices/dialog_buttons.h"
#include "tools/time_mark_rules.h"
#include "tools/typing_pause.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

ToolsSettingsDialog::ToolsSettingsDialog(const ToolSettings& settings, Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_word(new QLineEdit(settings.unclearWord, this))
    , m_loop(new QSpinBox(this))
    , m_slow(new QDoubleSpinBox(this))
    , m_marks(new QCheckBox(QStringLiteral("每次换行后自动插入时间标记"), this))
    , m_markLead(new QSpinBox(this))
    , m_periodicMarks(new QSpinBox(this))
    , m_typingPause(new QCheckBox(QStringLiteral("边打边停：打字时暂停播放，停打后自动继续"), this))
    , m_resumeDelay(new QSpinBox(this))
    , m_typingLag(new QSpinBox(this))
    , m_follow(new QComboBox(this)) {
    setObjectName(QStringLiteral("ToolsSettingsDialog"));
    setWindowTitle(QStringLiteral("听打工具"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* phrases = new QGroupBox(QStringLiteral("快捷短语（以“：”结尾的是说话人，另起一行）"), this);
    auto* phraseForm = new QFormLayout(phrases);
    for (int i = 0; i < kPhraseCount; ++i) {
        m_phrases[i] = new QLineEdit(settings.phrases.value(i), phrases);
        m_phrases[i]->setObjectName(QStringLiteral("phrase%1").arg(i + 1));
        phraseForm->addRow(QStringLiteral("Ctrl+%1").arg(i + 1), m_phrases[i]);
    }

    m_word->setObjectName(QStringLiteral("unclearWord"));
    m_loop->setObjectName(QStringLiteral("loopSeconds"));
    m_loop->setRange(kShortestLoop, kLongestLoop);
    m_loop->setValue(settings.loopSeconds);
    m_slow->setObjectName(QStringLiteral("slowSpeed"));
    m_slow->setRange(0.1, 2.0);
    m_slow->setDecimals(1);
    m_slow->setSingleStep(0.1);
    m_slow->setValue(settings.slowSpeed);
    m_marks->setObjectName(QStringLiteral("paragraphMarks"));
    m_marks->setChecked(settings.paragraphMarks);
    m_markLead->setObjectName(QStringLiteral("markLead"));
    m_markLead->setRange(0, kLargestMarkLead);
    m_markLead->setValue(settings.paragraphMarkLead);
    m_periodicMarks->setObjectName(QStringLiteral("periodicMarks"));
    m_periodicMarks->setRange(0, kLongestMarkPeriod);
    m_periodicMarks->setSuffix(QStringLiteral(" 分钟"));
    m_periodicMarks->setSpecialValueText(QStringLiteral("不标"));
    m_periodicMarks->setValue(settings.periodicMarkMinutes);
    m_typingPause->setObjectName(QStringLiteral("typingPause"));
    m_typingPause->setChecked(settings.typingPause);
    m_resumeDelay->setObjectName(QStringLiteral("resumeDelay"));
    m_resumeDelay->setRange(kShortestResumeDelayMs, kLongestResumeDelayMs);
    m_resumeDelay->setSingleStep(100);
    m_resumeDelay->setSuffix(QStringLiteral(" 毫秒"));
    m_resumeDelay->setValue(settings.resumeDelayMs);
    m_resumeDelay->setEnabled(settings.typingPause);
    connect(m_typingPause, &QCheckBox::toggled, m_resumeDelay, &QSpinBox::setEnabled);
    m_typingLag->setObjectName(QStringLiteral("typingLag"));
    m_typingLag->setRange(0, kLargestTypingLag);
    m_typingLag->setSuffix(QStringLiteral(" 秒"));
    m_typingLag->setValue(settings.typingLagSeconds);
    m_follow->setObjectName(QStringLiteral("followMode"));
    // In the order of the stored values 0, 1, 2.
    m_follow->addItems(
        {QStringLiteral("不跟随"), QStringLiteral("识别草稿的字"), QStringLiteral("所有带时间的字")});
    m_follow->setCurrentIndex(settings.followMode);

    auto* others = new QFormLayout;
    others->addRow(QStringLiteral("听不清标记（F6）"), m_word);
    others->addRow(QStringLiteral("重听秒数（F2）"), m_loop);
    others->addRow(QStringLiteral("慢速（F3）"), m_slow);
    others->addRow(m_marks);
    others->addRow(QStringLiteral("每隔几分钟在句末标时间"), m_periodicMarks);
    others->addRow(QStringLiteral("时间标记提前（秒）"), m_markLead);
    others->addRow(m_typingPause);
    others->addRow(QStringLiteral("停打多久后继续播放"), m_resumeDelay);
    others->addRow(QStringLiteral("打字落后于声音"), m_typingLag);
    others->addRow(QStringLiteral("播放时文字跟随声音"), m_follow);

    QHBoxLayout* buttons = saveOrCancelButtons(this, [this] {
        const ToolSettings settings = chosen();
        // The word as it would read back: a wrong one is refused with the same text.
        const ToolSettingsRead check = toolSettingsOf(storedValuesOf(settings));
        if (!check.problems.isEmpty())
            throw std::runtime_error(check.problems.first().toStdString());
        m_save(settings);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(phrases);
    layout->addLayout(others);
    layout->addLayout(buttons);
}

ToolSettings ToolsSettingsDialog::chosen() const {
    ToolSettings settings;
    for (int i = 0; i < kPhraseCount; ++i)
        settings.phrases[i] = m_phrases[i]->text().trimmed();
    settings.unclearWord = m_word->text().trimmed();
    settings.loopSeconds = m_loop->value();
    settings.slowSpeed = m_slow->value();
    settings.paragraphMarks = m_marks->isChecked();
    settings.paragraphMarkLead = m_markLead->value();
    settings.periodicMarkMinutes = m_periodicMarks->value();
    settings.typingPause = m_typingPause->isChecked();
    settings.resumeDelayMs = m_resumeDelay->value();
    settings.typingLagSeconds = m_typingLag->value();
    settings.followMode = m_follow->currentIndex();
    return settings;
}
