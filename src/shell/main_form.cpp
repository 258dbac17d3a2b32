#include "shell/main_form.h"

#include "delivery/check_commands.h"
#include "delivery/delivery_commands.h"
#include "editor/editor_commands.h"
#include "editor/key_map.h"
#include "editor/replace_commands.h"
#include "editor/time_mark.h"
#include "editor/transcript_edit.h"
#include "journal/journal_commands.h"
#include "keys/key_commands.h"
#include "listening/listening_aids.h"
#include "listening/listening_commands.h"
#include "notices/notices.h"
#include "opening/opening_commands.h"
#include "pedal/pedal_commands.h"
#include "playback/media_player.h"
#include "playback/playback_commands.h"
#include "playback/player_strip.h"
#include "playback/resume_commands.h"
#include "playback/speed_spin_box.h"
#include "recognition/recognition_commands.h"
#include "settings/settings_path.h"
#include "settings/step_settings.h"
#include "shell/clock_panel.h"
#include "shell/desktop_shortcut.h"
#include "shell/link_label.h"
#include "shell/step_durations_dialog.h"
#include "shell/window_fit.h"
#include "subtitles/subtitle_commands.h"
#include "timing/timing_commands.h"
#include "tools/tool_commands.h"
#include "transcripts/transcript_commands.h"
#include "transcripts/transcript_list.h"
#include "video/video_commands.h"
#include "video/video_layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

