// The global keys on a real X server: another program's window has the focus and xdotool types
// the keys as a keyboard does. Playback and the steps obey, the time mark goes onto the
// clipboard, the focus stays and nothing is typed; the keys go back when disabled and at exit;
// a key that another program holds is reported and the others still work.
#include "editor/time_mark.h"
#include "keys/global_key_grabber.h"
#include "keys/global_keys.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The test program run as another program: "--hold keys…" takes the keys and says which it could
// not, then keeps them until it is ended; "--window" shows a text field and says its window,
// then each text typed into it.
int runAsOtherProgram(const QStringList& arguments) {
    if (arguments.value(1) == QLatin1String("--hold")) {
        auto grabber = createGlobalKeyGrabber();
        QList<KeyChord> keys;
        for (const QString& text : arguments.mid(2))
            keys << *keyChordOf(text);
        QStringList refused;
        for (const KeyChord& chord : grabber->grab(keys))
            refused << keyText(chord);
        std::printf("held %s\n", qPrintable(refused.join(QLatin1Char(';'))));
        std::fflush(stdout);
        return qApp->exec();
    }
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("另一个程序"));
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("typed %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    field.show();
    field.activateWindow();
    // The test gives it the focus again; this only lets it be ready for the keys.
    static_cast<void>(QTest::qWaitForWindowActive(&field));
    std::printf("%llu\n", static_cast<unsigned long long>(field.winId()));
    std::fflush(stdout);
    return qApp->exec();
}

} // namespace

class KeysGlobalTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    QList<QProcess*> m_others;
    QString m_typed;

    void open(const QString& sections) {
        writeFile(m_dir.filePath("Time.ini"), stepSettings() + toGb18030(sections));
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 83;
        m_player->setDuration(600);
    }
    QProcess* startOther(const QStringList& arguments) {
        auto* process = new QProcess(this);
        process->start(QCoreApplication::applicationFilePath(), arguments);
        m_others << process;
        process->waitForReadyRead(20000);
        return process;
    }
    // Which of the keys another program could not take, there and then.
    QString heldElsewhere(const QStringList& keys) {
        QProcess* other = startOther(QStringList{QStringLiteral("--hold")} + keys);
        const QString line = QString::fromUtf8(other->readLine()).trimmed();
        other->kill();
        other->waitForFinished();
        return line;
    }
    // Another program's window with the focus: its id, empty when it could not have it.
    QString focusOther() {
        QProcess* other = startOther({QStringLiteral("--window")});
        const QString id = QString::fromUtf8(other->readLine()).trimmed();
        const bool focused = QTest::qWaitFor([&] {
            xdotool({"windowfocus", "--sync", id});
            return xdotool({"getwindowfocus"}) == id && !m_form->isActiveWindow();
        });
        return focused ? id : QString();
    }
    QString typedElsewhere() {
        m_typed += QString::fromUtf8(m_others.last()->readAllStandardOutput());
        return m_typed;
    }
    QString mark() { return timeMark(m_form->findChild<QLabel*>("Label1")->text()); }
    QString text() { return m_form->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    // The dialog 快捷键: its note on the global keys, after changes is given to make.
    QString throughDialog(const std::function<void(QDialog*)>& change = {}) {
        QString status;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            const auto closer = qScopeGuard([dialog] { dialog->reject(); });
            status = dialog->findChild<QLabel*>("globalStatus")->text();
            if (change) {
                change(dialog);
                dialog->findChild<QPushButton*>("okButton")->click();
            }
        });
        m_form->findChild<QAction*>("KeysSettingsItem")->trigger();
        return status;
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
        for (QProcess* other : std::as_const(m_others)) {
            other->kill();
            other->waitForFinished();
            delete other;
        }
        m_others.clear();
    }

    void keysActWhileAnotherProgramHasTheFocus() {
        open("[全局按键]\r\nqiyong=1\r\n");
        QCOMPARE(throughDialog(), QString());
        const QString other = focusOther();
        QVERIFY(!other.isEmpty());
        m_player->calls.clear();

        xdotool({"key", "ctrl+F11"});
        QTRY_COMPARE(m_player->state, int(MediaPlayer::Playing));
        xdotool({"key", "ctrl+F11"});
        QTRY_COMPARE(m_player->state, int(MediaPlayer::Paused));
        const double before = m_player->position;
        xdotool({"key", "ctrl+F9"});
        QTRY_VERIFY(m_player->position < before);
        const double back = m_player->position;
        xdotool({"key", "ctrl+F12"});
        QTRY_VERIFY(m_player->position > back);
        QApplication::clipboard()->clear();
        xdotool({"key", "ctrl+F8"});
        QTRY_COMPARE(QApplication::clipboard()->text(), mark());
        QVERIFY(QApplication::clipboard()->text().startsWith('-'));

        // The focus stayed, and neither program was typed into.
        QCOMPARE(xdotool({"getwindowfocus"}), other);
        QVERIFY(!m_form->isActiveWindow());
        QCOMPARE(text(), QString());
        QTest::qWait(200);
        QCOMPARE(typedElsewhere(), QString());
        // A key of no global command still reaches the other program.
        xdotool({"type", "ab"});
        QTRY_VERIFY2(typedElsewhere().contains("typed ab"), qPrintable(typedElsewhere()));
    }

    void inTheWindowTheyRunTheCommand() {
        open("[全局按键]\r\nqiyong=1\r\n");
        m_form->activateWindow();
        QTRY_VERIFY(m_form->isActiveWindow());
        xdotool({"key", "ctrl+F11"});
        QTRY_COMPARE(m_player->state, int(MediaPlayer::Playing));
        xdotool({"key", "ctrl+F11"});
        QTRY_COMPARE(m_player->state, int(MediaPlayer::Paused));
        xdotool({"key", "ctrl+F8"});
        QTRY_COMPARE(text(), mark());
    }

    void releasedWhenDisabledAndAtExit() {
        open("[全局按键]\r\nqiyong=1\r\n");
        QCOMPARE(heldElsewhere({"Ctrl+F11", "Ctrl+F9", "Ctrl+F12", "Ctrl+F8"}),
                 QStringLiteral("held Ctrl+F11;Ctrl+F9;Ctrl+F12;Ctrl+F8"));
        throughDialog(
            [](QDialog* dialog) { dialog->findChild<QCheckBox*>("globalEnabled")->setChecked(false); });
        QCOMPARE(heldElsewhere({"Ctrl+F11", "Ctrl+F8"}), QStringLiteral("held"));
        QVERIFY(contentOf(m_dir.filePath("Time.ini")).contains(toGb18030("[全局按键]\r\nqiyong=0\r\n")));
        throughDialog(
            [](QDialog* dialog) { dialog->findChild<QCheckBox*>("globalEnabled")->setChecked(true); });
        QCOMPARE(heldElsewhere({"Ctrl+F8"}), QStringLiteral("held Ctrl+F8"));
        m_form->closeWithoutAsking();
        m_form.reset();
        QCOMPARE(heldElsewhere({"Ctrl+F11", "Ctrl+F8"}), QStringLiteral("held"));
    }

    void aKeyAnotherProgramHoldsIsReported() {
        QProcess* holder = startOther({"--hold", "Ctrl+F11"});
        QCOMPARE(QString::fromUtf8(holder->readLine()).trimmed(), QStringLiteral("held"));
        open("[全局按键]\r\nqiyong=1\r\n");
        QCOMPARE(throughDialog(), QStringLiteral("全局按键 Ctrl+F11 已被其他程序占用。"));
        // The others still work.
        QVERIFY(!focusOther().isEmpty());
        const double before = m_player->position;
        xdotool({"key", "ctrl+F9"});
        QTRY_VERIFY(m_player->position < before);
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString mode = application.arguments().value(1);
    if (mode == QLatin1String("--hold") || mode == QLatin1String("--window"))
        return runAsOtherProgram(application.arguments());
    KeysGlobalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keys_global_test.moc"
