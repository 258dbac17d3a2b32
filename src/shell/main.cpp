// Tavrilo: type the transcript of a recording while it plays, driven from the keyboard.
#include "notices/notices.h"
#include "opening/hand_off.h"
#include "opening/opening_commands.h"
#include "playback/heap_settings.h"
#include "playback/mpv_player.h"
#include "shell/after_first_shown.h"
#include "shell/application.h"
#include "shell/balloon_hints.h"
#include "shell/main_form.h"
#include "shell/step_durations_dialog.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include <csignal>
#include <exception>

int main(int argc, char* argv[]) {
    setUpHeap();
#ifdef Q_OS_UNIX
    // A file-size limit makes a write fail (and the journal say so) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    installProgramStyle();
    QApplication app(argc, argv);
    setUpApplication(app);
    app.setWindowIcon(QIcon(QStringLiteral(":/tavrilo.png")));

    // A recording named here ("open with", a double-click) goes to the window already running for
    // this user and session when it answers; otherwise this start opens it in a window of its own.
    const QString recording =
        recordingArgument(QCoreApplication::arguments(), QDir::currentPath(), PathRules::platform());
    const QString handOffName = handOffServerName(currentHandOffPlace());
    const bool hasRecording = !recording.isEmpty();
    if (startWay(hasRecording, asksRunningCopy(hasRecording) ? handOver(handOffName, recording)
                                                             : HandOffAnswer::NoServer) == StartWay::Done)
        return 0;

    // mpv is set up once the window is drawn (below), or at its first use.
    auto mpv = std::make_unique<MpvPlayer>();
    MpvPlayer* const player = mpv.get();

    // Unsaved text is journaled in the user's own data folder, one journal per running copy.
    const QString journalFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/journal");
    TMainForm1 mainForm1(std::move(mpv), QCoreApplication::applicationFilePath(), journalFolder);
    TForm3 form3([&](const QString& key) { return mainForm1.ReadStepSetting(key); },
                 [&](const QString& key, const QString& value) { mainForm1.WriteStepSetting(key, value); },
                 &mainForm1);
    mainForm1.setStepDurationsDialog(&form3);

    // Like a posted quit message: the loop ends once the current handler has returned, also when
    // it has not started yet. exit(), unlike quit(), does not ask the windows to close again.
    const auto endLoop = [] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    QObject::connect(&mainForm1, &TMainForm1::terminate, &app, endLoop);
    if (mainForm1.terminationRequested())
        endLoop();

    mainForm1.opening().takeHandOffs(handOffName);
    mainForm1.show();
    // A player that cannot be set up is reported, and the program ends, as before the window.
    runAfterFirstShown(&mainForm1, [player] {
        try {
            player->start();
        } catch (const std::exception& failure) {
            showGeneralReport(QString::fromUtf8(failure.what()));
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        }
    });
    mainForm1.opening().openAtStart(recording);
    return app.exec();
}
