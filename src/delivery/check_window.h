#pragma once

#include "delivery/format_check.h"
#include "notices/command_key_dialog.h"

#include <QAbstractTableModel>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;

// The findings as the window lists them: where (the line's number and its first characters),
// what, and the rule. Rows are made as the view asks for them, so that a list of any length shows
// at once.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FindingsModel(QObject* parent = nullptr);

    void setFindings(const CheckText& text, QList<CheckFinding> findings);
    const QList<CheckFinding>& findings() const { return m_findings; }
    // The line (counted from 0) of the row's finding in the text it was found in.
    qsizetype lineOf(qsizetype row) const { return m_text.lineAt(m_findings[row].start); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CheckText m_text{QString()};
    QList<CheckFinding> m_findings;
};

// The window "格式检查": the rules with their switches, the findings of the text, and under them
// how many there are, 重新检查, 修正 (the punctuation rule's fixes) and 关闭. It is not modal: the
// typist goes back and forth between it and the text. Double-click or Enter on a finding asks
// for its place in the text.
class CheckWindow : public CommandKeyDialog {
    Q_OBJECT

public:
    // isCommandKey: whether a key runs one of the main window's commands (the steps, the marks,
    // the speed…); such keys go there from every control, but for the keys that move in the list,
    // choose a finding or press a button.
    explicit CheckWindow(IsCommandKey isCommandKey = {}, QWidget* parent = nullptr);

    // Shows the switches without telling them as a change.
    void showRules(const CheckRules& rules);
    CheckRules chosenRules() const;
    // The findings of the text; problem: why a rule could not look (empty when all could).
    void showFindings(const CheckText& text, const QList<CheckFinding>& findings,
                      const QString& problem = {});
    const QList<CheckFinding>& findings() const { return m_model->findings(); }
    qsizetype lineOf(qsizetype row) const { return m_model->lineOf(row); }
    // Selects the finding's row in the list.
    void selectRow(qsizetype row);
    // The keys go to the list: Enter on a finding, the arrows between them.
    void focusFindings();
    // A line under the list: a finding gone, the fixes made.
    void setRemark(const QString& remark);

signals:
    void rulesChosen(const CheckRules& rules);
    // 重新检查, or the window shown again by the window system (restored from the task bar).
    void recheckAsked();
    void fixAsked();
    void findingChosen(qsizetype row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QCheckBox*, kCheckRuleCount> m_rules{};
    QTreeView* m_list;
    FindingsModel* m_model;
    QLabel* m_summary;
    QLabel* m_remark;
    QPushButton* m_fix;
    bool m_showing = false;
};
