#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The glossary's small editor ("术语表"): the terms of the glossary at a path, one a line; 确定
// writes them whole and closes, and where they cannot be written the editor stays open and says
// why, the typed terms kept. 取消 leaves the file as it was.
class GlossaryDialog : public QDialog {
    Q_OBJECT

public:
    GlossaryDialog(const QString& path, QWidget* parent = nullptr);

    void accept() override;

    QPlainTextEdit* termsEdit() const { return m_terms; }
    QLabel* problemLine() const { return m_problem; }
    QPushButton* okButton() const { return m_ok; }

private:
    QString m_path;
    QPlainTextEdit* m_terms;
    QLabel* m_problem;
    QPushButton* m_ok;
};
