// The typist's keys in the window, over the fake player: moved keys and the keys they leave,
// the captions that name them, wrong values of the settings file, Alt and F10 left to the desktop,
// and the dialog 快捷键, read by a screen reader too.
#include "editor/time_mark.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test writes its own settings file, builds a fresh form over a FakePlayer with open(), then
// drives it by key presses and the 快捷键 dialog. cleanup() drops the form after every test, so
// nothing but the shared temporary directory carries over, and each open() rewrites the settings
// file in it.
class KeysWindowTest : public QObject {
    Q_OBJECT

private:
    // One directory for the whole run; Time.ini is overwritten by each open(), so a test sees only
    // what it wrote plus what its own dialog saved since.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    // Points at the player the form owns, so it is valid only while m_form lives and is set again
    // by each open().
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    QString settingsPath() const { return m_dir.filePath("Time.ini"); }
    // The settings are the step settings followed by the given sections in GB18030, and the form
    // reads them when it is built. The tests that expect report boxes at start pass false and do
    // not wait for the form to become active.
    void open(const QString& keys = {}, bool waitActive = true) {
        writeFile(settingsPath(), stepSettings() + toGb18030(keys));
        auto player = std::make_unique<FakePlayer>();
        // Taken before the move, since the unique_ptr is empty once the form has it.
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        if (waitActive)
            QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        // Typed keys go to the memo, as they do for the typist.
        m_memo->setFocus();
        // Set after the form is built, so every test starts paused at 83 of 600. Ctrl+F5 then
        // lands on 80, back 3, and F12 from 80 lands on 85, forward 5.
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 83;
        m_player->setDuration(600);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent to the window rather than to a widget, so the key reaches whatever has the focus,
        // as a real key would.
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }
    QString caption(const char* name) { return m_form->findChild<QPushButton*>(name)->text(); }
    QString hint(const char* name) { return m_form->findChild<QPushButton*>(name)->toolTip(); }
    // The text a time-mark key should put in the memo: timeMark() of Label1's current text, so no
    // test writes the format by hand.
    QString mark() { return timeMark(m_form->findChild<QLabel*>("Label1")->text()); }
    // Only the commands the player received: reads of position and state, volume calls and the url
    // are dropped. An empty list means no key reached the player.
    QStringList playerCalls() const {
        QStringList calls = m_player->calls;
        calls.removeIf([](const QString& call) {
            return call == "position" || call == "state" || call.startsWith("volume") || call == "url";
        });
        return calls;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    // Runs after every test, failed ones too, so no form is left over for the next one.
    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    // With no [按键] section, each caption and hint carries the built-in key.
    void defaultCaptions() {
        open();
        QCOMPARE(caption("BitBtn1"), QStringLiteral("标时间F8"));
        QCOMPARE(caption("BitBtn7"), QStringLiteral("返回听F9"));
        QCOMPARE(caption("BitBtn2"), QStringLiteral("前进F12"));
        QCOMPARE(caption("BitBtn10"), QStringLiteral("保存Ctrl+S"));
        QCOMPARE(hint("BitBtn1"), QStringLiteral("遇到听不清的地方，请按F8标注时间，便于以后校对。"));
        QCOMPARE(hint("BitBtn7"),
                 QStringLiteral("按一次复读指定时间 按多次则为快速倒退 编辑模式下的快捷键F9"));
    }

    // biaoshijian moves BitBtn1 from F8 to F4, houtui moves BitBtn7 from F9 to Ctrl+F5, and
    // duanyu1 moves from Ctrl+1 to Ctrl+F11. BitBtn2 has no line and keeps F12.
    void movedKeys() {
        open("[按键]\r\nbiaoshijian=F4\r\nhoutui=Ctrl+F5\r\nduanyu1=Ctrl+F11\r\n");
        QCOMPARE(caption("BitBtn1"), QStringLiteral("标时间F4"));
        QCOMPARE(caption("BitBtn7"), QStringLiteral("返回听Ctrl+F5"));
        QCOMPARE(caption("BitBtn2"), QStringLiteral("前进F12"));
        // The hints name the keys in use too.
        QCOMPARE(hint("BitBtn1"), QStringLiteral("遇到听不清的地方，请按F4标注时间，便于以后校对。"));
        QCOMPARE(hint("BitBtn7"),
                 QStringLiteral("按一次复读指定时间 按多次则为快速倒退 编辑模式下的快捷键Ctrl+F5"));
        // Only the presses below are counted.
        m_player->calls.clear();
        // The keys they left do nothing at all, with or without modifiers.
        for (const auto modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            press(Qt::Key_F8, modifiers);
            press(Qt::Key_F9, modifiers);
        }
        // Ctrl+1 is the key duanyu1 left, and it is its default in the dialog.
        press(Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), QString());
        QCOMPARE(playerCalls(), QStringList());
        QCOMPARE(m_player->position, 83.0);

        press(Qt::Key_F4);
        QCOMPARE(m_memo->toPlainText(), mark());
        // The phrase key appends a new line with 问： after the mark typed before it.
        press(Qt::Key_F11, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), mark() + QStringLiteral("\n问："));
        press(Qt::Key_F5); // without its Ctrl
        QCOMPARE(m_player->position, 83.0);
        // Only the full chord seeks: 83 goes back 3 to 80.
        press(Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(m_player->position, 80.0);
        // The keys that stay: F12 with any modifiers.
        press(Qt::Key_F12, Qt::ShiftModifier);
        // 80 forward 5, with Shift held.
        QCOMPARE(m_player->position, 85.0);
    }

