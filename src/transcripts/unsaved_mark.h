#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPlainTextEdit;

// Tells, through show, whether the text area's text has changed since it was last saved or
// loaded: "未保存" from the first change on, nothing again after the next save or load. An empty
// text area has nothing to lose and shows nothing. Costs a look at the text's emptiness per change.
class UnsavedMark : public QObject {
    Q_OBJECT

public:
    UnsavedMark(QPlainTextEdit* textArea, std::function<void(const QString&)> show,
                QObject* parent = nullptr);

    // The text was just saved or loaded.
    void stored();

    static QString note();

private:
    void set(bool changed);

    QPlainTextEdit* m_textArea;
    std::function<void(const QString&)> m_show;
    bool m_changed = false;
};
