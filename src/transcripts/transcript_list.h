#pragma once

#include <QListWidget>

// The transcript list. chosen() reports the user's choice of an entry: a click on an entry (the
// one already selected too) or a move of the selection by the keyboard. Changes that the program
// makes while the list's signals are blocked are not reported.
class TranscriptList : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 13;

    explicit TranscriptList(QWidget* parent = nullptr);

signals:
    void chosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The current row when the mouse button went down: a click on it changes no row and is
    // reported on its own.
    int m_rowAtPress = -1;
};
