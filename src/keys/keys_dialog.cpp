/*
 * Builds the 快捷键 dialog over its own copies of the key table and the global keys: one KeyField per
 * table command in a two-column table and one per global command in a group, each emitting chosen
 * with the pressed chord. A choice is checked against both copies; a refused one leaves the copies
 * as they were and shows the reason in red, and showKeys then redraws every field from the copies.
 * OK hands both copies to the Save callback and closes unless that callback reports a new global
 * status; Cancel drops them.
 */
#include "keys/keys_dialog.h"

#include "notices/notices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The stored int goes back to Qt::Key so the field can show it as a key sequence.
QKeySequence sequenceOf(const KeyChord& chord) {
    return QKeySequence(QKeyCombination(chord.modifiers, Qt::Key(chord.key)));
}

// A key field, named for a screen reader by its command: the line inside it takes the focus.
KeyField* keyEdit(const QString& name, const QString& command, QWidget* parent) {
    auto* edit = new KeyField(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(command);
    for (QLineEdit* line : edit->findChildren<QLineEdit*>())
        line->setAccessibleName(command);
    return edit;
}

} // namespace

// Every key is accepted, so none reaches the dialog's own handling.
void KeyField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        // A modifier alone is no key yet; Alt alone is one, and is refused.
        event->accept();
        return;
    default:
        break;
    }
    event->accept();
    // Only the four modifiers a KeyChord knows are kept, so the keypad flag never reaches the
    // chord.
    Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Alt pressed alone arrives holding its own Alt flag; dropping it gives plain Alt, which
    // reservedKeyText then refuses by key.
    if (event->key() == Qt::Key_Alt)
        held &= ~Qt::AltModifier;
    // Shift with Tab arrives as its own key.
    const int key = event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : event->key();
    emit chosen(KeyChord{key, held});
}

// Releases are accepted too, so neither half of a key press leaves the field.
void KeyField::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

KeysDialog::KeysDialog(const KeyTable& table, const GlobalKeys& global, const QString& globalStatus,
                       Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_table(table)
    , m_global(global) {
    setWindowTitle(QStringLiteral("快捷键"));
    auto* layout = new QVBoxLayout(this);

    // One row per command, in enum order; row i belongs to Shortcut(i) everywhere below.
    auto* commands = m_commands = new QTableWidget(kShortcutCount, 2, this);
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
        // The cell under the key field says the key too, named by its command: a screen reader
        // reads a table by its cells and never reaches a widget set into one.
        auto* key = new QTableWidgetItem;
        key->setFlags(Qt::ItemIsEnabled);
        key->setData(Qt::AccessibleTextRole, shortcutTitle(Shortcut(i)));
        commands->setItem(i, 1, key);
        m_edits[size_t(i)] =
            keyEdit(QStringLiteral("key_") + shortcutName(Shortcut(i)), shortcutTitle(Shortcut(i)), commands);
        commands->setCellWidget(i, 1, m_edits[size_t(i)]);
        connect(m_edits[size_t(i)], &KeyField::chosen, this,
                [this, i](const KeyChord& chord) { tableKeyChosen(i, chord); });
    }
    commands->setMinimumSize(360, 300);
    layout->addWidget(commands);
    auto* note =
        new QLabel(QStringLiteral("空格键/回车键（播放/暂停）、F1、F10 和 Alt 保持原有用途。"), this);
    layout->addWidget(note);
    m_systemKeyWarning = new QCheckBox(QStringLiteral("按 Alt 或 F10 时清空剪贴板并提示"), this);
    m_systemKeyWarning->setObjectName(QStringLiteral("systemKeyWarning"));
    layout->addWidget(m_systemKeyWarning);
    // The box writes straight into the table copy, so OK saves the choice and Cancel drops it.
    connect(m_systemKeyWarning, &QCheckBox::toggled, this,
            [this](bool checked) { m_table.systemKeyWarning = checked; });

    auto* group = new QGroupBox(QStringLiteral("全局按键（其他程序在前台时也有效）"), this);
    auto* grid = new QGridLayout(group);
    m_enabled = new QCheckBox(QStringLiteral("启用"), group);
    m_enabled->setObjectName(QStringLiteral("globalEnabled"));
    grid->addWidget(m_enabled, 0, 0, 1, 2);
    for (int i = 0; i < kGlobalCommandCount; ++i) {
        const GlobalCommand command = GlobalCommand(i);
        grid->addWidget(new QLabel(globalCommandTitle(command), group), i + 1, 0);
        m_globalEdits[size_t(i)] = keyEdit(QStringLiteral("global_") + globalCommandName(command),
                                           globalCommandTitle(command), group);
        grid->addWidget(m_globalEdits[size_t(i)], i + 1, 1);
        connect(m_globalEdits[size_t(i)], &KeyField::chosen, this,
                [this, i](const KeyChord& chord) { globalKeyChosen(i, chord); });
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
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Both copies go back to their defaults but the enabled box keeps the typist's choice; nothing
    // is saved before OK.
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

// The enabled flag lives in the check box until this call copies it into m_global, so a check or a
// save must read the keys through global() to see the box's current state.
const GlobalKeys& KeysDialog::global() const {
    m_global.enabled = m_enabled->isChecked();
    return m_global;
}

void KeysDialog::showKeys() {
    for (int i = 0; i < kShortcutCount; ++i) {
        const KeyChord chord = m_table.keyOf(Shortcut(i));
        m_edits[size_t(i)]->setKeySequence(sequenceOf(chord));
        m_edits[size_t(i)]->setAccessibleDescription(keyText(chord));
        m_commands->item(i, 1)->setText(keyText(chord));
        m_commands->item(i, 1)->setData(Qt::AccessibleDescriptionRole, keyText(chord));
    }
    m_systemKeyWarning->setChecked(m_table.systemKeyWarning);
    for (int i = 0; i < kGlobalCommandCount; ++i) {
        const KeyChord chord = m_global.keyOf(GlobalCommand(i));
        m_globalEdits[size_t(i)]->setKeySequence(sequenceOf(chord));
        m_globalEdits[size_t(i)]->setAccessibleDescription(keyText(chord));
    }
}

// The table is checked first, then the global keys; a refused chord leaves the table as it was,
// and showKeys puts the old key back into the field just pressed. An accepted chord shows an empty
// message, which clears an earlier refusal.
void KeysDialog::tableKeyChosen(int index, const KeyChord& chord) {
    QString refusal = refusalOf(m_table, Shortcut(index), chord);
    if (refusal.isEmpty())
        refusal = tableKeyClashOf(global(), Shortcut(index), chord);
    if (refusal.isEmpty())
        m_table.setKey(Shortcut(index), chord);
    m_message->setText(refusal);
    showKeys();
}

// Same order for a global key: its own refusal first, then a clash with the table copy; on refusal
// the old key is shown again.
void KeysDialog::globalKeyChosen(int index, const KeyChord& chord) {
    QString refusal = globalRefusalOf(m_global, GlobalCommand(index), chord);
    if (refusal.isEmpty())
        refusal = globalKeyClashOf(m_table, GlobalCommand(index), chord);
    if (refusal.isEmpty())
        m_global.keys[size_t(index)] = chord;
    m_message->setText(refusal);
    showKeys();
}

void KeysDialog::saveAndClose() {
    bool saved = false;
    QString status;
    // saved is set only after m_save returns, so if runGuarded ends without that, the dialog stays
    // open with its copies.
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
