#pragma once

#include "delivery/delivery_settings.h"
#include "delivery/speaker_names.h"
#include "transcripts/dialog_folder.h"

#include <QString>

#include <functional>
#include <optional>

class QAction;
class MediaPlayer;
class QPlainTextEdit;
class QWidget;

// The name chosen in the save dialog, and the type chosen with it.
struct ChosenDeliveryFile {
    QString path;
    DeliveryFormat type = DeliveryFormat::Docx;
};

// Shows the save dialog, suggesting suggestedPath (may be empty) and the type; nothing when
// cancelled.
using ChooseDeliveryFile =
    std::function<std::optional<ChosenDeliveryFile>(const QString& suggestedPath, DeliveryFormat type)>;

// What the export of documents works with.
struct DeliveryControls {
    QPlainTextEdit* textArea = nullptr; // the text, never changed by an export
    MediaPlayer* player = nullptr;      // the recording: its name and length
    std::function<void(const QString&)> notice;
    std::function<DeliverySettings()> readSettings;
    std::function<void(const DeliverySettings&)> writeSettings; // throws when the file cannot be written
    // Empty: the real save dialog, modal over the text area's window.
    ChooseDeliveryFile chooseFile;
    // Where the real dialog, as the program's other file dialogs, keeps the folder last used.
    QString dialogFolderSettings = dialogFolderSettingsPath();
    // A note of the player strip's note line; may be empty.
    std::function<void(const QString&)> showNote;
    // Opens the format check (the dialog's "检查"); may be empty.
    std::function<void()> openCheck;
};

// The real save dialog "保存导出的文稿": the Word, OpenDocument and text types, no places bar; a
// change of type changes the suffix of the typed name; an existing name is replaced only after
// Qt's own question. Without a suggested name it opens in the folder last used.
std::optional<ChosenDeliveryFile> chooseDeliveryFileInDialog(QWidget* parent, const QString& suggestedPath,
                                                             DeliveryFormat type,
                                                             const QString& folderSettingsPath);

class DeliveryCommands {
public:
    explicit DeliveryCommands(DeliveryControls controls);
    // Its menu item (导出文档) opens it.
    void attachMenuItem(QAction* item);

    // 更多功能 → 导出文稿: the dialog, then the save dialog, then the file, written whole (a link
    // at the name is replaced itself, its target left as it was), and the strip's note "已导出：
    // <path>". The choices are kept when "导出" is pressed, and the speaker names in the
    // recording's transcript folder (speakerNamesFileName()). "检查" in the dialog opens the format
    // check, and what was chosen in the dialog comes back at the next export of this recording.
    void exportDocument();

    // The file of the names last used for the recording; empty without a recording.
    static QString speakerNamesPath(const QString& recordingPath);

private:
    // What the dialog held when "检查" was pressed.
    struct Unfinished {
        QString recording;
        DeliverySettings settings;
        SpeakerNames names;
    };

    DeliveryControls m_controls;
    std::optional<Unfinished> m_unfinished;
};
