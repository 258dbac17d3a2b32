#pragma once

// Typing into the whole window, for the benchmarks that time a key.

#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QWindow>

// One key typed into the window, pressed and released, and the text area drawn at once: a clock
// around it stops only once the key is on screen.
inline void typeKeyOnScreen(QWindow* window, QPlainTextEdit* memo, Qt::Key code = Qt::Key_unknown,
                            const QString& text = QStringLiteral("中")) {
    QTest::sendKeyEvent(QTest::Press, window, code, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, window, code, text, Qt::NoModifier);
    memo->viewport()->repaint();
}
