#pragma once

#include "tools/tools_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The dialog "听打工具": the nine phrases, the unclear marks' word, the replay loop's seconds,
// the slow speed, the time mark at each new paragraph with its seconds, a time mark every few
// minutes, type-to-pause with its delay, the typist's lag behind the voice and which characters
// follow the voice. "确定" saves and closes (a wrong word or a failed
// save is reported and the dialog stays open), "取消" closes.
class ToolsSettingsDialog : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<void(const ToolSettings&)>;

    ToolsSettingsDialog(const ToolSettings& settings, Save save, QWidget* parent = nullptr);

    ToolSettings chosen() const;

private:
    Save m_save;
    std::array<QLineEdit*, kPhraseCount> m_phrases{};
    QLineEdit* m_word;
    QSpinBox* m_loop;
    QDoubleSpinBox* m_slow;
    QCheckBox* m_marks;
    QSpinBox* m_markLead;
    QSpinBox* m_periodicMarks;
    QCheckBox* m_typingPause;
    QSpinBox* m_resumeDelay;
    QSpinBox* m_typingLag;
    QComboBox* m_follow;
};
