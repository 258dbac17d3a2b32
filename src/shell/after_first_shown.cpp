#include "shell/after_first_shown.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class FirstExposure : public QObject {
public:
    FirstExposure(QWindow* window, std::function<void()> run)
        : QObject(window)
        , m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the window draws itself while handling this event.
            QTimer::singleShot(0, watched, std::move(m_run));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_run;
};

} // namespace

void runAfterFirstShown(QWidget* window, std::function<void()> run) {
    QWindow* handle = window->windowHandle();
    handle->installEventFilter(new FirstExposure(handle, std::move(run)));
}
