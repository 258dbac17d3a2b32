// The export of documents over real files: the dialog with the remembered choices, the suggested
// name, the written formats, the text left alone, cancelling, what stands at the name, a failed
// write, the real save dialog, the window's menu item, and the speaker names chosen in the dialog,
// delivered and kept for the recording.
#include "delivery/delivery_commands.h"
#include "delivery/speaker_names.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Shared transcript with a time mark, a filler, an ASCII comma and two labels, so each dialog
// choice shows in the output; in the first test it becomes "問：你們好，開始吧": the mark and "嗯，" are
// dropped, the comma goes full width and the script goes traditional.
const QString kText = QStringLiteral("-00:00:01- 问：嗯，你们好,开始吧\n\n答：好啊。");

// Runs action on the first modal dialog of that kind once it is open.
template <typename Dialog> void onDialog(const std::function<void(Dialog*)>& action) {
    // The timer has no parent because the export call blocks in the dialog's own event loop and
    // the poll must fire inside that loop; it stops and deletes itself before running action, so
    // action runs at most once and a nested onDialog inside action starts a fresh poll.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        // qobject_cast filters by type, so onDialog<QFileDialog> keeps waiting while another kind
        // of dialog is on top; QDialog matches any dialog, including the file dialog.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    // Every 20 ms until a matching modal dialog appears; if none ever opens, the timer keeps
    // polling.
    poll->start(20);
}

// Buttons are found by object name, so the name passed must match the dialog's objectName; a
// missing one is recorded as a failure through QVERIFY and nothing is clicked.
void press(QWidget* dialog, const char* button) {
    auto* found = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(found);
    found->click();
}

// Collects everything DeliveryCommands reports to its window: each callback appends to a list, so
// tests check both how often and with what it was called.
struct Host {
    QWidget window;
    // Parented to window, which is declared first and so already exists; the memo is destroyed
    // with it.
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    FakePlayer player;
    QStringList notices;
    QStringList stripNotes;
    QStringList suggested;
    QList<DeliveryFormat> suggestedTypes;
    // What the save-file callback returns; left empty it means the user cancelled the save dialog,
    // as cancelWritesNothing relies on.
    std::optional<ChosenDeliveryFile> answer;
    // Settings handed back by the load callback; tests preset choices here to see them in the
    // dialog and in the suggested name.
    DeliverySettings stored;
    QList<DeliverySettings> written;

    // Builds a fresh DeliveryCommands on each call over the same Host, so lists accumulate across
    // exports in one test, and kept names or settings are only as persistent as the callbacks and
    // files make them.
    DeliveryCommands commands() {
        return DeliveryCommands(
            DeliveryControls{memo,
                             &player,
                             [this](const QString& t) { notices << t; },
                             [this] { return stored; },
                             [this](const DeliverySettings& settings) { written << settings; },
                             [this](const QString& path, DeliveryFormat type) {
                                 // The suggested path and format are logged before answer is
                                 // returned, so a test can check the suggestion even when the
                                 // answer cancels.
                                 suggested << path;
                                 suggestedTypes << type;
                                 return answer;
                             },
                             dialogFolderSettingsPath(),
                             [this](const QString& note) { stripNotes << note; },
                             {}});
    }
};

} // namespace

class DeliveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode points QStandardPaths at test locations, so the dialog-folder settings and
        // other stored files stay away from the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        setUpApplication(*qApp);
    }

    // Stored choices (traditional, Odt) set the suggested name "访谈 一.odt"; the answer names a .txt
    // file with type Odt, and 65 seconds appear as "00:01:05" in the written header.
    void theDialogShowsTheChoicesAndTheCleanVersionIsWritten() {
        QTemporaryDir dir;
        Host host;
        host.memo->setPlainText(kText);
        host.player.setUrlDirectly(dir.filePath("访谈 一.mp3"));
        host.player.setDuration(65);
        host.stored.choices.conversion = ScriptConversion::ToTraditional;
        host.stored.choices.format = DeliveryFormat::Odt;
        host.answer = ChosenDeliveryFile{dir.filePath("交付稿.txt"), DeliveryFormat::Odt};
        QString title;
        // Start from the opposite of what the dialog is expected to show, so the assertions prove
        // the dialog set each value.
        bool keep = false, bold = false, fillers = true, full = true;
        QString conversion;
        onDialog<QDialog>([&](QDialog* dialog) {
            title = dialog->windowTitle();
            auto* keepMarks = dialog->findChild<QCheckBox*>("keepTimeMarks");
            keep = keepMarks->isChecked();
            bold = dialog->findChild<QCheckBox*>("boldSpeakers")->isChecked();
            fillers = dialog->findChild<QCheckBox*>("removeFillers")->isChecked();
            full = dialog->findChild<QCheckBox*>("fullWidth")->isChecked();
            conversion = dialog->findChild<QComboBox*>("conversion")->currentText();
            // Flipping the boxes before exporting shows the written text follows the edited
            // dialog, not the stored settings.
            keepMarks->setChecked(false);
            dialog->findChild<QCheckBox*>("removeFillers")->setChecked(true);
            dialog->findChild<QCheckBox*>("fullWidth")->setChecked(true);
            press(dialog, "exportButton");
        });
        host.commands().exportDocument();
        QCOMPARE(title, QStringLiteral("导出文稿"));
        QVERIFY(keep && bold && !fillers && !full);
        QCOMPARE(conversion, QStringLiteral("转为繁体"));
        QCOMPARE(host.suggested, QStringList{dir.filePath("访谈 一.odt")});
        QCOMPARE(host.suggestedTypes, QList<DeliveryFormat>{DeliveryFormat::Odt});
        QVERIFY2(host.notices.isEmpty(), qPrintable(host.notices.join('\n')));
        // The typed suffix wins over the type; the choices are kept with it. The title and the
        // length are converted with the text.
        QCOMPARE(contentOf(dir.filePath("交付稿.txt")),
                 QStringLiteral("訪談 一\r\n錄音時長 00:01:05\r\n問：你們好，開始吧\r\n\r\n答：好啊。\r\n")
                     .toUtf8());
        QCOMPARE(host.stripNotes,
                 QStringList{"已导出：" + QDir::toNativeSeparators(dir.filePath("交付稿.txt"))});
        QCOMPARE(host.written.size(), 1);
        // The kept choices carry the edited boxes and the conversion, with Txt from the typed
        // suffix instead of the Odt that was answered.
        DeliveryChoices expected{
            false, true, true, ScriptConversion::ToTraditional, true, DeliveryFormat::Txt};
        QCOMPARE(host.written.first().choices, expected);
        // Conversion and filler removal apply only to the delivered file; the memo text is
        // untouched.
        QCOMPARE(host.memo->toPlainText(), kText);
    }

    // The first export is cancelled in the choices dialog, so the save dialog is never asked for;
    // the second reaches it, and the empty answer cancels there.
    void cancelWritesNothing() {
        QTemporaryDir dir;
        Host host;
        host.memo->setPlainText(kText);
        host.player.setUrlDirectly(dir.filePath("会议.mp3"));
        onDialog<QDialog>([](QDialog* dialog) { press(dialog, "cancelButton"); });
        host.commands().exportDocument();
        QVERIFY(host.suggested.isEmpty());
        QVERIFY(host.written.isEmpty());
        // Cancelled in the save dialog: the choices are not kept either.
        onDialog<QDialog>([](QDialog* dialog) { press(dialog, "exportButton"); });
        host.commands().exportDocument();
        QCOMPARE(host.suggested.size(), 1);
        QVERIFY(host.written.isEmpty());
        // Hidden entries are included so a leftover temporary file would also fail the check.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The name is a symbolic link into a private subfolder; exporting must replace the link with a
    // new file and leave the target's bytes alone.
    void aLinkAtTheNameIsReplacedItselfAndAFailureIsTold() {
        QTemporaryDir dir;
        const QString target = dir.filePath("私人/机密.docx");
        writeFile(target, "机密");
        const QString name = dir.filePath("稿.docx");
        QVERIFY(QFile::link(target, name));
        writeFile(dir.filePath("plain"), "a file where a folder should be");
        Host host;
        host.memo->setPlainText(kText);
        host.answer = ChosenDeliveryFile{name, DeliveryFormat::Txt};
        onDialog<QDialog>([](QDialog* dialog) { press(dialog, "exportButton"); });
        host.commands().exportDocument();
        QVERIFY2(host.notices.isEmpty(), qPrintable(host.notices.join('\n')));
        QVERIFY(!QFileInfo(name).isSymLink());
        // A .docx name gets a zip container (starting with "PK") even though the answer said Txt,
        // again the suffix deciding the format.
        QVERIFY(contentOf(name).startsWith("PK"));
        QCOMPARE(contentOf(target), QByteArray("机密"));
        // With no recording set, the suggested path is empty.
        QCOMPARE(host.suggested, QStringList{QString()}); // no recording: the dialog's own folder

        // "plain" is a regular file, so a path under it cannot be written and the failure reaches
        // the notice callback.
        host.answer = ChosenDeliveryFile{dir.filePath("plain/稿.docx"), DeliveryFormat::Docx};
        onDialog<QDialog>([](QDialog* dialog) { press(dialog, "exportButton"); });
        host.commands().exportDocument();
        QCOMPARE(host.notices.size(), 1);
        QVERIFY(host.notices.first().startsWith(QStringLiteral("导出文稿失败！")));
        // Only what was written is told in the strip.
        QCOMPARE(host.stripNotes.size(), 1);
    }

    // The save-file callback is left empty so DeliveryCommands opens its own QFileDialog; the
    // folder settings go to a file in the temporary directory so the remembered folder can be read
    // back.
    void theRealSaveDialogSuggestsAndFollowsTheType() {
        QTemporaryDir dir;
        Host host;
        host.memo->setPlainText(kText);
        host.player.setUrlDirectly(dir.filePath("会议.mp3"));
        DeliveryControls controls{host.memo,
                                  &host.player,
                                  [&](const QString& t) { host.notices << t; },
                                  [&] { return host.stored; },
                                  [&](const DeliverySettings& s) { host.written << s; },
                                  {},
                                  dir.filePath("folders.ini"),
                                  {},
                                  {}};
        DeliveryCommands commands(controls);
        host.window.show();
        QString title, name, nameAfterSwitch, folder;
        QStringList filters;
        bool placesShown = true;
        // Nested waits: pressing export closes the choices dialog, then the inner poll catches the
        // file dialog that follows.
        onDialog<QDialog>([&](QDialog* dialog) {
            press(dialog, "exportButton");
            onDialog<QFileDialog>([&](QFileDialog* files) {
                title = files->windowTitle();
                filters = files->nameFilters();
                folder = files->directory().absolutePath();
                auto* places = files->findChild<QWidget*>("sidebar");
                placesShown = places && places->isVisible();
                auto* field = files->findChild<QLineEdit*>("fileNameEdit");
                auto* types = files->findChild<QComboBox*>("fileTypeCombo");
                QVERIFY(field && types);
                name = field->text();
                types->setFocus();
                // Moving the type combo from the first filter (docx) to the next (odt) must
                // rewrite the suffix in the name field.
                QTest::keyClick(types, Qt::Key_Down);
                nameAfterSwitch = field->text();
                static_cast<QDialog*>(files)->accept();
            });
        });
        commands.exportDocument();
        QCOMPARE(title, QStringLiteral("保存导出的文稿"));
        QCOMPARE(filters,
                 (QStringList{"Word 文档 (*.docx)", "OpenDocument 文本 (*.odt)", "纯文本 UTF-8 (*.txt)"}));
        // The dialog opens in the recording's folder.
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QVERIFY(!placesShown);
        QCOMPARE(name, QStringLiteral("会议.docx"));
        QCOMPARE(nameAfterSwitch, QStringLiteral("会议.odt"));
        QVERIFY2(host.notices.isEmpty(), qPrintable(host.notices.join('\n')));
        // The ODF mimetype string inside the zip shows the switched type was actually written.
        QVERIFY(contentOf(dir.filePath("会议.odt")).contains("application/vnd.oasis.opendocument.text"));
        QCOMPARE(host.written.first().choices.format, DeliveryFormat::Odt);
        // The folder the file was saved in is remembered in the settings file named in the
        // controls.
        QCOMPARE(lastDialogFolder(dir.filePath("folders.ini")), QDir(dir.path()).absolutePath());
    }

    void speakerNamesAreDeliveredAndKeptForTheRecording() {
        QTemporaryDir dir;
        // Names are kept in a folder named after the recording beside it, so it is created first.
        QVERIFY(QDir(dir.path()).mkpath("访谈")); // the recording's transcript folder
        Host host;
        const QString text =
            QStringLiteral("-00:00:01-问：你好\n答：好的\n问：再见\n-00:00:05- 主持人：结束");
        host.memo->setPlainText(text);
        host.player.setUrlDirectly(dir.filePath("访谈.mp3"));
        host.answer = ChosenDeliveryFile{dir.filePath("稿.txt"), DeliveryFormat::Txt};
        QStringList headers, rows;
        // A lambda returning a pointer cannot use QVERIFY, which expands to a plain return, so a
        // missing table aborts with qFatal.
        const auto readTable = [&](QDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>("speakerNames");
            if (!table || !table->isVisibleTo(dialog))
                qFatal("the dialog shows no table of speaker names");
            headers = {table->horizontalHeaderItem(0)->text(), table->horizontalHeaderItem(1)->text()};
            rows.clear();
            for (int row = 0; row < table->rowCount(); ++row)
                rows << table->item(row, 0)->text() + "→" + table->item(row, 1)->text();
            return table;
        };
        onDialog<QDialog>([&](QDialog* dialog) {
            QTableWidget* table = readTable(dialog);
            table->item(0, 1)->setText(QStringLiteral("记者"));
            // Padding is trimmed on delivery; a label left unnamed, like 主持人, is written as it
            // stands.
            table->item(1, 1)->setText(QStringLiteral(" 张先生 "));
            press(dialog, "exportButton");
        });
        host.commands().exportDocument();
        QCOMPARE(headers, (QStringList{"说话人标签", "导出为"}));
        // Rows list each label once, in order of first appearance, with an empty name column when
        // nothing is kept yet.
        QCOMPARE(rows, (QStringList{"问→", "答→", "主持人→"}));
        QVERIFY2(host.notices.isEmpty(), qPrintable(host.notices.join('\n')));
        QCOMPARE(
            QString::fromUtf8(contentOf(dir.filePath("稿.txt"))),
            QStringLiteral(
                "访谈\r\n-00:00:01-记者：你好\r\n张先生：好的\r\n记者：再见\r\n-00:00:05- 主持人：结束\r\n"));
        QCOMPARE(host.memo->toPlainText(), text);
        const QString kept = dir.filePath("访谈/导出说话人.json");
        // Only labels given a name are kept.
        QCOMPARE(speakerNamesOf(contentOf(kept)), (SpeakerNames{{"问", "记者"}, {"答", "张先生"}}));

        // Shown at the next export of this recording; a name cleared is forgotten, a label not in
        // the text keeps its name.
        writeFile(kept, speakerNamesBytes({{"问", "记者"}, {"答", "张先生"}, {"乙", "李女士"}}));
        host.memo->setPlainText(QStringLiteral("问：还有\n答：没有"));
        onDialog<QDialog>([&](QDialog* dialog) {
            readTable(dialog)->item(0, 1)->setText(QString());
            press(dialog, "exportButton");
        });
        host.commands().exportDocument();
        QCOMPARE(rows, (QStringList{"问→记者", "答→张先生"}));
        QCOMPARE(QString::fromUtf8(contentOf(dir.filePath("稿.txt"))),
                 QStringLiteral("访谈\r\n问：还有\r\n张先生：没有\r\n"));
        QCOMPARE(speakerNamesOf(contentOf(kept)), (SpeakerNames{{"答", "张先生"}, {"乙", "李女士"}}));
    }

    // A folder at the names file's path makes keeping them fail: one notice names the file, yet
    // the export is still written.
    void namesThatCannotBeKeptAreStillDelivered() {
        QTemporaryDir dir;
        // A folder stands where the file of names would be.
        QVERIFY(QDir(dir.path()).mkpath("访谈/导出说话人.json"));
        Host host;
        host.memo->setPlainText(QStringLiteral("问：你好"));
        host.player.setUrlDirectly(dir.filePath("访谈.mp3"));
        host.answer = ChosenDeliveryFile{dir.filePath("稿.txt"), DeliveryFormat::Txt};
        onDialog<QDialog>([&](QDialog* dialog) {
            dialog->findChild<QTableWidget*>("speakerNames")->item(0, 1)->setText(QStringLiteral("记者"));
            press(dialog, "exportButton");
        });
        host.commands().exportDocument();
        QCOMPARE(host.notices.size(), 1);
        QVERIFY2(host.notices.first().contains(QStringLiteral("导出说话人.json")),
                 qPrintable(host.notices.first()));
        QCOMPARE(QString::fromUtf8(contentOf(dir.filePath("稿.txt"))),
                 QStringLiteral("访谈\r\n记者：你好\r\n"));
        // Without a recording the names are delivered and kept nowhere; a text without labels
        // shows no table.
        Host alone;
        alone.memo->setPlainText(QStringLiteral("答：好"));
        alone.answer = ChosenDeliveryFile{dir.filePath("无.txt"), DeliveryFormat::Txt};
        onDialog<QDialog>([&](QDialog* dialog) {
            dialog->findChild<QTableWidget*>("speakerNames")->item(0, 1)->setText(QStringLiteral("×××"));
            press(dialog, "exportButton");
        });
        alone.commands().exportDocument();
        QVERIFY2(alone.notices.isEmpty(), qPrintable(alone.notices.join('\n')));
        QCOMPARE(QString::fromUtf8(contentOf(dir.filePath("无.txt"))),
                 QStringLiteral("无录音\r\n×××：好\r\n"));
        alone.memo->setPlainText(QStringLiteral("没有标签"));
        bool tableShown = true;
        onDialog<QDialog>([&](QDialog* dialog) {
            // A text with no labels hides the table; cancel then ends the export without a save
            // dialog.
            tableShown = dialog->findChild<QTableWidget*>("speakerNames")->isVisibleTo(dialog);
            press(dialog, "cancelButton");
        });
        alone.commands().exportDocument();
        QVERIFY(!tableShown);
    }

    void theWindowsMenuItemOpensTheDialogAndKeepsTheChoices() {
        QTemporaryDir dir;
        // The settings file is GB18030.
        const QByteArray settings = toGb18030(QStringLiteral("[导出]\r\nyuqici=嗯,那个\r\nquanjiao=x\r\n"));
        writeFile(dir.filePath("prog/Time.ini"), settings);
        TMainForm1 form(std::make_unique<FakePlayer>(), dir.filePath("prog/tavrilo"));
        form.closeWithoutAsking();
        form.show();
        auto* item = form.findChild<QAction*>("ExportDocumentItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral(" 导出文稿 "));
        const QList<QAction*> items = form.findChild<QMenu*>("N21")->actions();
        // The item must follow FormatCheckItem, which follows ExportSubtitlesItem, in menu N21.
        QCOMPARE(items.value(items.indexOf(item) - 1)->objectName(), QStringLiteral("FormatCheckItem"));
        QCOMPARE(items.value(items.indexOf(item) - 2)->objectName(), QStringLiteral("ExportSubtitlesItem"));
        MessageBoxWatcher watcher;
        QString fillers;
        onDialog<QDialog>([&](QDialog* dialog) {
            fillers = dialog->findChild<QLineEdit*>("fillerWords")->text();
            // Changing the conversion and then rejecting the file dialog checks that unsaved
            // choices do not reach Time.ini, which is compared byte for byte below.
            dialog->findChild<QComboBox*>("conversion")->setCurrentIndex(1);
            press(dialog, "exportButton");
            onDialog<QFileDialog>([](QFileDialog* files) { files->reject(); });
        });
        item->trigger();
        QCOMPARE(fillers, QStringLiteral("嗯,那个"));
        // The wrong value is reported once, with the general report.
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY(watcher.seen.first().text.contains("quanjiao"));
        // Cancelled in the save dialog: the file is as it was.
        QCOMPARE(contentOf(dir.filePath("prog/Time.ini")), settings);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order; the moc
// include is needed because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(DeliveryWindowTest)
#include "delivery_window_test.moc"
