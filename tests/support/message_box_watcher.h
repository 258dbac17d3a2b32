#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// What a test saw of one modal message box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // the standard buttons, by name: "Ok", "Yes", "No"
};

// Answers the real modal message boxes that the program opens, as a user would: each box that
// becomes the active modal widget is recorded and then handled by onBox (by default: the
// button named by answer, or the box's only button).
class MessageBoxWatcher : public QObject {
    Q_OBJECT

public:
    explicit MessageBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);

    QList<SeenBox> seen;
    QMessageBox::StandardButton answer;
    // Runs before the answer; returning false leaves the box open for the next poll.
    std::function<bool(QMessageBox*)> onBox;

private:
    void poll();

    QTimer m_timer;
    QMessageBox* m_current = nullptr;
};
