#pragma once

#include "listening/listening_aids.h"
#include "notices/command_key_dialog.h"

class QCheckBox;
class QComboBox;

// The window "听音增强": the volume boost, the noise reduction, the voice filter, even levels and
// the channel heard. It is not modal, and every change is told at once, so that the typist can
// try each aid while the recording plays. "恢复默认" turns every aid off, "关闭" closes.
class ListeningAidsWindow : public CommandKeyDialog {
    Q_OBJECT

public:
    // isCommandKey: whether a key is one of the main window's commands (the toggle key, the steps,
    // the speed…), which go there before any control of this window takes them.
    explicit ListeningAidsWindow(IsCommandKey isCommandKey = {}, QWidget* parent = nullptr);

    // Shows the aids without telling them as a change.
    void showAids(const ListeningAids& aids);
    ListeningAids chosen() const;

signals:
    void aidsChosen(const ListeningAids& aids);

protected:
    // A key that none of the window's controls took goes to the main window too (keyPressed).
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
