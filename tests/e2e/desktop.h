#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The X display the end-to-end tests run on (started by xvfb-run), with a window manager, so
// that windows get frames, focus and close requests as on a user's desktop. Everything is done
// from outside the program: real X input through xdotool, screenshots read from the X server.
class Desktop {
public:
    Desktop();
    ~Desktop();

    // Runs xdotool with the arguments; returns its standard output, trimmed.
    QString xdotool(const QStringList& arguments, int timeoutMs = 10000) const;
    // The id of a visible window with this title (a title ending in "*" matches as a prefix), or "".
    QString windowNamed(const QString& title) const;
    // Waits until such a window is there; returns its id, or "" when none came.
    QString waitForWindow(const QString& title, int timeoutMs = 15000) const;
    // True once no such window is visible.
    bool waitUntilGone(const QString& title, int timeoutMs = 10000) const;
    // The visible windows' names.
    QStringList windowNames() const;

    // Gives every non-ASCII character that the tests type a key of its own; call it before
    // starting a program.
    void prepareKeyboard(const QString& characters) const;
    void key(const QString& window, const QString& keys) const;
    void type(const QString& window, const QString& text) const;
    void clickAt(const QString& window, int x, int y, int button = 1, int repeat = 1) const;
    // Saves a picture of the whole screen.
    void screenshot(const QString& path) const;
    // What the window shows now.
    QImage grab(const QString& window) const;

private:
    std::unique_ptr<QProcess> m_windowManager;
};
