#pragma once

#include "pedal/pedal_actions.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;

// The dialog "脚踏板与自动回退": the automatic rewind in seconds, the pedal found and an action for
// each of its pedals. "确定" saves and closes (a failed save is reported and the dialog stays
// open), "取消" closes.
class PedalSettingsDialog : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<void(const ListeningSettings&)>;

    PedalSettingsDialog(const ListeningSettings& settings, const QString& pedalName, Save save,
                        QWidget* parent = nullptr);

    ListeningSettings chosen() const;

private:
    Save m_save;
    QSpinBox* m_rewind;
    QLabel* m_pedal;
    std::array<QComboBox*, kPedalCount> m_actions{};
};
