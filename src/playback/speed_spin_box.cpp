#include "playback/speed_spin_box.h"

#include <QLineEdit>

SpeedSpinBox::SpeedSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent) {
    setRange(0.1, 2.0);
    setSingleStep(0.1);
    setDecimals(1);
    setValue(1.0);
    // The value changes only by the arrows, the keys and the wheel, never by typing.
    lineEdit()->setReadOnly(true);
}