    // Two bad values give two boxes. The order checked is 加速 before 保存, which is not the order of
    // the lines in the file. Saving falls back to Ctrl+S.
    void wrongValuesAreReportedOnce() {
        MessageBoxWatcher report;
        // Reports appear at start, so the form is not waited on to become active.
        open("[按键]\r\nbaocun=Ctrl+C\r\njiasu=Ctrl+Upp\r\n", false);
        QTRY_COMPARE(report.seen.size(), 2);
        QCOMPARE(report.seen[0].text, QStringLiteral("“加速”的按键“Ctrl+Upp”无效。"));
        QCOMPARE(report.seen[1].text, QStringLiteral("“保存”的按键无效：Ctrl+C 留给复制，不能用作快捷键。"));
        QCOMPARE(caption("BitBtn10"), QStringLiteral("保存Ctrl+S"));
        // Reading them again for the dialog reports nothing new.
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            QApplication::activeModalWidget()->findChild<QPushButton*>("cancelButton")->click();
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
        // Gives any late report time to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(report.seen.size(), 2);
    }

    // Global keys swapped through the dialog are read as the dialog left them, with no report.
    void swappedGlobalKeysHoldAtStart() {
        MessageBoxWatcher report;
        // bofang and houtui hold each other's defaults, Ctrl+F9 and Ctrl+F11, with the global keys
        // off. Only qianjin's Ctrl+V is reported.
        open("[全局按键]\r\nqiyong=0\r\nbofang=Ctrl+F9\r\nhoutui=Ctrl+F11\r\nqianjin=Ctrl+V\r\n", false);
        QTRY_COMPARE(report.seen.size(), 1);
        QCOMPARE(report.seen[0].text,
                 QStringLiteral("全局按键“前进”无效：Ctrl+V 留给粘贴，不能用作快捷键。"));
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = QApplication::activeModalWidget();
            // Cancels on leaving the lambda even when a QCOMPARE returns early, so trigger() never
            // stays blocked.
            const auto closer =
                qScopeGuard([dialog] { dialog->findChild<QPushButton*>("cancelButton")->click(); });
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("global_bofang")->keySequence(),
                     QKeySequence(Qt::CTRL | Qt::Key_F9));
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("global_houtui")->keySequence(),
                     QKeySequence(Qt::CTRL | Qt::Key_F11));
            // The refused Ctrl+V shows as Ctrl+F12 in the dialog.
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("global_qianjin")->keySequence(),
                     QKeySequence(Qt::CTRL | Qt::Key_F12));
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
    }

    // With the warning off, Alt and F10 are the desktop's: nothing of the program answers them and
    // what the typist copied stays. The choice is no command's key and no wrong value.
    void altAndF10WithTheWarningOff_data() {
        // Three rows: Alt alone, F10, and Shift+F10.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::NoModifier);
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void altAndF10WithTheWarningOff() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MessageBoxWatcher watcher;
        // The biaoshijian line is there so the test can check later that saving the dialog keeps
        // it.
        open("[按键]\r\naltjinggao=0\r\nbiaoshijian=F4\r\n");
        QCOMPARE(caption("BitBtn1"), QStringLiteral("标时间F4"));
        // A text copied elsewhere; with the warning off it must survive the press.
        QApplication::clipboard()->setText(QStringLiteral("在 Word 里复制的文字"));
        m_memo->setPlainText(QStringLiteral("问："));
        m_memo->moveCursor(QTextCursor::End);
        m_player->calls.clear();
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("在 Word 里复制的文字"));
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("问："));
        QCOMPARE(playerCalls(), QStringList());
        // The press must not take the activation from the form.
        QVERIFY(m_form->isActiveWindow());
        QCOMPARE(watcher.seen.size(), 0);

        // Turned on again in the dialog: the line stays, and Alt and F10 warn as before.
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = QApplication::activeModalWidget();
            // Rejecting after OK has already closed the dialog is harmless, and the guard still
            // closes it if a check fails first.
            const auto closer = qScopeGuard([dialog] { qobject_cast<QDialog*>(dialog)->reject(); });
            auto* warning = dialog->findChild<QCheckBox*>("systemKeyWarning");
            QCOMPARE(warning->text(), QStringLiteral("按 Alt 或 F10 时清空剪贴板并提示"));
            QVERIFY(!warning->isChecked());
            // The box starts unticked because of altjinggao=0, and ticking it saves altjinggao=1.
            warning->setChecked(true);
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
        QVERIFY(
            contentOf(settingsPath()).contains(toGb18030("[按键]\r\naltjinggao=1\r\nbiaoshijian=F4\r\n")));
        // Alt alone has taken the keys to the menu bar, as in any program.
        m_memo->setFocus();
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // With the warning on, the same press empties the clipboard and shows exactly one box.
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(watcher.seen.size(), 1);
    }

    // A screen reader reads the table by its cells: each key is there, named by its command, as
    // it is at the moment (a key just chosen too).
    void theKeyFieldsAreReadable() {
        // Ctrl+K read from the file and F4 typed into the field show that the table reads current
        // keys, not built-in ones.
        open("[按键]\r\nbaocun=Ctrl+K\r\n");
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = QApplication::activeModalWidget();
            const auto closer = qScopeGuard([dialog] { qobject_cast<QDialog*>(dialog)->reject(); });
            QTest::keyClick(dialog->findChild<QKeySequenceEdit*>("key_biaoshijian"), Qt::Key_F4);
            // Every name and text of the table's accessible descendants, one line each.
            QStringList read;
            // A std::function so the lambda can call itself. It goes depth first and writes one
            // Name|Value|Description line per descendant.
            const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
                for (int i = 0; i < node->childCount(); ++i)
                    if (QAccessibleInterface* child = node->child(i)) {
                        read << child->text(QAccessible::Name) + QLatin1Char('|') +
                                    child->text(QAccessible::Value) + QLatin1Char('|') +
                                    child->text(QAccessible::Description);
                        walk(child);
                    }
            };
            // Returns null if the table is absent, which the QVERIFY below reports.
            QAccessibleInterface* table =
                QAccessible::queryAccessibleInterface(dialog->findChild<QTableWidget*>("commands"));
            QVERIFY(table);
            walk(table);
            const QStringList expected{
                QStringLiteral("标时间||F4"),    QStringLiteral("返回听||F9"),
                QStringLiteral("前进||F12"),     QStringLiteral("加速||Ctrl+Up"),
                QStringLiteral("保存||Ctrl+K"),  QStringLiteral("上一个听不清||Shift+F6"),
                QStringLiteral("短语1||Ctrl+1"), QStringLiteral("短语9||Ctrl+9")};
            // Each expected line must be present, and other lines such as headers may be there
            // too. A failure prints everything that was read.
            for (const QString& line : expected)
                QVERIFY2(read.contains(line), qPrintable(line + QStringLiteral(" in ") + read.join(", ")));
            // The field itself, which a screen reader reads as it takes the focus, says the same.
            QAccessibleInterface* field =
                QAccessible::queryAccessibleInterface(dialog->findChild<QKeySequenceEdit*>("key_huanren"));
            // The field says F7 in its description, and its first child says it as its value.
            QVERIFY(field);
            QCOMPARE(field->text(QAccessible::Name), QStringLiteral("换说话人"));
            QCOMPARE(field->text(QAccessible::Description), QStringLiteral("F7"));
            QVERIFY(field->childCount() > 0);
            QCOMPARE(field->child(0)->text(QAccessible::Name), QStringLiteral("换说话人"));
            QCOMPARE(field->child(0)->text(QAccessible::Value), QStringLiteral("F7"));
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
    }

    void theDialogRefusesAndSaves() {
        open();
        // Set before the trigger() below, like the other dialog timers.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed check leaves no dialog open behind it.
            const auto closer = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->windowTitle(), QStringLiteral("快捷键"));
            auto* timeMarkKey = dialog->findChild<QKeySequenceEdit*>("key_biaoshijian");
            auto* message = dialog->findChild<QLabel*>("message");
            QCOMPARE(timeMarkKey->keySequence(), QKeySequence(Qt::Key_F8));
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("key_duanyu9")->keySequence(),
                     QKeySequence(Qt::CTRL | Qt::Key_9));
            // Keys typed into the field as the typist does.
            QTest::keyClick(timeMarkKey, Qt::Key_F9);
            // A key held by another command is refused with a message, and the field keeps F8.
            QCOMPARE(message->text(), QStringLiteral("F9 已是“返回听”的按键。"));
            QCOMPARE(timeMarkKey->keySequence(), QKeySequence(Qt::Key_F8));
            // Ctrl+C is refused on its own account, as Alt is below.
            QTest::keyClick(timeMarkKey, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(message->text(), QStringLiteral("Ctrl+C 留给复制，不能用作快捷键。"));
            QCOMPARE(timeMarkKey->keySequence(), QKeySequence(Qt::Key_F8));
            QTest::keyClick(timeMarkKey, Qt::Key_Alt, Qt::AltModifier);
            QCOMPARE(message->text(), QStringLiteral("Alt 是系统菜单键，不能用作快捷键。"));
            // An accepted key empties the message.
            QTest::keyClick(timeMarkKey, Qt::Key_F4);
            QCOMPARE(message->text(), QString());
            QCOMPARE(timeMarkKey->keySequence(), QKeySequence(Qt::Key_F4));
            // The global keys: off by default, and none on this desktop.
            QVERIFY(!dialog->findChild<QCheckBox*>("globalEnabled")->isChecked());
            // bofang's default is Ctrl+F11, which the window's save test later writes back.
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("global_bofang")->keySequence(),
                     QKeySequence(Qt::CTRL | Qt::Key_F11));
            QCOMPARE(dialog->findChild<QLabel*>("globalStatus")->text(),
                     QStringLiteral("当前桌面不支持全局按键。"));
            // Even with the global keys off, a global key cannot take another global key's chord.
            QTest::keyClick(dialog->findChild<QKeySequenceEdit*>("global_houtui"), Qt::Key_F11,
                            Qt::ControlModifier);
            QCOMPARE(message->text(), QStringLiteral("Ctrl+F11 已是全局按键“播放/暂停”的按键。"));
            // Global keys on: they and the window's keys do not cross.
            auto* enabled = dialog->findChild<QCheckBox*>("globalEnabled");
            // With the global keys on, window keys and global keys refuse each other in both
            // directions.
            enabled->setChecked(true);
            QTest::keyClick(dialog->findChild<QKeySequenceEdit*>("key_baocun"), Qt::Key_F11,
                            Qt::ControlModifier);
            QCOMPARE(message->text(), QStringLiteral("Ctrl+F11 已是全局按键“播放/暂停”的按键。"));
            QTest::keyClick(dialog->findChild<QKeySequenceEdit*>("global_bofang"), Qt::Key_S,
                            Qt::ControlModifier);
            QCOMPARE(message->text(), QStringLiteral("Ctrl+S 已是“保存”的按键。"));
            // Turned off again, so qiyong=0 is what gets saved.
            enabled->setChecked(false);
            dialog->findChild<QPushButton*>("okButton")->click();
            QVERIFY(!dialog->isVisible());
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
        // The step settings stay first. The "[" after biaoshijian=F4 shows that only the changed
        // key is written in [按键] and the next section follows at once. The global section keeps
        // its defaults, Ctrl+F11 and Ctrl+F9.
        const QByteArray file = contentOf(settingsPath());
        QVERIFY(file.startsWith(stepSettings()));
        QVERIFY(file.contains(toGb18030("[按键]\r\nbiaoshijian=F4\r\n[")));
        QVERIFY(file.contains(toGb18030("[全局按键]\r\nqiyong=0\r\nbofang=Ctrl+F11\r\nhoutui=Ctrl+F9\r\n")));
        // Applied at once.
        QCOMPARE(caption("BitBtn1"), QStringLiteral("标时间F4"));
        // The new key works without reopening the form, and the old one no longer does.
        press(Qt::Key_F8);
        QCOMPARE(m_memo->toPlainText(), QString());
        press(Qt::Key_F4);
        QCOMPARE(m_memo->toPlainText(), mark());

        // 恢复默认 puts F8 back; the line stays, with the default.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            const auto closer = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("key_biaoshijian")->keySequence(),
                     QKeySequence(Qt::Key_F4));
            dialog->findChild<QPushButton*>("defaultsButton")->click();
            QCOMPARE(dialog->findChild<QKeySequenceEdit*>("key_biaoshijian")->keySequence(),
                     QKeySequence(Qt::Key_F8));
            dialog->findChild<QPushButton*>("okButton")->click();
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
        // The line is kept with the default value, not dropped.
        QVERIFY(contentOf(settingsPath()).contains(toGb18030("[按键]\r\nbiaoshijian=F8\r\n[")));
        QCOMPARE(caption("BitBtn1"), QStringLiteral("标时间F8"));
        m_memo->clear();
        // The restored F8 still answers with Ctrl held, as F12 did with Shift.
        press(Qt::Key_F8, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), mark());
    }
};

// QTEST_MAIN builds the application and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(KeysWindowTest)
#include "keys_window_test.moc"
