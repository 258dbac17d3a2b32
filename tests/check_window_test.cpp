// The window "格式检查" in the main window: opened from 更多功能 and from the export's dialog, its
// list of findings and the jump to each (double-click and Enter, after the text has changed too),
// the list checked again when shown again, 修正 as one change that one undo takes back and that
// the journal keeps, the switches kept in the settings file, and the time-savers' settings that
// the rules read.
#include "delivery/check_commands.h"
#include "delivery/check_window.h"
#include "journal/journal_commands.h"
#include "journal/journal_store.h"
#include "playback/player_strip.h"
#include "settings/step_settings.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <stdexcept>

namespace {

// A line of each kind of fault, and an unclear mark.
const QString kText = QStringLiteral("问：我我觉得,可以\n"
                                     "答：好的[听不清 00:01:02]\n"
                                     "问：大家[掌声]好\n"
                                     "答：是的 是的。");

} // namespace

class CheckWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    int m_forms = 0;

    QString settingsPath() const { return m_dir.filePath("Time.ini"); }

    void makeForm() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        // A journal folder of its own: a journal left by the form before would be offered back.
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"),
                                              m_dir.filePath(QStringLiteral("journal %1").arg(++m_forms)));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    QPlainTextEdit* memo() const { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    CheckWindow* window() const { return m_form->findChild<CheckWindow*>("CheckWindow"); }
    QTreeView* list() const { return window()->findChild<QTreeView*>("FindingsList"); }
    CheckWindow* openWindow() {
        m_form->findChild<QAction*>("FormatCheckItem")->trigger();
        return window();
    }
    // The list as it reads: line, opening, what, rule.
    QStringList rows() const {
        QStringList rows;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(" | ");
        }
        return rows;
    }
    void press(const char* button) { window()->findChild<QPushButton*>(button)->click(); }
    QString summary() const { return window()->findChild<QLabel*>("SummaryLabel")->text(); }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    void init() {
        QFile::remove(settingsPath());
        writeFile(settingsPath(), stepSettings());
        makeForm();
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    void theMenuItemListsTheFindings() {
        auto* item = m_form->findChild<QAction*>("FormatCheckItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral(" 格式检查 "));
        memo()->setPlainText(kText);
        CheckWindow* checks = openWindow();
        QVERIFY(checks && checks->isVisible());
        QVERIFY(!checks->isModal());
        QCOMPARE(checks->windowTitle(), QStringLiteral("格式检查"));
        QCOMPARE(rows(),
                 (QStringList{"1 | 问：我我觉得,可以 | 重复的字：“我我” | 重复字词",
                              "1 | 问：我我觉得,可以 | 半角标点“,”应为“，” | 标点与空格",
                              "2 | 答：好的[听不清 00:01:0… | 文中还有 1 处“听不清”标记（提醒） | 听不清标记",
                              "3 | 问：大家[掌声]好 | 标记“[掌声]”不在允许的标记中（听不清） | 标记格式",
                              "4 | 答：是的 是的。 | 汉字之间多了空格 | 标点与空格"}));
        QCOMPARE(summary(),
                 QStringLiteral("共 5 处：标记格式 1 处，标点与空格 2 处，重复字词 1 处，听不清标记 1 处"));
        QVERIFY(checks->findChild<QPushButton*>("FixButton")->isEnabled());
        // The main window takes keys and clicks while it is open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aFindingIsSelectedInTheText_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double-click") << false;
        QTest::newRow("Enter") << true;
    }
    void aFindingIsSelectedInTheText() {
        QFETCH(bool, byEnter);
        memo()->setPlainText(kText);
        openWindow();
        QTreeView* view = list();
        const QModelIndex third = view->model()->index(3, 2);
        if (byEnter) {
            view->setFocus();
            view->setCurrentIndex(third);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            const QPoint place = view->visualRect(third).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place);
        }
        QCOMPARE(memo()->textCursor().selectedText(), QStringLiteral("[掌声]"));
        QTRY_VERIFY(memo()->hasFocus());
        // The window stays open for the next one.
        QVERIFY(window()->isVisible());
    }

    void aFindingIsFoundWhereTheTextHasMovedIt() {
        memo()->setPlainText(kText);
        openWindow();
        // Two lines typed at the start move every finding; the one fixed by hand is gone.
        QTextCursor cursor(memo()->document());
        cursor.insertText(QStringLiteral("问：新的一行\n答：又一行\n"));
        memo()->setPlainText(memo()->toPlainText().replace("是的 是的", "是的是的"));
        list()->setFocus();
        list()->setCurrentIndex(list()->model()->index(3, 0));
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(memo()->textCursor().selectedText(), QStringLiteral("[掌声]"));
        QCOMPARE(memo()->textCursor().blockNumber(), 4);
        QCOMPARE(list()->currentIndex().row(), 3);
        // The list was checked again: the space is no longer there.
        QCOMPARE(list()->model()->rowCount(), 4);
        memo()->setPlainText(memo()->toPlainText().replace("我我", "我"));
        list()->setCurrentIndex(list()->model()->index(0, 0));
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(window()->findChild<QLabel*>("RemarkLabel")->text(),
                 QStringLiteral("这一处已经改过了，列表已重新检查。"));
        QCOMPARE(list()->model()->rowCount(), 3);
    }

    void theListIsCheckedAgainWhenShownAgain() {
        memo()->setPlainText(kText);
        openWindow();
        QCOMPARE(list()->model()->rowCount(), 5);
        window()->close();
        memo()->setPlainText(QStringLiteral("问：好的,好"));
        openWindow();
        QCOMPARE(rows(), QStringList{"1 | 问：好的,好 | 半角标点“,”应为“，” | 标点与空格"});
        memo()->setPlainText(QStringLiteral("问：好的。"));
        press("RecheckButton");
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(summary(), QStringLiteral("未发现问题。"));
        QVERIFY(!window()->findChild<QPushButton*>("FixButton")->isEnabled());
    }

    void fixIsOneChangeThatOneUndoTakesBack() {
        memo()->setPlainText(kText + QStringLiteral("\n\n\n\n问：好...然后 , 再说"));
        openWindow();
        press("FixButton");
        const QString fixed = QStringLiteral("问：我我觉得，可以\n"
                                             "答：好的[听不清 00:01:02]\n"
                                             "问：大家[掌声]好\n"
                                             "答：是的是的。\n\n"
                                             "问：好……然后，再说");
        QCOMPARE(memo()->toPlainText(), fixed);
        // Only the punctuation rule's findings were changed; the rest is still listed.
        QCOMPARE(rows().size(), 3);
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        QVERIFY2(strip->noteText().contains(QStringLiteral("已修正 5 处标点、空格和空行")),
                 qPrintable(strip->noteText()));
        // Journaled as typing is.
        m_form->journal().flush();
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, fixed);
        memo()->setFocus();
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo()->toPlainText(), kText + QStringLiteral("\n\n\n\n问：好...然后 , 再说"));
        QTest::keyClick(memo(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo()->toPlainText(), fixed);
    }

    // The window's line says "Ctrl+Z 撤销" after 修正: Ctrl+Z and Ctrl+Y undo and redo the text's
    // edits from the window, whichever of its controls has the focus.
    void undoAndRedoFromTheWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("the list") << "FindingsList";
        QTest::newRow("修正") << "FixButton";
        QTest::newRow("a switch") << "biaodianRule";
    }
    void undoAndRedoFromTheWindow() {
        QFETCH(QString, control);
        const QString text = kText + QStringLiteral("\n问：好...然后 , 再说");
        memo()->setPlainText(text);
        openWindow();
        press("FixButton");
        const QString fixed = memo()->toPlainText();
        QVERIFY(fixed != text);
        QVERIFY2(
            window()->findChild<QLabel*>("RemarkLabel")->text().endsWith(QStringLiteral("（Ctrl+Z 撤销）")),
            qPrintable(window()->findChild<QLabel*>("RemarkLabel")->text()));
        auto* focused = window()->findChild<QWidget*>(control);
        QVERIFY(focused);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo()->toPlainText(), text);
        QTest::keyClick(focused, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo()->toPlainText(), fixed);
    }

    // The text area's command keys work from the window too; the keys that move in its list and
    // choose a finding stay its own.
    void theMainWindowsKeysWorkFromTheWindow() {
        m_player->setUrlDirectly(m_dir.filePath("录音.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 20;
        memo()->setPlainText(kText);
        openWindow();
        QTRY_VERIFY(list()->hasFocus());
        QCOMPARE(list()->currentIndex().row(), 0);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->currentIndex().row(), 1);
        m_player->calls.clear();
        QTest::keyClick(list(), Qt::Key_F9);
        QVERIFY2(m_player->calls.contains("seek 17"), qPrintable(m_player->calls.join(", ")));
        QCOMPARE(memo()->toPlainText(), kText);
        QCOMPARE(list()->currentIndex().row(), 1);
    }

    void theSwitchesAreKept() {
        memo()->setPlainText(kText);
        openWindow();
        window()->findChild<QCheckBox*>("chongfuRule")->setChecked(false);
        window()->findChild<QCheckBox*>("tingbuqingRule")->setChecked(false);
        QCOMPARE(list()->model()->rowCount(), 3);
        const QByteArray stored = contentOf(settingsPath());
        QVERIFY2(stored.contains(toGb18030("[检查]\r\nshuohuaren=1\r\nbiaoji=1\r\nshijian=1\r\nbiaodian=1\r\n"
                                           "chongfu=0\r\nfanti=1\r\ntingbuqing=0\r\n")),
                 stored.constData());
        QVERIFY(stored.startsWith(stepSettings()));
        cleanup();
        makeForm();
        memo()->setPlainText(kText);
        openWindow();
        QVERIFY(!window()->findChild<QCheckBox*>("chongfuRule")->isChecked());
        QVERIFY(window()->findChild<QCheckBox*>("fanjianRule") == nullptr);
        QVERIFY(window()->findChild<QCheckBox*>("fantiRule")->isChecked());
        QCOMPARE(list()->model()->rowCount(), 3);
    }

    void theRulesReadTheTimeSaversAndTheRecording() {
        writeFile(settingsPath(),
                  stepSettings() + toGb18030("[听打]\r\ndingshibiaoshi=2\r\ntingbuqing=模糊\r\n"
                                             "[快捷短语]\r\nctrl3=[掌声]\r\n"));
        m_player->setUrlDirectly(m_dir.filePath("访谈.mp3"));
        m_player->setDuration(200);
        memo()->setPlainText(QStringLiteral("-00:00:10-问：大家[掌声]好[模糊 00:00:20]\n-00:02:40-答：好"));
        openWindow();
        QCOMPARE(rows(),
                 (QStringList{
                     "1 | -00:00:10-问：大家[掌… | 文中还有 1 处“模糊”标记（提醒） | 听不清标记",
                     "2 | -00:02:40-答：好 | 00:00:10 到 00:02:40 之间超过 2 分钟没有时间标记 | 时间标记"}));
    }

    void theExportDialogAsksForTheCheck() {
        memo()->setPlainText(kText);
        bool wasFullWidth = true;
        const auto pressCheck = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* fullWidth = dialog->findChild<QCheckBox*>("fullWidth");
            wasFullWidth = fullWidth->isChecked();
            fullWidth->setChecked(true);
            dialog->findChild<QPushButton*>("checkButton")->click();
        };
        QTimer::singleShot(0, this, pressCheck);
        m_form->findChild<QAction*>("ExportDocumentItem")->trigger();
        QVERIFY(!wasFullWidth);
        QVERIFY(window() && window()->isVisible());
        QCOMPARE(list()->model()->rowCount(), 5);
        // What was chosen comes back at the next export.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            wasFullWidth = dialog->findChild<QCheckBox*>("fullWidth")->isChecked();
            dialog->reject();
        });
        m_form->findChild<QAction*>("ExportDocumentItem")->trigger();
        QVERIFY(wasFullWidth);
    }

    // OpenCC missing: the other rules still look, and the window says why characters were not.
    void aConversionThatFailsLeavesTheOtherRules() {
        QPlainTextEdit text;
        text.setPlainText(QStringLiteral("我们這里,好"));
        QWidget owner;
        CheckControls controls;
        controls.textArea = &text;
        controls.owner = &owner;
        controls.convert = [](const QString&, ScriptConversion) -> QString {
            throw std::runtime_error("无法载入繁简转换");
        };
        CheckCommands commands(controls);
        commands.openWindow();
        QCOMPARE(commands.window()->findings().size(), 1);
        QCOMPARE(commands.window()->findChild<QLabel*>("SummaryLabel")->text(),
                 QStringLiteral("共 1 处：标点与空格 1 处\n繁体字未检查：无法载入繁简转换"));
    }
};

QTEST_MAIN(CheckWindowTest)
#include "check_window_test.moc"
