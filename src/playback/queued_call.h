#pragma once

#include <QCoreApplication>
#include <QPointer>

#include <functional>

// For a worker thread: a function that has call(object) run later on the user-interface thread,
// and not at all once the object is gone.
template <class T> auto queuedCaller(T* object) {
    const QPointer<T> self(object);
    return [self](std::function<void(T&)> call) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, call = std::move(call)] {
                if (self)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
}
