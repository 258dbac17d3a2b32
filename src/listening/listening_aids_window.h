#pragma once

#include "listening/listening_aids.h"

#include <QDialog>
#include <QKeyEvent>

class QCheckBox;
class QComboBox;

// The window "听音增强": the volume boost, the noise reduction, the voice filter, even levels and
// the channel heard. It is not modal, and every change is told at once, so that the typist can
// try each aid while the recording plays. "恢复默认" turns every aid off, "关闭" closes.
class ListeningAidsWindow : public QDialog {
    Q_OBJECT

public:
    explicit ListeningAidsWindow(QWidget* parent = nullptr);

    // Shows the aids without telling them as a change.
    void showAids(const ListeningAids& aids);
    ListeningAids chosen() const;

signals:
    void aidsChosen(const ListeningAids& aids);
    // A key that none of the window's controls took: the main window's keys work from here too.
    void keyPressed(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tellChange();

    QComboBox* m_boost;
    QComboBox* m_noise;
    QCheckBox* m_voice;
    QCheckBox* m_even;
    QComboBox* m_channels;
    bool m_showing = false;
};
