#pragma once

#include <QLabel>

// A one-line label for texts that the program does not choose (a file's name, a note that names
// one): however long the text, it never asks for more width than a few characters. What does
// not fit is elided; the whole text is always in the tooltip. The text is shown as plain text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_fullText;
};
