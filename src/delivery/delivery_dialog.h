#pragma once

#include "delivery/delivery_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog "导出文稿": 保留时间标记, 说话人加粗, 去除语气词 with the fillers, 繁简, 标点改为全角.
// "导出" accepts it, "取消" closes it.
class DeliveryDialog : public QDialog {
    Q_OBJECT

public:
    explicit DeliveryDialog(const DeliverySettings& settings, QWidget* parent = nullptr);

    // The settings as chosen; the format stays the one given.
    DeliverySettings chosen() const;

private:
    DeliverySettings m_given;
    QCheckBox* m_keepTimeMarks;
    QCheckBox* m_boldSpeakers;
    QCheckBox* m_removeFillers;
    QLineEdit* m_fillers;
    QComboBox* m_conversion;
    QCheckBox* m_fullWidth;
};
