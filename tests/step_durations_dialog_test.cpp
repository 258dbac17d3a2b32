// The step-durations dialog over a real settings file, opened from the real main window, and
// a saved change reaching the very next step.
#include "shell/main_form.h"
#include "shell/step_durations_dialog.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class StepDurationsDialogTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test function; init rewrites the settings file in it
    // before each one.
    QTemporaryDir m_dir;
    QString m_settings;
    FakePlayer* m_player = nullptr;
    std::unique_ptr<TMainForm1> m_form;
    // cleanup resets this before m_form, so the dialog goes while the form it was built over still
    // exists.
    std::unique_ptr<TForm3> m_dialog;

    // Looks up a dialog child by object name; null when no child of that name and type exists.
    template <typename T> T* field(const char* name) { return m_dialog->findChild<T*>(QLatin1String(name)); }

    // Opens the dialog from the menu as the user does; while it is open, `whileOpen` runs.
    void openDialog(const std::function<void()>& whileOpen) {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(m_dialog->isVisible());
            whileOpen();
            ran = true;
            if (m_dialog->isVisible()) // left open by the scenario: the close box
                m_dialog->close();
        });
        m_form->findChild<QAction*>("N7")->trigger();
        QVERIFY(ran);
        QVERIFY(!m_dialog->isVisible());
    }

