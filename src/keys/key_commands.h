#pragma once

#include "keys/global_key_grabber.h"
#include "keys/global_keys.h"
#include "keys/key_table.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QAbstractButton;
class QKeyEvent;
class QWidget;

// What the keys work with.
struct KeyControls {
    // The buttons whose captions name their key: 标时间, 返回听, 前进 and 保存.
    QAbstractButton* timeMark = nullptr;
    QAbstractButton* stepBack = nullptr;
    QAbstractButton* stepForward = nullptr;
    QAbstractButton* save = nullptr;
    std::function<KeyTableRead()> readTable;
    std::function<GlobalKeysRead()> readGlobal;
    std::function<void(const KeyTable&, const GlobalKeys&)> write;
    // A global key pressed, whatever program has the focus.
    std::function<void(GlobalCommand)> runGlobal;
};

// The typist's keys: the table that decides the keys of the text area, the captions that name
// them, the global keys taken while they are enabled, and the dialog 快捷键.
class KeyCommands : public QObject {
    Q_OBJECT

public:
    KeyCommands(KeyControls controls, std::unique_ptr<GlobalKeyGrabber> grabber, QObject* parent = nullptr);
    ~KeyCommands() override;

    // Reads the keys afresh, names them on the buttons and takes the global keys (or lets go of
    // them); answers the settings file's problems.
    QStringList load();
    TableDecision decide(const QKeyEvent& event, ToggleKey toggleKey) const;
    const KeyTable& table() const { return m_table; }
    // What the dialog says of the global keys: the desktop cannot take keys, or which ones another
    // program holds. Empty when every key was taken or none is wanted.
    QString globalStatus() const { return m_globalStatus; }
    // The dialog 快捷键; a save applies at once.
    void showDialog(QWidget* parent);
    // Its menu item (快捷键) opens the dialog over the owner.
    void attachMenuItem(QAction* item, QWidget* owner);

private:
    void applyGlobal(const GlobalKeys& keys);

    KeyControls m_controls;
    // The hints of 标时间 and 返回听 as the window gave them, naming the default keys.
    QString m_timeMarkHint;
    QString m_stepBackHint;
    std::unique_ptr<GlobalKeyGrabber> m_grabber;
    KeyTable m_table;
    GlobalKeys m_global;
    QString m_globalStatus;
};
