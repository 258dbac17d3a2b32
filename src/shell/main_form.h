#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

class EditorCommands;
class PedalCommands;
class PedalWatcher;
struct ListeningSettings;
struct DeliverySettings;
struct SettingsFiles;
class JournalCommands;
class ListeningCommands;
class RecognitionCommands;
struct ListeningAids;
class LinkLabel;
class PlaybackCommands;
class ReplaceCommands;
class ResumeCommands;
class OpeningCommands;
class TimingCommands;
class MediaPlayer;
class PlayerStrip;
class QAction;
class QContextMenuEvent;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class SpeedSpinBox;
class SubtitleCommands;
class DeliveryCommands;
class CheckCommands;
class VideoCommands;
class TForm3;
class ToolCommands;
class KeyCommands;
enum class GlobalCommand;
struct ToolSettings;
class TranscriptCommands;
class TranscriptList;
class TranscriptEdit;
struct KeyDecision;

// The main window. It builds the controls (each named as the handlers know it), lays them out,
// builds the menus and connects every event to its handler in one place. The handlers are thin:
// they forward to the areas that own the behaviour.
class TMainForm1 : public QMainWindow {
    Q_OBJECT

public:
    // executablePath locates the settings file beside the program; journalFolder holds the
    // journals of unsaved text (none are kept when it is empty).
    TMainForm1(std::unique_ptr<MediaPlayer> player, const QString& executablePath,
               const QString& journalFolder = {}, QWidget* parent = nullptr);
    ~TMainForm1() override;

    void setStepDurationsDialog(TForm3* form3) { m_form3 = form3; }
    // From now on the window closes without asking (for tests and benchmarks that end it).
    void closeWithoutAsking() { m_closeConfirmed = true; }

    MediaPlayer& player() { return *m_player; }
    // Recordings and transcript files; tests put their own file chooser into it.
    TranscriptCommands& transcripts() { return *m_transcripts; }
    JournalCommands& journal() { return *m_journal; }
    SubtitleCommands& subtitles() { return *m_subtitles; }
    DeliveryCommands& delivery() { return *m_delivery; }
    CheckCommands& formatCheck() { return *m_check; }
    VideoCommands& video() { return *m_video; }
    ListeningCommands& listening() { return *m_listening; }
    RecognitionCommands& recognition() { return *m_recognition; }
    TimingCommands& timing() { return *m_timing; }
    ReplaceCommands& replacing() { return *m_replace; }
    ResumeCommands& resuming() { return *m_resume; }
    // Recordings from outside: the command line, a later start, a drop.
    OpeningCommands& opening() { return *m_opening; }
    QString SettingsFilePath() const;
    QString ReadStepSetting(const QString& key) const;
    void WriteStepSetting(const QString& key, const QString& value) const;
    // The automatic rewind and the pedals' actions; a wrong value is reported once a run.
    ListeningSettings ReadListeningSettings();
    // The time-savers' settings, by the same rule.
    ToolSettings ReadToolSettings();
    // The export's fillers and remembered choices, by the same rule.
    DeliverySettings ReadDeliverySettings();
    // The listening aids, by the same rule.
    ListeningAids ReadListeningAids();
    // The foot pedal being read; tests hand it a stand-in device.
    PedalWatcher& pedalWatcher() { return *m_pedalWatcher; }
    // True once the window has told the application to end (see terminationRequested()).
    bool terminationRequested() const { return m_terminationRequested; }

signals:
    // The application is to end once the current handler has returned. The entry connects this
    // to the event loop; it may already have been raised while the window was being created.
    void terminate();

public:
    // The handlers, in the order of the wiring.
    void FormCreate();
    void FormShow();
    void FormResize();
    bool FormClose();
    void Timer2Timer();
    void Timer1Timer();
    void BitBtn4Click();
    void BitBtn7Click();
    void BitBtn2Click();
    // True when playback went to the time.
    bool Label9Click();
    void RzSpinEdit1Change();
    void Memo1KeyDown(QKeyEvent* event);
    void Memo1ContextPopup(QContextMenuEvent* event);
    void BitBtn1Click();
    void Memo1DblClick();
    void Label2Click();
    void Label4Click();
    void N13Click();
    void N15Click();
    void N16Click();
    void N10Click();
    void N18Click();
    void N17Click();
    void N8Click();
    void N9Click();
    void BitBtn10Click();
    void ListBox1Click();
    void Action1Execute();
    void N7Click();
    void N22Click();
    // Beyond the first version's handlers.
    // A global key: the command as in the window, the time mark onto the clipboard while
    // another program is active.
    void runGlobalKey(GlobalCommand command);
    // Once the window is shown at start: the text of a run that did not end cleanly.
    void OfferRecoveredText();
    // The speed step of Ctrl+Up and Ctrl+Down.
    void StepSpeed(double delta);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // The areas' commands over the controls (main_form_areas.cpp).
    void createAreas(const QString& journalFolder);
    void createMenus();
    void assignHints();
    void wireEvents();
    void placeClockPanel();
    // Another of the program's windows, at its first place: where it covers no text, or the least.
    void placeBesideTheText(QWidget* window) const;
    // The settings file beside the program and the user's own copy of it.
    SettingsFiles settingsFiles() const;
    void requestTermination();
    // Runs the command that the key map chose for a key pressed in the text area.
    void runKeyCommand(const KeyDecision& decision, QKeyEvent* event);
    // A wrong value of the settings file is reported once a run.
    void reportSettingsProblems(const QStringList& problems);
    // A key pressed in another of the program's windows, typed into the text area.
    void typeIntoText(QKeyEvent* event);
    // Whether the key runs one of the text area's commands rather than typing.
    bool isCommandKey(const QKeyEvent& event) const;

