#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// The file dialogs of the transcripts commands.
enum class OpenDialog {
    Media,      // MediaOpenDialog1: choosing a recording
    Transcript, // OpenDialog1: choosing any file to load into the text area
    SaveAs      // naming the file that a copy of the text area's text goes to
};

// Shows the dialog modally and returns the chosen file's full path (native separators), or an
// empty text when the user cancelled or confirmed without a name. Tests put their own in its place.
using ChooseFile = std::function<QString(OpenDialog)>;

// The real dialogs: modal over the window of anchor, one file at a time, no places bar; the
// recording's dialog takes existing files only, the others a typed name whether or not it exists. Each opens
// in the folder of the file last chosen in either of them, kept in the file at folderSettingsPath across
// runs; the first time in the user's documents folder.
class FileDialogs {
public:
    FileDialogs(QWidget* anchor, QString folderSettingsPath);
    ~FileDialogs();

    QString choose(OpenDialog which);

private:
    QFileDialog* dialog(OpenDialog which);
    QString startFolder() const;
    void rememberFolder(const QString& folder) const;

    QWidget* m_anchor;
    QString m_folderSettingsPath;
    QPointer<QFileDialog> m_media;
    QPointer<QFileDialog> m_transcript;
    QPointer<QFileDialog> m_saveAs;
};
