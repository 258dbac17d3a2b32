#include "editor/find_replace_dialog.h"

#include "editor/text_replace.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The keys that stay in the window whatever the main window makes of them: the ones that type
// in its fields, those that move between its controls or close it, and the modifiers, which may
// begin a shortcut of the window or of the window system (Alt+A, Alt+F4).
bool isWindowKey(int key) {
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
        return true;
    default:
        return CommandKeyDialog::isKeyOfEveryWindow(key);
    }
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(IsCommandKey isCommandKey, QWidget* parent)
    : CommandKeyDialog(std::move(isCommandKey), &isWindowKey, parent)
    , m_find(new QLineEdit(this))
    , m_replace(new QPlainTextEdit(this))
    , m_width(new QCheckBox(QStringLiteral("区分全角半角(&W)"), this))
    , m_count(new QLabel(this))
    , m_findNext(button(QStringLiteral("查找下一个(&F)"), "FindNextButton", this))
    , m_replaceOne(button(QStringLiteral("替换(&R)"), "ReplaceButton", this))
    , m_replaceAll(button(QStringLiteral("全部替换(&A)"), "ReplaceAllButton", this)) {
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(QStringLiteral("查找和替换"));

    m_find->setObjectName(QStringLiteral("FindField"));
    m_replace->setObjectName(QStringLiteral("ReplaceField"));
    m_replace->setTabChangesFocus(true);
    m_replace->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_replace->setToolTip(QStringLiteral("按回车键可换行"));
    // Three lines: a replacement may begin new paragraphs.
    const int line = QFontMetrics(m_replace->font()).lineSpacing();
    m_replace->setFixedHeight(3 * line + 2 * m_replace->frameWidth() + 8);
    m_width->setObjectName(QStringLiteral("WidthBox"));
    m_width->setToolTip(QStringLiteral("不勾选时，全角与半角的字母、数字和标点视为相同，如“，”与“,”"));
    m_count->setObjectName(QStringLiteral("CountLabel"));
    // The count's line holds room for its longest text from the start: a window that grew once
    // the count came would reach past the screen's edge where it was placed.
    m_count->setMinimumSize(m_count->fontMetrics().size(Qt::TextSingleLine, matchCountText(999999, 99999)));
    m_count->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_findNext->setDefault(true);
    auto* close = button(QStringLiteral("关闭"), "CloseButton", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查找(&N)："), m_find);
    form->addRow(QStringLiteral("替换为(&P)："), m_replace);
    form->addRow(QString(), m_width);
    form->addRow(QString(), m_count);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {m_findNext, m_replaceOne, m_replaceAll, close})
        buttons->addWidget(each);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    const auto searchable = [this] {
        const bool any = !m_find->text().isEmpty();
        m_findNext->setEnabled(any);
        m_replaceOne->setEnabled(any);
        m_replaceAll->setEnabled(any);
    };
    searchable();
    connect(m_find, &QLineEdit::textChanged, this, searchable);
    connect(m_find, &QLineEdit::textChanged, this, &FindReplaceDialog::searchChanged);
    connect(m_width, &QCheckBox::toggled, this, &FindReplaceDialog::searchChanged);
    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextClicked);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindReplaceDialog::replaceClicked);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    forwardCommandKeys();
}

QString FindReplaceDialog::needle() const {
    return m_find->text();
}

QString FindReplaceDialog::replacement() const {
    return m_replace->toPlainText();
}

bool FindReplaceDialog::widthSensitive() const {
    return m_width->isChecked();
}

void FindReplaceDialog::startSearch(const QString& needle) {
    if (!needle.isEmpty())
        m_find->setText(needle);
    m_find->selectAll();
    m_find->setFocus();
}

void FindReplaceDialog::showCount(const QString& text) {
    m_count->setText(text);
}

QString FindReplaceDialog::countText() const {
    return m_count->text();
}
