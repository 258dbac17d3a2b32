#pragma once

#include <QDialog>

// The step-durations dialog "时长设置", created hidden at start and shown modally from the menu.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
};
