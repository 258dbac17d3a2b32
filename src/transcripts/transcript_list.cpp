/*
 * Makes a single-selection list whose rows all have kItemHeight height, and reports a choice as
 * chosen(). Keyboard moves and clicks on another row come through currentRowChanged.
 * mousePressEvent records the row that was current at the press, so itemClicked reports only a
 * click on that same row, which changes no row.
 */
#include "transcripts/transcript_list.h"

#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TranscriptList::kItemHeight};
    }
};

} // namespace

TranscriptList::TranscriptList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit chosen();
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A click on another row has already been reported by currentRowChanged, so it fails this
        // test and is not reported twice.
        if (row(item) == m_rowAtPress)
            emit chosen();
    });
}

void TranscriptList::mousePressEvent(QMouseEvent* event) {
    m_rowAtPress = currentRow();
    QListWidget::mousePressEvent(event);
}
