#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;

// 确定 and 取消 at the bottom right of a settings dialog. 确定 (the default button, object name
// "okButton") runs save; whatever save throws goes to the general report and the dialog stays
// open, else it closes accepted. 取消 ("cancelButton") closes it.
QHBoxLayout* saveOrCancelButtons(QDialog* dialog, std::function<void()> save);
