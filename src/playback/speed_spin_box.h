#pragma once

#include <QDoubleSpinBox>

// The speed field: 0.1 to 2.0 in steps of 0.1, one decimal, never typed into.
// Its change event is textChanged(): raised only when the shown text changes.
class SpeedSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit SpeedSpinBox(QWidget* parent = nullptr);
};
