/*
 * Builds the modeless "听音增强" window, whose combo boxes and check boxes stand for the fields of
 * ListeningAids. showAids fills the controls with m_showing set, so their change signals reach
 * tellChange without emitting anything. A change by the typist emits aidsChosen with chosen() read
 * back from the controls. "恢复默认" shows the default aids and then emits them itself, because
 * showAids stays silent. keyPressEvent sends any key the window does not own out through
 * keyPressed.
 */
#include "listening/listening_aids_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boost box's index is the index here, so the order must match its captions.
constexpr int kBoosts[] = {0, 6, 12, 18};

// The keys that stay the window's own: those of every such window, and no more.
bool isWindowKey(int key) {
    return CommandKeyDialog::isKeyOfEveryWindow(key);
}

QComboBox* choices(QWidget* parent, const char* name, const QStringList& captions) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(captions);
    return box;
}

} // namespace

ListeningAidsWindow::ListeningAidsWindow(IsCommandKey isCommandKey, QWidget* parent)
    : CommandKeyDialog(std::move(isCommandKey), &isWindowKey, parent) {
    setObjectName(QStringLiteral("ListeningAidsWindow"));
    setWindowTitle(QStringLiteral("听音增强"));

    // 不增强, +6, +12 and +18 dB line up with kBoosts 0, 6, 12 and 18.
    m_boost = choices(this, "BoostBox",
                      {QStringLiteral("不增强"), QStringLiteral("+6 dB"), QStringLiteral("+12 dB"),
                       QStringLiteral("+18 dB")});
    // The index is the noise level: 0 off, 1 weak, 2 strong.
    m_noise = choices(this, "NoiseBox", {QStringLiteral("关"), QStringLiteral("弱"), QStringLiteral("强")});
    m_voice = new QCheckBox(QStringLiteral("人声滤波(&V)"), this);
    m_voice->setObjectName(QStringLiteral("VoiceFilterBox"));
    m_voice->setToolTip(QStringLiteral("滤掉 150 Hz 以下的嗡嗡声和 6 kHz 以上的嘶嘶声"));
    m_even = new QCheckBox(QStringLiteral("音量均衡(&E)"), this);
    m_even->setObjectName(QStringLiteral("EvenLevelsBox"));
    m_even->setToolTip(QStringLiteral("把声音小的人和声音大的人调到差不多的音量"));
    // chosen() and showAids cast between index and Channels, so the captions must keep the enum's
    // order: Stereo, Left, Right, Mono.
    m_channels = choices(this, "ChannelsBox",
                         {QStringLiteral("双声道"), QStringLiteral("只听左声道"),
                          QStringLiteral("只听右声道"), QStringLiteral("混合为单声道")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("音量增强："), m_boost);
    form->addRow(QStringLiteral("降噪："), m_noise);
    form->addRow(m_voice);
    form->addRow(m_even);
    form->addRow(QStringLiteral("声道："), m_channels);

    auto* defaults = new QPushButton(QStringLiteral("恢复默认"), this);
    defaults->setObjectName(QStringLiteral("DefaultsButton"));
    // Without auto-default, Enter does not press these buttons.
    defaults->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(defaults);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_boost, &QComboBox::currentIndexChanged, this, &ListeningAidsWindow::tellChange);
    connect(m_noise, &QComboBox::currentIndexChanged, this, &ListeningAidsWindow::tellChange);
    connect(m_voice, &QCheckBox::toggled, this, &ListeningAidsWindow::tellChange);
    connect(m_even, &QCheckBox::toggled, this, &ListeningAidsWindow::tellChange);
    connect(m_channels, &QComboBox::currentIndexChanged, this, &ListeningAidsWindow::tellChange);
    connect(defaults, &QPushButton::clicked, this, [this] {
        showAids({});
        emit aidsChosen(chosen());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // A command key reaches playback from every control: Space plays rather than ticking a box.
    forwardCommandKeys();
}

void ListeningAidsWindow::showAids(const ListeningAids& aids) {
    m_showing = true;
    // A boost that is not in kBoosts shows as index 0 (no boost). For example, 12 dB gives index
    // 2.
    int boost = 0;
    for (int i = 0; i < int(std::size(kBoosts)); ++i)
        if (kBoosts[i] == aids.boostDb)
            boost = i;
    m_boost->setCurrentIndex(boost);
    // The noise level and channel go straight in as indexes; a value outside the box leaves no
    // item current, and chosen() then reads it as 0.
    m_noise->setCurrentIndex(aids.noiseReduction);
    m_voice->setChecked(aids.voiceFilter);
    m_even->setChecked(aids.evenLevels);
    m_channels->setCurrentIndex(int(aids.channels));
    m_showing = false;
}

ListeningAids ListeningAidsWindow::chosen() const {
    ListeningAids aids;
    // currentIndex is −1 when no item is current; max makes that the first choice, so kBoosts is
    // never read out of range.
    aids.boostDb = kBoosts[std::max(0, m_boost->currentIndex())];
    aids.noiseReduction = std::max(0, m_noise->currentIndex());
    aids.voiceFilter = m_voice->isChecked();
    aids.evenLevels = m_even->isChecked();
    aids.channels = ListeningAids::Channels(std::max(0, m_channels->currentIndex()));
    return aids;
}

void ListeningAidsWindow::tellChange() {
    if (!m_showing)
        emit aidsChosen(chosen());
}

// Keys that the window owns get the dialog's own handling, such as Esc. Every other key is emitted
// for the main window.
void ListeningAidsWindow::keyPressEvent(QKeyEvent* event) {
    if (isOwnKey(event->key()))
        QDialog::keyPressEvent(event);
    else
        emit keyPressed(event);
}
