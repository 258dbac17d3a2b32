#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// The two open-file dialogs of the transcripts commands.
enum class OpenDialog {
    Media,     // MediaOpenDialog1: choosing a recording
    Transcript // OpenDialog1: choosing any file to load into the text area
};

// Shows the dialog modally and returns the chosen file's full path (native separators), or an
// empty text when the user cancelled or confirmed without a name. Tests put their own in its place.
using ChooseFile = std::function<QString(OpenDialog)>;

// The real dialogs: modal over the window of anchor, one file at a time, a typed name accepted whether or not
// the file exists, no places bar. Each is made at its first use and kept, so that it opens
// where the user last left it.
class FileDialogs {
public:
    explicit FileDialogs(QWidget* anchor);
    ~FileDialogs();

    QString choose(OpenDialog which);

private:
    QFileDialog* dialog(OpenDialog which);

    QWidget* m_anchor;
    QPointer<QFileDialog> m_media;
    QPointer<QFileDialog> m_transcript;
};
