#pragma once

#include "journal/journal_store.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The list of unsaved texts, newest first, with a preview of the chosen one. "恢复" hands the
// chosen text to the restorer, which may refuse; the dialog closes once a text is restored.
class UnsavedTextsDialog : public QDialog {
    Q_OBJECT

public:
    using Restorer = std::function<bool(const StoredJournal&)>;

    UnsavedTextsDialog(QList<StoredJournal> texts, QWidget* parent = nullptr);
    void setRestorer(Restorer restorer) { m_restorer = std::move(restorer); }

private:
    void showChosen();
    void restoreChosen();

    QList<StoredJournal> m_texts;
    Restorer m_restorer;
    QListWidget* m_list;
    QPlainTextEdit* m_preview;
    QPushButton* m_restore;
};
