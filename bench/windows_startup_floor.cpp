// The floor of start-up under Wine: the least a Qt Widgets program of the same Windows build does
// before its window shows (a main window around a plain text area). scripts/windows/startup-bench.py
// starts it and tavrilo.exe alike and compares the two.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

// Ends the program once its window is exposed, a moment later, so that a watcher outside sees the
// window on the screen.
class ExitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && !m_shown) {
            m_shown = true;
            QTimer::singleShot(1000, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrilo start-up floor"));
    window.setCentralWidget(new QPlainTextEdit(&window));
    window.resize(1000, 681); // the program's own size
    window.show();
    // Exposed later, from the event loop.
    ExitWhenShown exitWhenShown;
    window.windowHandle()->installEventFilter(&exitWhenShown);
    return app.exec();
}
