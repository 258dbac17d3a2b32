#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A copy of the program in a folder of its own, so that each scenario decides whether its
// settings file is there, started the way a user starts it. Its data folder (the journal of
// unsaved text) lies under dataHome, by default a folder of its own beside it; two runs given the
// same dataHome are two runs of one user. Its own configuration (the dialogs' last folder) stays
// within the test too; extraEnvironment: "NAME=value" entries; extraSettings: sections added to
// the settings file.
class Program {
public:
    explicit Program(bool withSettings = true, const QString& dataHome = {},
                     const QStringList& extraEnvironment = {}, const QByteArray& extraSettings = {});
    ~Program();

    QString executable() const { return m_folder.filePath("tavrilo"); }
    QString folder() const { return m_folder.path(); }
    QString dataHome() const { return m_dataHome; }
    qint64 processId() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool ends(int timeoutMs = 10000);
    // Ends it at once, as kill -9 does: nothing of the program runs any more.
    void killHard();
    int exitCode() const { return m_process.exitCode(); }
    QStringList files() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    QString m_dataHome;
    QProcess m_process;
};

// Speech the test makes: a Mandarin voice read into a WAV file, padded with silence to the
// seconds asked for; with an .mp3 name, converted to MP3 as well.
bool makeRecording(const QString& path, double seconds);

QByteArray fileBytes(const QString& path);
