#include "keys/keys_dialog.h"

#include "notices/notices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QKeySequence sequenceOf(const KeyChord& chord) {
    return QKeySequence(QKeyCombination(chord.modifiers, Qt::Key(chord.key)));
}

// The first key of what the field recorded; nothing while it holds none.
std::optional<KeyChord> chordOf(const QKeySequence& sequence) {
    if (sequence.isEmpty())
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    return KeyChord{int(combination.key()), combination.keyboardModifiers() & ~Qt::KeypadModifier};
}

QKeySequenceEdit* keyEdit(const QString& name, QWidget* parent) {
    auto* edit = new QKeySequenceEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

KeysDialog::KeysDialog(const KeyTable& table, const GlobalKeys& global, const QString& globalStatus,
                       Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_table(table)
    , m_global(global) {
    setWindowTitle(QStringLiteral("快捷键"));
    auto* layout = new QVBoxLayout(this);

    auto* commands = new QTableWidget(kShortcutCount, 2, this);
    commands->setObjectName(QStringLiteral("commands"));
    commands->setHorizontalHeaderLabels({QStringLiteral("命令"), QStringLiteral("按键")});
    commands->verticalHeader()->hide();
    commands->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    commands->horizontalHeader()->setStretchLastSection(true);
    commands->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < kShortcutCount; ++i) {
        auto* title = new QTableWidgetItem(shortcutTitle(Shortcut(i)));
        title->setFlags(Qt::ItemIsEnabled);
        commands->setItem(i, 0, title);
        m_edits[size_t(i)] = keyEdit(QStringLiteral("key_") + shortcutName(Shortcut(i)), commands);
        commands->setCellWidget(i, 1, m_edits[size_t(i)]);
        connect(m_edits[size_t(i)], &QKeySequenceEdit::keySequenceChanged, this,
                [this, i] { tableKeyChosen(i); });
    }
    commands->setMinimumSize(360, 300);
    layout->addWidget(commands);
    auto* note =
        new QLabel(QStringLiteral("空格键/回车键（播放/暂停）、F1、F10 和 Alt 保持原有用途。"), this);
    layout->addWidget(note);

    auto* group = new QGroupBox(QStringLiteral("全局按键（其他程序在前台时也有效）"), this);
    auto* grid = new QGridLayout(group);
    m_enabled = new QCheckBox(QStringLiteral("启用"), group);
    m_enabled->setObjectName(QStringLiteral("globalEnabled"));
    grid->addWidget(m_enabled, 0, 0, 1, 2);
    for (int i = 0; i < kGlobalCommandCount; ++i) {
        const GlobalCommand command = GlobalCommand(i);
        grid->addWidget(new QLabel(globalCommandTitle(command), group), i + 1, 0);
        m_globalEdits[size_t(i)] = keyEdit(QStringLiteral("global_") + globalCommandName(command), group);
        grid->addWidget(m_globalEdits[size_t(i)], i + 1, 1);
        connect(m_globalEdits[size_t(i)], &QKeySequenceEdit::keySequenceChanged, this,
                [this, i] { globalKeyChosen(i); });
    }
    m_globalStatus = new QLabel(globalStatus, group);
    m_globalStatus->setObjectName(QStringLiteral("globalStatus"));
    m_globalStatus->setWordWrap(true);
    grid->addWidget(m_globalStatus, kGlobalCommandCount + 1, 0, 1, 2);
    layout->addWidget(group);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_message->setPalette(red);
    layout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton(QStringLiteral("恢复默认"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // A key field takes Enter as a key: the dialog has no default button.
    for (QPushButton* button : {defaults, ok, cancel})
        button->setAutoDefault(false);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, [this] {
        const bool enabled = m_enabled->isChecked();
        m_table = KeyTable();
        m_global = GlobalKeys();
        m_global.enabled = enabled;
        m_message->clear();
        showKeys();
    });
    connect(ok, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_enabled->setChecked(m_global.enabled);
    showKeys();
}

const GlobalKeys& KeysDialog::global() const {
    m_global.enabled = m_enabled->isChecked();
    return m_global;
}

void KeysDialog::showKeys() {
    m_showing = true;
    for (int i = 0; i < kShortcutCount; ++i)
        m_edits[size_t(i)]->setKeySequence(sequenceOf(m_table.keyOf(Shortcut(i))));
    for (int i = 0; i < kGlobalCommandCount; ++i)
        m_globalEdits[size_t(i)]->setKeySequence(sequenceOf(m_global.keyOf(GlobalCommand(i))));
    m_showing = false;
}

void KeysDialog::tableKeyChosen(int index) {
    if (m_showing)
        return;
    const auto chord = chordOf(m_edits[size_t(index)]->keySequence());
    if (!chord)
        return;
    const QString refusal = refusalOf(m_table, Shortcut(index), *chord);
    if (refusal.isEmpty())
        m_table.setKey(Shortcut(index), *chord);
    m_message->setText(refusal);
    showKeys();
}

void KeysDialog::globalKeyChosen(int index) {
    if (m_showing)
        return;
    const auto chord = chordOf(m_globalEdits[size_t(index)]->keySequence());
    if (!chord)
        return;
    const QString refusal = globalRefusalOf(m_global, GlobalCommand(index), *chord);
    if (refusal.isEmpty())
        m_global.keys[size_t(index)] = *chord;
    m_message->setText(refusal);
    showKeys();
}

void KeysDialog::saveAndClose() {
    bool saved = false;
    QString status;
    runGuarded([&] {
        status = m_save(m_table, global());
        saved = true;
    });
    if (!saved)
        return;
    // Keys that another program holds are said once before the dialog closes.
    if (!status.isEmpty() && status != m_globalStatus->text()) {
        m_globalStatus->setText(status);
        return;
    }
    accept();
}