    std::unique_ptr<MediaPlayer> m_player;
    std::unique_ptr<TranscriptCommands> m_transcripts;
    std::unique_ptr<PlaybackCommands> m_playback;
    std::unique_ptr<EditorCommands> m_editor;
    std::unique_ptr<JournalCommands> m_journal;
    std::unique_ptr<SubtitleCommands> m_subtitles;
    std::unique_ptr<DeliveryCommands> m_delivery;
    std::unique_ptr<CheckCommands> m_check;
    std::unique_ptr<PedalCommands> m_pedals;
    std::unique_ptr<VideoCommands> m_video;
    std::unique_ptr<ToolCommands> m_tools;
    std::unique_ptr<KeyCommands> m_keys;
    std::unique_ptr<ListeningCommands> m_listening;
    std::unique_ptr<RecognitionCommands> m_recognition;
    std::unique_ptr<ReplaceCommands> m_replace;
    std::unique_ptr<ResumeCommands> m_resume;
    std::unique_ptr<TimingCommands> m_timing;
    std::unique_ptr<OpeningCommands> m_opening;
    PedalWatcher* m_pedalWatcher = nullptr;
    QStringList m_reportedSettings;
    QString m_executablePath;
    TForm3* m_form3 = nullptr;
    bool m_terminationRequested = false;
    bool m_closeConfirmed = false;
    bool m_shownBefore = false;

    // Layout
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QLabel* Label14 = nullptr;

    // Button strip
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Label17 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    SpeedSpinBox* RzSpinEdit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    LinkLabel* Label9 = nullptr;
    QLineEdit* Edit4 = nullptr;
    LinkLabel* Label2 = nullptr;
    LinkLabel* Label4 = nullptr;

    // Player strip and clock panel
    PlayerStrip* WindowsMediaPlayer1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label6 = nullptr;

    // Work area
    QWidget* RightColumn = nullptr;
    TranscriptList* ListBox1 = nullptr;
    TranscriptEdit* Memo1 = nullptr;

    // Menus and the rest
    QMenu* N3 = nullptr;
    QMenu* N2 = nullptr;
    QMenu* N12 = nullptr;
    QMenu* N21 = nullptr;
    QMenu* RecentRecordingsMenu = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* SaveAsItem = nullptr;
    QAction* N7 = nullptr;
    QAction* N13 = nullptr;
    QAction* N15 = nullptr;
    QAction* N16 = nullptr;
    QAction* N10 = nullptr;
    QAction* N18 = nullptr;
    QAction* N17 = nullptr;
    QAction* N22 = nullptr;
    QAction* UnsavedTextsItem = nullptr;
    QAction* ExportSubtitlesItem = nullptr;
    QAction* ExportDocumentItem = nullptr;
    QAction* FormatCheckItem = nullptr;
    QAction* PedalSettingsItem = nullptr;
    QAction* ToolsSettingsItem = nullptr;
    QAction* KeysSettingsItem = nullptr;
    QAction* ListeningAidsItem = nullptr;
    QAction* RecognitionItem = nullptr;
    QAction* Action1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};
