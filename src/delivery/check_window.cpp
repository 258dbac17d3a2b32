#include "delivery/check_window.h"

#include "delivery/check_settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

enum Column { LineColumn, OpeningColumn, WhatColumn, RuleColumn, ColumnCount };

// The keys that stay in the window whatever the main window makes of them: those that move in the
// list and choose a finding, press a button or a switch, move between the controls or close the
// window, and the modifiers, which may begin a shortcut (Alt+R, Alt+F4).
bool isWindowKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return CommandKeyDialog::isKeyOfEveryWindow(key);
    }
}

} // namespace

FindingsModel::FindingsModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void FindingsModel::setFindings(const CheckText& text, QList<CheckFinding> findings) {
    beginResetModel();
    m_text = text;
    m_findings = std::move(findings);
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_findings.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_findings.size())
        return {};
    const CheckFinding& finding = m_findings[index.row()];
    if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const qsizetype line = m_text.lineAt(finding.start);
    switch (index.column()) {
    case LineColumn:
        return QString::number(line + 1);
    case OpeningColumn:
        return lineOpening(m_text.line(line), role == Qt::ToolTipRole ? 60 : 16);
    case WhatColumn:
        return finding.what;
    case RuleColumn:
        return checkRuleName(finding.rule);
    default:
        return {};
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LineColumn:
        return QStringLiteral("行");
    case OpeningColumn:
        return QStringLiteral("开头");
    case WhatColumn:
        return QStringLiteral("问题");
    case RuleColumn:
        return QStringLiteral("规则");
    default:
        return {};
    }
}

CheckWindow::CheckWindow(IsCommandKey isCommandKey, QWidget* parent)
    : CommandKeyDialog(std::move(isCommandKey), &isWindowKey, parent)
    , m_list(new QTreeView(this))
    , m_model(new FindingsModel(this))
    , m_summary(new QLabel(this))
    , m_remark(new QLabel(this))
    , m_fix(new QPushButton(QStringLiteral("修正(&X)"), this)) {
    setObjectName(QStringLiteral("CheckWindow"));
    setWindowTitle(QStringLiteral("格式检查"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* switches = new QGridLayout;
    for (int rule = 0; rule < kCheckRuleCount; ++rule) {
        auto* box =
            new QCheckBox(QStringLiteral("%1 %2").arg(rule + 1).arg(checkRuleName(CheckRule(rule))), this);
        box->setObjectName(checkRuleKey(CheckRule(rule)) + QStringLiteral("Rule"));
        m_rules[size_t(rule)] = box;
        switches->addWidget(box, rule / 4, rule % 4);
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_showing)
                emit rulesChosen(chosenRules());
        });
    }
    m_rules[size_t(CheckRule::Punctuation)]->setToolTip(QStringLiteral("“修正”只改这一条规则找到的地方"));
    m_rules[size_t(CheckRule::UnclearMarks)]->setToolTip(QStringLiteral("只是提醒：交稿前再听一遍"));
    m_rules[size_t(CheckRule::Glossary)]->setToolTip(
        QStringLiteral("与录音文件夹中“术语表.txt”的术语只差一个字的写法；没有术语表时不查"));

    m_list->setObjectName(QStringLiteral("FindingsList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(WhatColumn, QHeaderView::Stretch);
    m_list->setColumnWidth(LineColumn, 60);
    m_list->setColumnWidth(OpeningColumn, 200);
    m_list->setColumnWidth(RuleColumn, 90);
    // Double-click and Enter alike.
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit findingChosen(index.row());
    });

    m_summary->setObjectName(QStringLiteral("SummaryLabel"));
    m_summary->setWordWrap(true);
    m_remark->setObjectName(QStringLiteral("RemarkLabel"));
    m_remark->setWordWrap(true);

    auto* recheck = new QPushButton(QStringLiteral("重新检查(&R)"), this);
    recheck->setObjectName(QStringLiteral("RecheckButton"));
    recheck->setAutoDefault(false);
    m_fix->setObjectName(QStringLiteral("FixButton"));
    m_fix->setAutoDefault(false);
    m_fix->setToolTip(QStringLiteral("只修正标点、空格和空行（规则 4），一次 Ctrl+Z 可全部撤销"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(recheck);
    buttons->addWidget(m_fix);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_remark);
    layout->addLayout(buttons);
    resize(760, 420);

    connect(recheck, &QPushButton::clicked, this, &CheckWindow::recheckAsked);
    connect(m_fix, &QPushButton::clicked, this, &CheckWindow::fixAsked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    forwardCommandKeys();
}

void CheckWindow::showRules(const CheckRules& rules) {
    m_showing = true;
    for (int rule = 0; rule < kCheckRuleCount; ++rule)
        m_rules[size_t(rule)]->setChecked(rules[size_t(rule)]);
    m_showing = false;
}

CheckRules CheckWindow::chosenRules() const {
    CheckRules rules{};
    for (int rule = 0; rule < kCheckRuleCount; ++rule)
        rules[size_t(rule)] = m_rules[size_t(rule)]->isChecked();
    return rules;
}

void CheckWindow::showFindings(const CheckText& text, const QList<CheckFinding>& findings,
                               const QString& problem) {
    m_model->setFindings(text, findings);
    std::array<qsizetype, kCheckRuleCount> counts{};
    for (const CheckFinding& finding : findings)
        ++counts[size_t(finding.rule)];
    QStringList parts;
    for (int rule = 0; rule < kCheckRuleCount; ++rule)
        if (counts[size_t(rule)] > 0)
            parts << QStringLiteral("%1 %2 处").arg(checkRuleName(CheckRule(rule))).arg(counts[size_t(rule)]);
    QString summary =
        findings.isEmpty()
            ? QStringLiteral("未发现问题。")
            : QStringLiteral("共 %1 处：%2").arg(findings.size()).arg(parts.join(QStringLiteral("，")));
    if (!problem.isEmpty())
        summary += QLatin1Char('\n') + problem;
    m_summary->setText(summary);
    m_fix->setEnabled(counts[size_t(CheckRule::Punctuation)] > 0);
    if (!findings.isEmpty())
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void CheckWindow::selectRow(qsizetype row) {
    if (row >= 0 && row < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(int(row), 0));
}

void CheckWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown by the program, the window has just been checked.
    if (event->spontaneous())
        emit recheckAsked();
}

void CheckWindow::focusFindings() {
    m_list->setFocus();
}

void CheckWindow::setRemark(const QString& remark) {
    m_remark->setText(remark);
    m_remark->setVisible(!remark.isEmpty());
}
