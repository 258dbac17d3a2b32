#include "playback/resume_commands.h"

#include "notices/notices.h"
#include "playback/media_player.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace {

// How often the place is looked at while a recording is open, and how often a changed place is
// written: a crash loses no more than that.
constexpr int kSampleMs = 1000;
constexpr int kWriteMs = 10000;

bool samePlace(const RecentRecording& a, const RecentRecording& b) {
    return a.path == b.path && a.position == b.position && a.caret == b.caret;
}

} // namespace

ResumeCommands::ResumeCommands(ResumeControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_writer(std::make_unique<QThreadPool>()) {
    m_writer->setMaxThreadCount(1);
    if (m_controls.file.isEmpty())
        return;
    m_list = readRecentRecordings(m_controls.file);
    m_written = m_list;
    m_sampleTimer.setInterval(kSampleMs);
    connect(&m_sampleTimer, &QTimer::timeout, this, [this] { sample(); });
    m_writeTimer.setInterval(kWriteMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        keepPlace();
        write();
    });
    m_writeTimer.start();
    MediaPlayer* player = m_controls.player;
    connect(player, &MediaPlayer::recordingChanged, this,
            [this](const QString& path) { recordingChanged(path); });
    // A recording joins the list once the player has opened it: a file it cannot open is none.
    connect(player, &MediaPlayer::loaded, this, [this] {
        if (!m_session)
            return;
        RecentRecording opened = recordingIn(m_list, m_session->stored.path);
        opened.time = m_controls.now();
        m_list = mergedRecordings(m_list, {opened});
        write();
    });
    connect(player, &MediaPlayer::loadFailed, this, [this](const QString& path) {
        if (m_session && m_session->stored.path == path) {
            m_session.reset();
            m_sampleTimer.stop();
            m_controls.showNote({});
        }
    });
}

ResumeCommands::~ResumeCommands() {
    keepPlace();
    write();
    m_writer->waitForDone();
}

void ResumeCommands::recordingChanged(const QString& path) {
    // The text area still holds the text of the recording before, and the caret in it.
    if (m_session && m_session->played)
        m_session->now.caret = m_controls.textArea->textCursor().position();
    keepPlace();
    write();
    // Another copy of the program may have kept places meanwhile.
    m_list = mergedRecordings(readRecentRecordings(m_controls.file), m_list);
    const RecentRecording stored = recordingIn(m_list, path);
    m_session = Session{stored, stored, false};
    m_sampleTimer.start();
    m_controls.showNote(m_openingFromMenu ? QString() : lastPlaceNote(stored, m_controls.keyText()));
}

void ResumeCommands::sample() {
    if (!m_session)
        return;
    try {
        MediaPlayer* player = m_controls.player;
        if (player->playState() == MediaPlayer::Playing)
            m_session->played = true;
        if (!m_session->played)
            return;
        m_session->now.position = player->currentPosition();
        m_session->now.caret = m_controls.textArea->textCursor().position();
    } catch (...) {
        // The place stays as last seen; the player's failure shows where the typist acts.
    }
}

void ResumeCommands::keepPlace() {
    if (!m_session || !m_session->played)
        return;
    RecentRecording place = m_session->now;
    if (samePlace(place, recordingIn(m_list, place.path)))
        return;
    place.time = m_controls.now();
    m_list = mergedRecordings(m_list, {place});
}

void ResumeCommands::write() {
    if (m_controls.file.isEmpty() || m_list == m_written)
        return;
    m_written = m_list;
    // Merged with the file as it is then, so that the places another copy of the program kept
    // stay; written whole or not at all.
    m_writer->start([path = m_controls.file, list = m_list] {
        writeRecentRecordings(path, mergedRecordings(readRecentRecordings(path), list));
    });
}

void ResumeCommands::endRun() {
    sample();
    if (m_session && m_session->played)
        m_session->now.caret = m_controls.textArea->textCursor().position();
    keepPlace();
    write();
    m_writer->waitForDone();
}

std::optional<RecentRecording> ResumeCommands::currentPlace() {
    if (!m_session || m_session->stored.path != m_controls.player->url())
        return std::nullopt;
    sample();
    if (!m_session->played)
        return std::nullopt;
    return m_session->now;
}

void ResumeCommands::recoverPlace(const RecentRecording& place) {
    if (!m_session || m_session->stored.path != place.path || m_controls.player->url() != place.path)
        return;
    RecentRecording recovered = place;
    recovered.time = m_controls.now();
    // Newer than what the places file knows: the run that typed the text ended before writing it.
    m_session->stored = recovered;
    m_session->now = recovered;
    m_list = mergedRecordings(m_list, {recovered});
    write();
    m_controls.showNote(lastPlaceNote(recovered, m_controls.keyText()));
}

void ResumeCommands::waitForWriting() {
    m_writer->waitForDone();
}

QList<RecentRecording> ResumeCommands::recordings() const {
    return m_list;
}

void ResumeCommands::fillMenu(QMenu* menu) {
    menu->clear();
    menu->setToolTipsVisible(true);
    keepPlace();
    QList<RecentRecording> list = m_list;
    if (!m_controls.file.isEmpty())
        list = mergedRecordings(readRecentRecordings(m_controls.file), m_list);
    for (const RecentRecording& entry : list.first(std::min<qsizetype>(list.size(), kOfferedRecordings))) {
        const bool exists = QFileInfo(entry.path).isFile();
        QAction* item = menu->addAction(recentItemText(entry, exists));
        item->setData(entry.path);
        item->setToolTip(QDir::toNativeSeparators(entry.path));
        item->setEnabled(exists);
    }
    if (list.isEmpty())
        menu->addAction(QStringLiteral("（无）"))->setEnabled(false);
}

void ResumeCommands::openRecent(const QString& path) {
    m_openingFromMenu = true;
    const bool opened = m_controls.openRecording(path);
    m_openingFromMenu = false;
    if (opened)
        goToLastPlace();
}

void ResumeCommands::goToLastPlace() {
    // A recording never opened before has no place to go back to.
    if (!m_session || m_session->stored.time == 0 || m_controls.player->url() != m_session->stored.path) {
        m_controls.showNote(noPlaceNote());
        return;
    }
    const RecentRecording& place = m_session->stored;
    if (m_controls.beforeMove)
        m_controls.beforeMove();
    MediaPlayer* player = m_controls.player;
    player->pause();
    player->setCurrentPosition(place.position);
    QPlainTextEdit* area = m_controls.textArea;
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(std::clamp(place.caret, 0, area->document()->characterCount() - 1));
    area->setTextCursor(cursor);
    area->ensureCursorVisible();
    area->setFocus();
    m_session->played = true;
    m_session->now.position = place.position;
    m_session->now.caret = cursor.position();
    m_controls.showNote({});
}

void ResumeCommands::attachMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, guarded([this, menu] { fillMenu(menu); }));
    connect(menu, &QMenu::triggered, this,
            [this](QAction* item) { runGuarded([this, item] { openRecent(item->data().toString()); }); });
}
