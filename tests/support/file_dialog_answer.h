#pragma once

#include <QString>

// Chooses that file or folder, typed in full as a typist may paste it, in the next file dialog to
// open (polled: the dialog runs its own event loop).
void chooseInFileDialog(const QString& path);
