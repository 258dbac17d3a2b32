#pragma once

#include "notices/command_key_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window "查找和替换": 查找, 替换为 (which may hold line breaks: Enter types one there),
// 区分全角半角, the count of matches, and 查找下一个, 替换, 全部替换. It is not modal: the text
// stays in reach while it is open.
class FindReplaceDialog : public CommandKeyDialog {
    Q_OBJECT

public:
    // isCommandKey: whether a key runs one of the main window's commands (the steps, the marks,
    // the speed…); such keys go there from every control, but for the keys that type in the
    // fields (Space, Enter, F1).
    explicit FindReplaceDialog(IsCommandKey isCommandKey = {}, QWidget* parent = nullptr);

    QString needle() const;
    QString replacement() const;
    bool widthSensitive() const;
    // Puts a text into 查找, selected, and gives that field the focus.
    void startSearch(const QString& needle);
    void showCount(const QString& text);
    QString countText() const;

signals:
    // 查找 or 区分全角半角 changed.
    void searchChanged();
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();

private:
    QLineEdit* m_find;
    QPlainTextEdit* m_replace;
    QCheckBox* m_width;
    QLabel* m_count;
    QPushButton* m_findNext;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
};
