#include "playback/player_strip.h"

#include "playback/media_player.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kTopLineHeight = 16;
constexpr int kRefreshMs = 200;

QToolButton* transportButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 20);
    return button;
}

} // namespace

PlayerStrip::PlayerStrip(MediaPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
    , m_status(new QLabel(this))
    , m_seek(new QSlider(Qt::Horizontal, this))
    , m_play(transportButton(QStyle::SP_MediaPlay, QStringLiteral("播放"), this))
    , m_pause(transportButton(QStyle::SP_MediaPause, QStringLiteral("暂停"), this))
    , m_stop(transportButton(QStyle::SP_MediaStop, QStringLiteral("停止"), this))
    , m_volume(new QSlider(Qt::Horizontal, this))
    , m_mute(transportButton(QStyle::SP_MediaVolume, QStringLiteral("静音"), this))
    , m_refresh(new QTimer(this)) {
    showStatus(QStringLiteral("未加载录音文件"), false);
    m_seek->setFocusPolicy(Qt::NoFocus);
    m_seek->setEnabled(false);
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(90);
    m_volume->setToolTip(QStringLiteral("音量"));
    m_mute->setCheckable(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_stop)})
        buttons->addWidget(widget);
    buttons->addWidget(m_seek, 1);
    buttons->addSpacing(8);
    buttons->addWidget(m_mute);
    buttons->addWidget(m_volume);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, kTopLineHeight + 4, 6, 4);
    rows->addLayout(buttons);

    connect(m_play, &QToolButton::clicked, this, [this] {
        act([this] {
            if (m_playAction)
                m_playAction();
            else
                m_player.play();
        });
    });
    connect(m_pause, &QToolButton::clicked, this, [this] { act([this] { m_player.pause(); }); });
    connect(m_stop, &QToolButton::clicked, this, [this] { act([this] { m_player.stop(); }); });
    connect(m_seek, &QSlider::sliderReleased, this,
            [this] { act([this] { m_player.setCurrentPosition(m_seek->value() / 1000.0); }); });
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { act([this, value] { m_player.setVolume(value); }); });
    connect(m_mute, &QToolButton::toggled, this, [this](bool muted) {
        act([this, muted] { m_player.setMuted(muted); });
        m_mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    });

    connect(&m_player, &MediaPlayer::loaded, this,
            [this] { showStatus(QFileInfo(m_player.url()).fileName(), false); });
    connect(&m_player, &MediaPlayer::loadFailed, this, [this](const QString& path, const QString& reason) {
        showStatus(QStringLiteral("无法打开或解码录音文件：%1（%2）").arg(QFileInfo(path).fileName(), reason),
                   true);
    });
    connect(&m_player, &MediaPlayer::audioDeviceMissing, this,
            [this] { showStatus(QStringLiteral("没有可用的声音设备，录音将无声播放。"), true); });

    m_volume->setValue(m_player.volume());
    // The bar follows the player; a player that fails to answer is shown in the line, as in act().
    connect(m_refresh, &QTimer::timeout, this, [this] { act([] {}); });
    m_refresh->start(kRefreshMs);
}

void PlayerStrip::setReservedTopRight(int width) {
    m_reservedTopRight = width;
    m_status->setGeometry(6, 1, std::max(0, this->width() - m_reservedTopRight - 12), kTopLineHeight - 2);
}

QString PlayerStrip::statusText() const {
    return m_status->text();
}

void PlayerStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setReservedTopRight(m_reservedTopRight);
}

void PlayerStrip::refresh() {
    const double length = m_player.duration();
    m_seek->setEnabled(length > 0);
    if (m_seek->isSliderDown())
        return;
    const QSignalBlocker quiet(m_seek);
    m_seek->setRange(0, static_cast<int>(std::lround(length * 1000)));
    m_seek->setValue(static_cast<int>(std::lround(m_player.currentPosition() * 1000)));
}

void PlayerStrip::showStatus(const QString& text, bool problem) {
    m_said = text;
    m_saidProblem = problem;
    const bool noted = !m_notes.isEmpty();
    m_status->setText(noted ? m_notes.first().second : text);
    m_status->setStyleSheet(noted || problem ? QStringLiteral("color: #c00000;") : QString());
}

void PlayerStrip::setStandingNote(const QString& note, const QString& source) {
    m_notes.removeIf([&](const auto& entry) { return entry.first == source; });
    if (!note.isEmpty())
        m_notes.append({source, note});
    showStatus(m_said, m_saidProblem);
}

void PlayerStrip::act(const std::function<void()>& call) {
    try {
        call();
        refresh();
    } catch (const std::exception& failure) {
        showStatus(QString::fromUtf8(failure.what()), true);
    } catch (...) {
        showStatus(QStringLiteral("播放器错误"), true);
    }
}
