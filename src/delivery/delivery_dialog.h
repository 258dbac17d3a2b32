#pragma once

#include "delivery/delivery_settings.h"
#include "delivery/speaker_names.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// The dialog "导出文稿": 保留时间标记, 说话人加粗, 去除语气词 with the fillers, 繁简, 标点改为全角,
// and the table of the speaker labels found, each with the name it is exported as ("导出为",
// empty: unchanged; no table when the text has no label). "导出" accepts it, "取消" closes it,
// "检查" closes it asking for the format check.
class DeliveryDialog : public QDialog {
    Q_OBJECT

public:
    // What exec() returns for "检查".
    static constexpr int CheckAsked = 2;

    DeliveryDialog(const DeliverySettings& settings, const QStringList& labels, const SpeakerNames& names,
                   QWidget* parent = nullptr);

    // The settings as chosen; the format stays the one given.
    DeliverySettings chosen() const;
    // The name for each label of the table, empty where none is given.
    SpeakerNames chosenNames() const;

private:
    DeliverySettings m_given;
    QCheckBox* m_keepTimeMarks;
    QCheckBox* m_boldSpeakers;
    QCheckBox* m_removeFillers;
    QLineEdit* m_fillers;
    QComboBox* m_conversion;
    QCheckBox* m_fullWidth;
    QTableWidget* m_names;
};
