#pragma once

#include "keys/key_table.h"

#include <QList>
#include <QObject>

#include <memory>

// Keys taken for this program whatever program has the focus. Each desktop has its own piece;
// where none can take keys (Wayland, no screen), nothing is taken.
class GlobalKeyGrabber : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether this desktop lets a program take keys for itself.
    virtual bool supported() const { return false; }
    // Takes the keys, first letting go of those taken before; answers the keys that another
    // program holds, which are then not taken (the others are).
    virtual QList<KeyChord> grab(const QList<KeyChord>& keys) { return keys; }
    // Lets go of every key taken.
    virtual void release() {}

signals:
    // A key taken was pressed.
    void pressed(int key, Qt::KeyboardModifiers modifiers);
};

// The piece of the desktop that the program runs on.
std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber();
