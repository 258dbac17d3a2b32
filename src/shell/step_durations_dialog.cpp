#include "shell/step_durations_dialog.h"

TForm3::TForm3(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("时长设置"));
    resize(386, 212);
}
