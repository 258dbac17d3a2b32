#pragma once

// Opening a recording as the typist does, for the benchmarks that drive the whole window.

#include "playback/media_player.h"
#include "playback/waveform_scan.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

// The menu item and the file chooser (which answers with the path the benchmark chose), the
// question over an unsaved text answered yes and the notice answered: true once the recording
// has loaded and its waveform is scanned.
inline bool openThroughTheMenu(TMainForm1& form, int scanMs) {
    auto* scan = form.findChild<WaveformScan*>();
    if (!scan)
        return false;
    QSignalSpy loaded(&form.player(), &MediaPlayer::loaded);
    QSignalSpy scanned(scan, &WaveformScan::finished);
    {
        MessageBoxWatcher watcher(QMessageBox::Yes);
        form.findChild<QAction*>("N8")->trigger();
        if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20'000))
            return false;
    }
    return QTest::qWaitFor([&] { return !scanned.isEmpty(); }, scanMs);
}