namespace {

// A window's frame around its client area; none until the window manager has framed the window.
QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

TMainForm1::TMainForm1(std::unique_ptr<MediaPlayer> player, const QString& executablePath,
                       const QString& journalFolder, QWidget* parent)
    : QMainWindow(parent)
    , m_player(std::move(player))
    , m_executablePath(executablePath) {
    setObjectName(QStringLiteral("MainForm1"));
    createControls();
    // The hints first: the keys' commands name the keys in use in them.
    assignHints();
    createAreas(journalFolder);
    createMenus();
    wireEvents();
    FormCreate();
}

TMainForm1::~TMainForm1() {
    // The journal reads the text area: it goes before the widgets, which go before the player
    // that the player strip and the commands use.
    m_journal.reset();
    m_resume.reset();
    m_timing.reset();
    m_replace.reset();
    m_keys.reset();
    m_tools.reset();
    m_listening.reset();
    m_recognition.reset();
    m_check.reset();
    m_video.reset();
    delete PageControl1;
}

QString TMainForm1::SettingsFilePath() const {
    const QStringList names = QFileInfo(m_executablePath).dir().entryList(QDir::Files | QDir::Hidden);
    return settingsFilePath(m_executablePath, settingsFileName(names));
}

SettingsFiles TMainForm1::settingsFiles() const {
    return SettingsFiles{SettingsFilePath(), userSettingsFilePath()};
}

QString TMainForm1::ReadStepSetting(const QString& key) const {
    // An installed program's settings file is the same for every user and theirs to read only:
    // each user's changes go into a copy of their own.
    return readStepSetting(settingsFiles(), key);
}

void TMainForm1::WriteStepSetting(const QString& key, const QString& value) const {
    writeStepSetting(settingsFiles(), key, value);
}

void TMainForm1::wireEvents() {
    // FormCreate, FormShow, FormResize and FormClose run from the window's own events below.
    connect(Timer2, &QTimer::timeout, this, guarded([this] { Timer2Timer(); }));
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));
    connect(BitBtn4, &QPushButton::clicked, this, guarded([this] { BitBtn4Click(); }));
    connect(BitBtn7, &QPushButton::clicked, this, guarded([this] { BitBtn7Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
    connect(Label9, &LinkLabel::clicked, this, guarded([this] { Label9Click(); }));
    connect(Edit3, &QLineEdit::returnPressed, this, guarded([this] { Label9Click(); }));
    connect(RzSpinEdit1, &SpeedSpinBox::textChanged, this, guarded([this] { RzSpinEdit1Change(); }));
    connect(Memo1, &TranscriptEdit::keyDown, this,
            [this](QKeyEvent* event) { runGuarded([this, event] { Memo1KeyDown(event); }); });
    connect(Memo1, &TranscriptEdit::contextMenuRequested, this,
            [this](QContextMenuEvent* event) { runGuarded([this, event] { Memo1ContextPopup(event); }); });
    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(Memo1, &TranscriptEdit::doubleClicked, this, guarded([this] { Memo1DblClick(); }));
    // Told after the paste has returned, so that no box opens inside a drop.
    connect(Memo1, &TranscriptEdit::pasteFailed, this, guarded([this] { m_editor->reportFailedPaste(); }),
            Qt::QueuedConnection);
    connect(Label2, &LinkLabel::clicked, this, guarded([this] { Label2Click(); }));
    connect(Label4, &LinkLabel::clicked, this, guarded([this] { Label4Click(); }));
    connect(N13, &QAction::triggered, this, guarded([this] { N13Click(); }));
    connect(N15, &QAction::triggered, this, guarded([this] { N15Click(); }));
    connect(N16, &QAction::triggered, this, guarded([this] { N16Click(); }));
    connect(N10, &QAction::triggered, this, guarded([this] { N10Click(); }));
    connect(N18, &QAction::triggered, this, guarded([this] { N18Click(); }));
    connect(N17, &QAction::triggered, this, guarded([this] { N17Click(); }));
    connect(N8, &QAction::triggered, this, guarded([this] { N8Click(); }));
    connect(N9, &QAction::triggered, this, guarded([this] { N9Click(); }));
    connect(SaveAsItem, &QAction::triggered, this, guarded([this] { m_transcripts->saveAs(); }));
    connect(BitBtn10, &QPushButton::clicked, this, guarded([this] { BitBtn10Click(); }));
    connect(ListBox1, &TranscriptList::chosen, this, guarded([this] { ListBox1Click(); }));
    connect(Action1, &QAction::triggered, this, guarded([this] { Action1Execute(); }));
    connect(N7, &QAction::triggered, this, guarded([this] { N7Click(); }));
    // Form3's own events (its FormShow and Button1Click) are wired by TForm3.
    connect(N22, &QAction::triggered, this, guarded([this] { N22Click(); }));
    // The journal of unsaved text, and its list.
    connect(
        Memo1->document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { m_journal->recordChange(position, removed, added); });
    // The areas beyond the first version wire their own menu items.
    m_journal->attachMenuItem(UnsavedTextsItem);
    m_subtitles->attachMenuItem(ExportSubtitlesItem);
    m_delivery->attachMenuItem(ExportDocumentItem);
    m_check->attachMenuItem(FormatCheckItem);
    m_listening->attachMenuItem(ListeningAidsItem);
    m_recognition->attachMenuItem(RecognitionItem);
    m_keys->attachMenuItem(KeysSettingsItem, this);
    m_resume->attachMenu(RecentRecordingsMenu);
    m_tools->attachSettingsItem(ToolsSettingsItem, this, [this](const ToolSettings& chosen) {
        writeToolSettings(settingsFiles(), chosen);
    });
    m_timing->attachSettingsItem(ToolsSettingsItem);
    // The foot pedal, whatever has the focus; resuming from a pause on the transport bar too.
    m_pedals->attachSettingsItem(PedalSettingsItem, this, [this](const ListeningSettings& chosen) {
        writeListeningSettings(settingsFiles(), chosen);
    });
    m_pedals->watch(m_pedalWatcher,
                    [this](const QString& note) { WindowsMediaPlayer1->setStandingNote(note, "pedal"); });
    WindowsMediaPlayer1->setPlayAction([this] { m_playback->resume(); });
    WindowsMediaPlayer1->watchTyping(Memo1);
    connect(WindowsMediaPlayer1, &PlayerStrip::steered, this, [this] { m_tools->forgetTypingPause(); });
}

// ---- Window events

void TMainForm1::showEvent(QShowEvent* event) {
    FormShow();
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && screen()) {
        // Centred on the screen each time it is shown, and no larger than the screen's free area
        // (a scaled display can be smaller than the window). Until the window manager has framed
        // the window, a usual frame is assumed.
        QMargins frame = frameOf(this);
        if (frame.isNull())
            frame = QMargins(4, 30, 4, 4);
        const QRect fitted =
            fittedWindowGeometry(size(), minimumSize(), screen()->availableGeometry(), frame);
        resize(fitted.size());
        move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    }
    if (!m_shownBefore && !m_terminationRequested)
        QTimer::singleShot(0, this, guarded([this] { OfferRecoveredText(); }));
    m_shownBefore = true;
}

void TMainForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    runGuarded([this] { FormResize(); });
}

