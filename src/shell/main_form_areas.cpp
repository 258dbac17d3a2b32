// The window's areas: each made over the controls it works with and the hooks it needs, in the
// order their commands use one another (the journal first: it watches the others' loads).
#include "shell/main_form.h"

#include "delivery/check_commands.h"
#include "delivery/delivery_commands.h"
#include "delivery/script_conversion.h"
#include "editor/editor_commands.h"
#include "editor/replace_commands.h"
#include "editor/transcript_edit.h"
#include "journal/journal_commands.h"
#include "keys/key_commands.h"
#include "listening/listening_aids.h"
#include "listening/listening_commands.h"
#include "listening/listening_note.h"
#include "notices/notices.h"
#include "opening/opening_commands.h"
#include "pedal/pedal_commands.h"
#include "pedal/pedal_watcher.h"
#include "playback/media_player.h"
#include "playback/playback_commands.h"
#include "playback/player_for_transcripts.h"
#include "playback/player_strip.h"
#include "playback/resume_commands.h"
#include "playback/speed_spin_box.h"
#include "recognition/recognition_commands.h"
#include "settings/step_settings.h"
#include "subtitles/subtitle_commands.h"
#include "timing/timing_commands.h"
#include "tools/tool_commands.h"
#include "transcripts/transcript_commands.h"
#include "transcripts/transcript_list.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_layout.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <thread>