private slots:
    // The executable path ends in "prog/tavrilo", so the form's settings file is the one at
    // m_settings; the form takes ownership of the player, and m_player keeps a pointer for
    // checking its calls.
    void init() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath("prog");
        m_settings = m_dir.filePath("prog/Time.ini");
        writeFile(m_settings, toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n"));
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("prog/tavrilo"));
        // The dialog reads and writes through the form, so it uses the same settings file and
        // fallbacks as the form.
        m_dialog = std::make_unique<TForm3>(
            [this](const QString& key) { return m_form->ReadStepSetting(key); },
            [this](const QString& key, const QString& value) { m_form->WriteStepSetting(key, value); },
            m_form.get());
        // The N7 menu action opens this dialog.
        m_form->setStepDurationsDialog(m_dialog.get());
        m_form->show();
        // Focus and geometry checks need the window to be shown on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_dialog.reset();
        m_form.reset();
    }

    // Size, field places and window flags are fixed; the caret checks use input method queries to
    // see where the text sits inside each field.
    void layout() {
        QCOMPARE(m_dialog->windowTitle(), QString("时长设置"));
        QCOMPARE(m_dialog->size(), QSize(386, 212));
        const Qt::WindowFlags flags = m_dialog->windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(field<QPushButton>("Button1")->text(), QString("保存设置"));
        QCOMPARE(field<QWidget>("Edit2")->geometry(), QRect(41, 41, 60, 21));
        QCOMPARE(field<QWidget>("Edit1")->geometry(), QRect(41, 104, 60, 21));
        // Each field shows a long number whole, and its note stays clear of it.
        for (const char* name : {"Edit2", "Edit1"}) {
            auto* edit = field<QLineEdit>(name);
            edit->setText("1234567");
            const auto caretAt = [edit](int position) {
                edit->setCursorPosition(position);
                return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            };
            const QRect first = caretAt(0);
            const QRect last = caretAt(7);
            // Both ends of the text are inside the field without scrolling it.
            QVERIFY2(first.center().x() >= 0 && last.center().x() < edit->contentsRect().right(), name);
            // Moving the caret to the end didn't scroll the field: the caret at 0 is where it was
            // before.
            QCOMPARE(caretAt(0), first);
        }
        QVERIFY(field<QWidget>("Label2")->x() > field<QWidget>("Edit2")->geometry().right());
        QVERIFY(field<QWidget>("Label1")->x() > field<QWidget>("Edit1")->geometry().right());
        QVERIFY(field<QWidget>("Label2")->geometry().right() < m_dialog->width());
        // Neither default nor auto-default, so Enter in a field doesn't press the save button.
        QVERIFY(!field<QPushButton>("Button1")->isDefault());
        QVERIFY(!field<QPushButton>("Button1")->autoDefault());
    }

    // Edit3 holds shijian3 but is hidden, so Tab goes Edit2, Button1, Edit1 and skips it.
    void opensWithTheStoredValuesAndTabsInOrder() {
        openDialog([&] {
            QCOMPARE(field<QLineEdit>("Edit2")->text(), QString("3"));
            QCOMPARE(field<QLineEdit>("Edit3")->text(), QString("3"));
            QCOMPARE(field<QLineEdit>("Edit1")->text(), QString("5"));
            QVERIFY(!field<QLineEdit>("Edit3")->isVisible());
            QTRY_VERIFY(field<QLineEdit>("Edit2")->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(field<QPushButton>("Button1")->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(field<QLineEdit>("Edit1")->hasFocus());
            // Neither Enter nor Escape saves or closes.
            field<QLineEdit>("Edit1")->setText("9");
            QTest::keyClick(field<QLineEdit>("Edit1"), Qt::Key_Return);
            QTest::keyClick(field<QLineEdit>("Edit1"), Qt::Key_Escape);
            QVERIFY(m_dialog->isVisible());
        });
        // Closed by its close box: nothing written.
        QCOMPARE(contentOf(m_settings), toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n"));
    }

    // With an empty file each field shows its key's name, and saving writes all three, the hidden
    // shijian3 included, in the order shijian2, shijian3, shijian1.
    void missingKeysShowTheirNamesAndSavingStoresThem() {
        writeFile(m_settings, QByteArray());
        MessageBoxWatcher watcher;
        openDialog([&] {
            QCOMPARE(field<QLineEdit>("Edit2")->text(), QString("shijian2"));
            QCOMPARE(field<QLineEdit>("Edit1")->text(), QString("shijian1"));
            field<QPushButton>("Button1")->click();
        });
        // Saving shows exactly one message box, the success note.
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("更改时间成功!"));
        QCOMPARE(contentOf(m_settings),
                 toGb18030("[时间]\r\nshijian2=shijian2\r\nshijian3=shijian3\r\nshijian1=shijian1\r\n"));
    }

    // Edit2 sets shijian2; the step button then seeks back by that value: 30 - 10 = 20.
    void savedChangeAppliesToTheNextStep() {
        MessageBoxWatcher watcher;
        openDialog([&] {
            field<QLineEdit>("Edit2")->setText("10");
            field<QPushButton>("Button1")->click();
        });
        QCOMPARE(contentOf(m_settings), toGb18030("[时间]\r\nshijian1=5\r\nshijian2=10\r\nshijian3=3\r\n"));
        m_player->position = 30;
        // Clears earlier calls, so only the step's own calls are counted.
        m_player->calls.clear();
        m_form->findChild<QPushButton*>("BitBtn7")->click();
        // The transport bar reads the position too; what counts is the seek and the play after it.
        QCOMPARE(m_player->calls.filter("seek"), QStringList{"seek 20"});
        // "play" must come right after the seek.
        QCOMPARE(m_player->calls.mid(m_player->calls.indexOf("seek 20")), (QStringList{"seek 20", "play"}));
    }

    // The thrown text "Unable to write to <path>" (see writeFailures) is shown in a critical box
    // with a full stop added.
    void writeFailureKeepsTheDialogOpen() {
        MessageBoxWatcher watcher;
        openDialog([&] {
            // The program's folder is replaced by a plain file: the settings file cannot be written.
            QVERIFY(QDir(m_dir.filePath("prog")).removeRecursively());
            writeFile(m_dir.filePath("prog"), "not a folder");
            field<QLineEdit>("Edit2")->setText("7");
            field<QPushButton>("Button1")->click();
            // After a failed write the dialog stays open, so the entry is not lost.
            QVERIFY(m_dialog->isVisible());
        });
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(watcher.seen.first().text, "Unable to write to " + m_settings + ".");
    }
};

// A full QApplication is needed for the main window, the dialog and focus.
QTEST_MAIN(StepDurationsDialogTest)
#include "step_durations_dialog_test.moc"