void TMainForm1::closeEvent(QCloseEvent* event) {
    // When the desktop session ends (log-off, shutdown), the window closes without asking.
    const bool asked = m_closeConfirmed || qApp->isSavingSession();
    if (!asked && !FormClose()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    event->accept();
    m_journal->endRun();
    m_resume->endRun();
    requestTermination();
}

void TMainForm1::requestTermination() {
    m_terminationRequested = true;
    emit terminate();
}

void TMainForm1::placeBesideTheText(QWidget* window) const {
    if (!screen())
        return;
    const QRect text(Memo1->mapToGlobal(QPoint(0, 0)), Memo1->size());
    // A window not yet shown will be framed as this one is.
    QMargins frame = frameOf(window);
    if (frame.isNull())
        frame = frameOf(this);
    const QPoint place =
        placeBesideText(frameGeometry(), text, window->size().grownBy(frame), screen()->availableGeometry());
    // Placed by its client area: a window's position before it is first shown means that on
    // some platforms, and its frame's on others.
    window->setGeometry(QRect(place + QPoint(frame.left(), frame.top()), window->size()));
}

void TMainForm1::placeClockPanel() {
    Panel4->move(clockPanelLeft(frameGeometry().width()), 1);
    Panel4->raise();
}

// ---- Start-up, layout and shutdown

void TMainForm1::FormCreate() {
    if (!QFileInfo(SettingsFilePath()).isFile()) {
        showMissingSettingsBox();
        requestTermination();
    }
    placeClockPanel();
}

void TMainForm1::FormShow() {
    QPalette black = Panel4->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel4->setPalette(black);
}

void TMainForm1::FormResize() {
    FormShow();
    // The transport bar fills the player strip through the strip's layout at every size.
    placeClockPanel();
}

bool TMainForm1::FormClose() {
    // The recognition first: its draft goes into the text before the typist is asked to save it.
    return m_recognition->mayClose() && confirmClose(this) && m_journal->mayClose();
}

void TMainForm1::Timer2Timer() {
    Label17->hide();
}

// ---- Handlers of the playback, editor and transcript areas

void TMainForm1::Timer1Timer() {
    m_playback->refreshClock();
}

void TMainForm1::BitBtn4Click() {
    m_tools->playbackSteered();
    m_playback->togglePlayPause();
}

void TMainForm1::BitBtn7Click() {
    m_tools->playbackSteered();
    m_playback->stepBack();
}

void TMainForm1::BitBtn2Click() {
    m_tools->playbackSteered();
    m_playback->stepForward();
}

bool TMainForm1::Label9Click() {
    m_tools->playbackSteered();
    return m_playback->goToTime();
}

void TMainForm1::RzSpinEdit1Change() {
    m_playback->applySpeed();
}

void TMainForm1::Memo1KeyDown(QKeyEvent* event) {
    const ToggleKey toggleKey = RadioButton2->isChecked() ? ToggleKey::Enter : ToggleKey::Space;
    const TableDecision decision = m_keys->decide(*event, toggleKey);
    // The time-savers' keys are keys that the key map leaves alone.
    if (decision.window.command == KeyCommand::None && m_tools->runKey(event, decision.tool))
        return;
    runKeyCommand(decision.window, event);
}

bool TMainForm1::isCommandKey(const QKeyEvent& event) const {
    const ToggleKey toggleKey = RadioButton2->isChecked() ? ToggleKey::Enter : ToggleKey::Space;
    return m_keys->decide(event, toggleKey) != TableDecision{};
}

void TMainForm1::runKeyCommand(const KeyDecision& decision, QKeyEvent* event) {
    switch (decision.command) {
    case KeyCommand::None:
        return;
    case KeyCommand::StepBack:
        BitBtn7Click();
        break;
    case KeyCommand::StepForward:
        BitBtn2Click();
        break;
    case KeyCommand::TimeMark:
        BitBtn1Click();
        break;
    case KeyCommand::TogglePlayback:
        // A playback key never changes the text: its character is not typed and a selection stays.
        BitBtn4Click();
        break;
    case KeyCommand::SystemKeyWarning:
        m_editor->warnAboutSystemKeys();
        break;
    case KeyCommand::Save:
        BitBtn10Click();
        break;
    case KeyCommand::SpeedUp:
        StepSpeed(+0.1);
        break;
    case KeyCommand::SpeedDown:
        StepSpeed(-0.1);
        break;
    case KeyCommand::TypeSpace:
        m_editor->replaceSelection(QStringLiteral(" "));
        break;
    case KeyCommand::TypeLineBreak:
        m_tools->typeLineBreak();
        break;
    case KeyCommand::FindReplace:
        m_replace->openWindow();
        break;
    case KeyCommand::LastPlace:
        m_tools->playbackSteered();
        m_resume->goToLastPlace();
        break;
    case KeyCommand::HearHere:
        m_timing->playFromCaret();
        break;
    }
    // Only reached when the command did not fail: a toggle that fails leaves its character typed.
    if (decision.consumesKey)
        event->accept();
}

void TMainForm1::Memo1ContextPopup(QContextMenuEvent* event) {
    event->accept();
}

void TMainForm1::BitBtn1Click() {
    m_editor->insertTimeMark();
}

void TMainForm1::Memo1DblClick() {
    if (!m_tools->playClickedUnclearMark())
        m_editor->jumpToClickedTime();
}

void TMainForm1::Label2Click() {
    m_editor->findFirst();
}

void TMainForm1::Label4Click() {
    m_editor->findNext();
}

void TMainForm1::N13Click() {
    m_editor->setTextSize(40);
}

void TMainForm1::N15Click() {
    m_editor->setTextSize(32);
}

void TMainForm1::N16Click() {
    m_editor->setTextSize(24);
}

void TMainForm1::N10Click() {
    m_editor->setTextSize(16);
}

void TMainForm1::N18Click() {
    m_editor->copyAll();
}

void TMainForm1::N17Click() {
    m_editor->countCharacters();
}

void TMainForm1::N8Click() {
    m_transcripts->openRecording();
}

void TMainForm1::N9Click() {
    m_transcripts->loadChosenFile();
}

void TMainForm1::BitBtn10Click() {
    m_transcripts->save();
}

void TMainForm1::ListBox1Click() {
    m_transcripts->loadSelectedEntry();
}

void TMainForm1::Action1Execute() {
    m_transcripts->refresh();
}

void TMainForm1::N7Click() {
    if (m_form3)
        m_form3->exec();
}

void TMainForm1::N22Click() {
    createDesktopShortcut(m_executablePath, showNotice);
}

ListeningSettings TMainForm1::ReadListeningSettings() {
    const ReadSettings read = readListeningSettings(settingsFiles());
    reportSettingsProblems(read.problems);
    return read.settings;
}

ToolSettings TMainForm1::ReadToolSettings() {
    const ToolSettingsRead read = readToolSettings(settingsFiles());
    reportSettingsProblems(read.problems);
    return read.settings;
}

DeliverySettings TMainForm1::ReadDeliverySettings() {
    const DeliverySettingsRead read = readDeliverySettings(settingsFiles());
    reportSettingsProblems(read.problems);
    return read.settings;
}

ListeningAids TMainForm1::ReadListeningAids() {
    const ListeningAidsRead read = readListeningAids(settingsFiles());
    reportSettingsProblems(read.problems);
    return read.aids;
}

void TMainForm1::reportSettingsProblems(const QStringList& problems) {
    for (const QString& problem : problems) {
        if (m_reportedSettings.contains(problem))
            continue;
        m_reportedSettings << problem;
        showGeneralReport(problem);
    }
}

void TMainForm1::runGlobalKey(GlobalCommand command) {
    switch (command) {
    case GlobalCommand::TogglePlayback:
        BitBtn4Click();
        break;
    case GlobalCommand::StepBack:
        BitBtn7Click();
        break;
    case GlobalCommand::StepForward:
        BitBtn2Click();
        break;
    case GlobalCommand::TimeMark:
        if (isActiveWindow())
            BitBtn1Click();
        else
            QGuiApplication::clipboard()->setText(timeMark(Label1->text()));
        break;
    }
}

void TMainForm1::OfferRecoveredText() {
    m_journal->offerRecovery();
}

void TMainForm1::StepSpeed(double delta) {
    m_playback->stepSpeed(delta);
}