void TMainForm1::createAreas(const QString& journalFolder) {
    m_journal = std::make_unique<JournalCommands>(
        JournalControls{
            Memo1, m_player.get(), this,
            [this](const QString& note) { WindowsMediaPlayer1->setStandingNote(note, "journal"); },
            [this](const QString& path) { m_transcripts->openRecordingFile(path, false); },
            [this](const QString& note) { WindowsMediaPlayer1->setStandingNote(note, "restore"); },
            // The resume area is made after the journal, which asks from its first flush on.
            [this]() -> std::optional<JournalPlace> {
                const std::optional<RecentRecording> place =
                    m_resume ? m_resume->currentPlace() : std::nullopt;
                return place ? std::optional(JournalPlace{place->position, place->caret}) : std::nullopt;
            },
            [this](const QString& recording, const JournalPlace& place) {
                m_resume->recoverPlace({recording, place.position, place.caret, 0});
            },
            // The times area is made after the journal too.
            [this] { return m_timing ? m_timing->changes() : 0; },
            [this] { return m_timing ? m_timing->timesSnapshot() : std::function<QByteArray()>(); },
            [this](const QByteArray& bytes) {
                if (m_timing)
                    m_timing->restoreTimes(bytes);
            }},
        journalFolder);
    m_playback = std::make_unique<PlaybackCommands>(
        PlaybackControls{Memo1, BitBtn4, Label1, Label6, Timer1, Edit3, RzSpinEdit1}, *m_player, showNotice,
        [this](const QString& key) { return ReadStepSetting(key); },
        [this] { return ReadListeningSettings().rewindSeconds; });
    m_pedals = std::make_unique<PedalCommands>(
        PedalHooks{[this] { return ReadListeningSettings(); }, [this] { m_playback->resume(); },
                   [this] {
                       m_tools->playbackSteered();
                       m_playback->pause();
                   },
                   [this] { BitBtn4Click(); }, [this] { BitBtn7Click(); }, [this] { BitBtn2Click(); },
                   [this](double delta) { StepSpeed(delta); }});
    m_pedalWatcher = new PedalWatcher({}, this);
    m_editor = std::make_unique<EditorCommands>(EditorControls{Memo1, Label1, Edit3, Edit4}, showNotice,
                                                [this] { return Label9Click(); });
    TranscriptControls transcriptControls(Memo1, ListBox1, Label17, Timer1, recordingPlayerOf(m_player.get()),
                                          showNotice);
    transcriptControls.stored = [this](const QString& path) { m_journal->textStored(path); };
    // The times area is made later.
    transcriptControls.saved = [this](const QString& path) {
        if (m_timing)
            m_timing->transcriptSaved(path);
    };
    transcriptControls.loaded = [this](const QString& path) {
        if (m_timing)
            m_timing->transcriptLoaded(path);
    };
    // Set aside at once, under the recording loaded now: the next one may open right after.
    transcriptControls.replacing = [this] {
        m_journal->textAboutToBeReplaced();
        m_journal->flush();
    };
    transcriptControls.unsaved = [this] { return m_journal->textIsUnsaved(); };
    transcriptControls.showUnsaved = [this](const QString& note) {
        WindowsMediaPlayer1->setNote("unsaved", note, 2, NoteKind::Kept);
    };
    m_transcripts = std::make_unique<TranscriptCommands>(std::move(transcriptControls));
    m_subtitles = std::make_unique<SubtitleCommands>(
        SubtitleControls{Memo1, m_player.get(), showNotice, {}, dialogFolderSettingsPath(), [this] {
                             return &m_timing->times();
                         }});
    m_delivery = std::make_unique<DeliveryCommands>(DeliveryControls{
        Memo1,
        m_player.get(),
        showNotice,
        [this] { return ReadDeliverySettings(); },
        [this](const DeliverySettings& chosen) { writeDeliverySettings(settingsFiles(), chosen); },
        {},
        dialogFolderSettingsPath(),
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("export"), note, 0, NoteKind::Confirmation);
        },
        [this] { m_check->openWindow(); }});
    m_check = std::make_unique<CheckCommands>(CheckControls{
        Memo1, m_player.get(), this,
        [this] {
            const CheckSettingsRead read = readCheckSettings(settingsFiles());
            reportSettingsProblems(read.problems);
            return read.settings;
        },
        [this](const CheckSettings& chosen) { writeCheckSettings(settingsFiles(), chosen); },
        [this] { return ReadToolSettings(); }, showNotice,
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("check"), note, 0, NoteKind::Confirmation);
        },
        [this](QWidget* window) { placeBesideTheText(window); }, convertScript,
        [this](QKeyEvent* event) { typeIntoText(event); },
        [this](const QKeyEvent& event) { return isCommandKey(event); }});
    m_video = std::make_unique<VideoCommands>(VideoControls{
        Panel5, RightColumn, m_player.get(),
        [this](const QString& key) { return readSetting(settingsFiles(), videoSettingsSection(), key); },
        [this](const QString& key, const QString& value) {
            writeSetting(settingsFiles(), videoSettingsSection(), key, value);
        },
        [this](QKeyEvent* event) {
            // As if the text's window had been active.
            activateWindow();
            Memo1->setFocus();
            typeIntoText(event);
        },
        [this](QWidget* window) { placeBesideTheText(window); }});
    // Before the tools: it takes a typed character's time before a mark that the typing brings.
    m_timing = std::make_unique<TimingCommands>(TimingControls{
        Memo1, m_player.get(), [this] { return ReadToolSettings(); },
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("timing"), note, 0, NoteKind::Confirmation);
        },
        [this] { m_tools->playbackSteered(); }});
    m_tools = std::make_unique<ToolCommands>(ToolControls{
        Memo1, m_player.get(), [this] { return ReadToolSettings(); },
        [this](const QString& source, const QString& note, int place) {
            WindowsMediaPlayer1->setNote(source, note, place);
        },
        [this] { return RzSpinEdit1->value(); }, [this](double delta) { StepSpeed(delta); },
        [this] { m_playback->resume(); }, [this](double length) { return m_timing->progressNote(length); }});
    connect(m_timing.get(), &TimingCommands::checkedChanged, this, [this] { m_tools->progressChanged(); });
    m_keys = std::make_unique<KeyCommands>(
        KeyControls{
            BitBtn1, BitBtn7, BitBtn2, BitBtn10, [this] { return readKeyTable(settingsFiles()); },
            [this] { return readGlobalKeys(settingsFiles()); },
            [this](const KeyTable& table, const GlobalKeys& global) {
                writeKeyTable(settingsFiles(), table);
                writeGlobalKeys(settingsFiles(), global);
            },
            [this](GlobalCommand command) { runGuarded([this, command] { runGlobalKey(command); }); }},
        createGlobalKeyGrabber());
    // Reported once the window is up; until then every key has its default.
    const QStringList keyProblems = m_keys->load();
    QTimer::singleShot(0, this, [this, keyProblems] { reportSettingsProblems(keyProblems); });
    m_listening = std::make_unique<ListeningCommands>(
        ListeningControls{m_player.get(), this, [this] { return ReadListeningAids(); },
                          [this](const ListeningAids& aids) { writeListeningAids(settingsFiles(), aids); },
                          // The aids' window stays in front.
                          [this](QKeyEvent* event) { typeIntoText(event); },
                          [this](const QKeyEvent& event) { return isCommandKey(event); },
                          [this](QWidget* window) { placeBesideTheText(window); }});
    connect(m_listening.get(), &ListeningCommands::applied, this, [this](const ListeningAids& aids) {
        WindowsMediaPlayer1->setNote("listening", listeningAidsNote(aids), 1);
    });
    // Heard from the start, and kept by the player for every recording opened.
    m_listening->applyStored();
    m_recognition = std::make_unique<RecognitionCommands>(RecognitionControls{
        Memo1, m_player.get(), this,
        [this] {
            const RecognitionSettingsRead read =
                readRecognitionSettings(settingsFiles(), int(std::thread::hardware_concurrency()));
            reportSettingsProblems(read.problems);
            return read.settings;
        },
        [this](const RecognitionSettings& chosen) { writeRecognitionSettings(settingsFiles(), chosen); },
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("recognition"), note, 0, NoteKind::Confirmation);
        },
        [this](const QString& note) { WindowsMediaPlayer1->setNote(QStringLiteral("recognition"), note); },
        showNotice,
        [this](const QString& start) {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("选择识别模型所在的文件夹"), start);
        },
        [this](const QString& question) { return askYesNo(this, question); },
        [this](int position, const std::vector<CharTime>& times) {
            m_timing->setDraftTimes(position, times);
        },
        [this] { return ReadToolSettings().phrases; },
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/models"),
        [this](const QString& start) {
            return QFileDialog::getOpenFileName(
                this, QStringLiteral("选择下载的模型压缩包"), start,
                QStringLiteral("模型压缩包 (*.tar.bz2 *.tar.gz *.tgz *.tar.xz *.zip *.onnx);;所有文件 (*)"));
        }});
    m_replace = std::make_unique<ReplaceCommands>(ReplaceControls{
        Memo1, this, [this] { return ReadToolSettings().unclearWord; },
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("replace"), note, 0, NoteKind::Confirmation);
        },
        [this](QKeyEvent* event) { typeIntoText(event); },
        [this](const QKeyEvent& event) { return isCommandKey(event); },
        [this](QWidget* window) { placeBesideTheText(window); }});
    m_resume = std::make_unique<ResumeCommands>(ResumeControls{
        Memo1, m_player.get(), recentRecordingsPath(journalFolder),
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("resume"), note, 0, NoteKind::OfRecording);
        },
        [this] { return keyText(m_keys->table().keyOf(Shortcut::LastPlace)); },
        [this](const QString& path) {
            const bool opened = m_transcripts->openChosenRecording(path);
            Memo1->setFocus();
            return opened;
        },
        [this] { m_tools->endLoop(); }});
    m_opening = std::make_unique<OpeningCommands>(OpeningControls{
        this,
        {Memo1->viewport(), WindowsMediaPlayer1, m_video->area()},
        [this](const QString& path) {
            const bool opened = m_transcripts->openChosenRecording(path);
            Memo1->setFocus();
            return opened;
        },
        [this](const QString& note) {
            WindowsMediaPlayer1->setNote(QStringLiteral("opening"), note, 0, NoteKind::Confirmation);
        }});
}

void TMainForm1::typeIntoText(QKeyEvent* event) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   event->count());
    QCoreApplication::sendEvent(Memo1, &copy);
}
