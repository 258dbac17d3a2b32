#include "e2e/desktop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace {

QString run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

Desktop::Desktop()
    : m_windowManager(std::make_unique<QProcess>()) {
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    m_windowManager->waitForStarted();
    QThread::msleep(500);
}

Desktop::~Desktop() {
    m_windowManager->terminate();
    m_windowManager->waitForFinished(3000);
}

QString Desktop::xdotool(const QStringList& arguments, int timeoutMs) const {
    return run(QStringLiteral("xdotool"), arguments, timeoutMs);
}

// xdotool's own name search does not match Chinese titles (it compares the legacy WM_NAME
// encoding), so windows are listed and their UTF-8 names compared here.
QString Desktop::windowNamed(const QString& title) const {
    const QString ids = xdotool({"search", "--onlyvisible", "--name", "."});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        const QString name = xdotool({"getwindowname", id});
        if (name == title || (title.endsWith('*') && name.startsWith(title.chopped(1))))
            return id;
    }
    return {};
}

QString Desktop::waitForWindow(const QString& title, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (const QString id = windowNamed(title); !id.isEmpty())
            return id;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

bool Desktop::waitUntilGone(const QString& title, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (windowNamed(title).isEmpty())
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

QStringList Desktop::windowNames() const {
    QStringList names;
    const QString ids = xdotool({"search", "--onlyvisible", "--name", "."});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
        names << xdotool({"getwindowname", id});
    return names;
}

void Desktop::key(const QString& window, const QString& keys) const {
    // A key pressed at once after the activation can be lost, as when typing.
    if (xdotool({"getactivewindow"}) != window) {
        xdotool({"windowactivate", "--sync", window});
        QThread::msleep(300);
    }
    xdotool({"key", "--clearmodifiers", keys});
    QThread::msleep(150);
}

void Desktop::prepareKeyboard(const QString& characters) const {
    // xdotool lends a character missing from the keyboard map a spare key just before typing
    // it, and a program can miss that first key press. Mapped once here, before any program
    // starts, the characters are typed like any other key.
    QStringList mappings;
    int spareKey = 200;
    for (const QChar character : characters) {
        if (character.unicode() >= 0x80 && spareKey <= 255) {
            mappings << "-e"
                     << QStringLiteral("keycode %1 = U%2")
                            .arg(spareKey++)
                            .arg(character.unicode(), 4, 16, QLatin1Char('0'))
                            .toUpper()
                            .replace("KEYCODE", "keycode");
        }
    }
    if (!mappings.isEmpty())
        run(QStringLiteral("xmodmap"), mappings, 10000);
}

void Desktop::type(const QString& window, const QString& text) const {
    xdotool({"windowactivate", "--sync", window});
    QThread::msleep(300); // a key pressed at once after the activation can be lost
    xdotool({"type", "--delay", "40", text}, 60000);
    QThread::msleep(150);
}

void Desktop::clickAt(const QString& window, int x, int y, int button, int repeat) const {
    xdotool({"windowactivate", "--sync", window});
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    xdotool({"click", "--repeat", QString::number(repeat), "--delay", "80", QString::number(button)});
    QThread::msleep(150);
}

// Read straight from the X server. ImageMagick's import holds the whole server while it waits
// for the window, and a program drawing through OpenGL needs the server to finish its frame.
void Desktop::screenshot(const QString& path) const {
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

QImage Desktop::grab(const QString& window) const {
    return QGuiApplication::primaryScreen()->grabWindow(WId(window.toULongLong())).toImage();
}
