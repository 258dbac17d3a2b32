/*
 * Lays out three elided labels on one fixed-height row: the name, then the notes, then the kept
 * notes. The size hints add up the widths of the labels that have text. arrange() hands the row's
 * width to stripLineWidths and places each label at the widths it returns. It runs on every
 * resize, and callers run it after a text changes.
 */
#include "playback/strip_line.h"

#include "playback/elided_label.h"
#include "playback/strip_texts.h"

#include <algorithm>

StripLine::StripLine(QWidget* parent)
    : QWidget(parent)
    // A name keeps its start and its extension; a note its start.
    , m_name(new ElidedLabel(Qt::ElideMiddle, this))
    , m_notes(new ElidedLabel(Qt::ElideRight, this))
    , m_kept(new ElidedLabel(Qt::ElideRight, this)) {
    m_name->setObjectName(QStringLiteral("RecordingName"));
    m_notes->setObjectName(QStringLiteral("StripNotes"));
    m_kept->setObjectName(QStringLiteral("StripKeptNotes"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize StripLine::sizeHint() const {
    // Empty notes add neither their width nor the spacing before them.
    const int notes = m_notes->fullText().isEmpty() ? 0 : kSpacing + m_notes->sizeHint().width();
    return {
        m_name->sizeHint().width() + notes + keptWidth(),
        std::max({m_name->sizeHint().height(), m_notes->sizeHint().height(), m_kept->sizeHint().height()})};
}

QSize StripLine::minimumSizeHint() const {
    // Unlike sizeHint, the spacing and the notes' minimum are counted whether or not the notes
    // have text.
    return {m_name->minimumSizeHint().width() + kSpacing + m_notes->minimumSizeHint().width() + keptWidth(),
            std::max({m_name->minimumSizeHint().height(), m_notes->minimumSizeHint().height(),
                      m_kept->minimumSizeHint().height()})};
}

int StripLine::keptWidth() const {
    return m_kept->fullText().isEmpty() ? 0 : kSpacing + m_kept->sizeHint().width();
}

void StripLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void StripLine::arrange() {
    // Tells the parent layout that the hints may have changed with the texts.
    updateGeometry();
    // An empty label is given width 0, so stripLineWidths gives its room to the others.
    const int notesWidth = m_notes->fullText().isEmpty() ? 0 : m_notes->sizeHint().width();
    const int keptWidth = m_kept->fullText().isEmpty() ? 0 : m_kept->sizeHint().width();
    const LineWidths widths = stripLineWidths(width(), m_name->sizeHint().width(), notesWidth,
                                              m_notes->minimumSizeHint().width(), kSpacing, keptWidth);
    m_name->setGeometry(0, 0, widths.name, height());
    m_notes->setGeometry(widths.name + kSpacing, 0, widths.notes, height());
    // keptLeft places the kept notes right after the notes actually shown, not at the row's right
    // end.
    m_kept->setGeometry(widths.keptLeft, 0, widths.kept, height());
}
