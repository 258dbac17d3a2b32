#pragma once

#include <QWidget>

class ElidedLabel;

// The line under the transport buttons: the recording's name (or why it could not be opened),
// the notes after it, and after those the notes that are never cut short (未保存). The name stays
// whole whenever the line has room for it beside the start of the notes; the notes give way
// first. However long the name or the notes, the line asks for no more width than a few
// characters and the kept notes: it never widens the window.
class StripLine : public QWidget {
    Q_OBJECT

public:
    explicit StripLine(QWidget* parent = nullptr);

    ElidedLabel* name() const { return m_name; }
    ElidedLabel* notes() const { return m_notes; }
    ElidedLabel* keptNotes() const { return m_kept; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Shares the width out again once a text changed.
    void arrange();

    static constexpr int kSpacing = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The kept notes' width with the spacing before them; none without kept notes.
    int keptWidth() const;

    ElidedLabel* m_name;
    ElidedLabel* m_notes;
    ElidedLabel* m_kept;
};
