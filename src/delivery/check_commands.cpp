#include "delivery/check_commands.h"

#include "delivery/check_window.h"
#include "glossary/glossary_file.h"
#include "notices/notices.h"
#include "playback/media_player.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <exception>

namespace {

// The recording's length in seconds; 0 while unknown or when the player cannot tell.
double recordingSeconds(const MediaPlayer& player) {
    try {
        return player.url().isEmpty() ? 0.0 : player.duration();
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace

CheckCommands::CheckCommands(CheckControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls)) {}

CheckCommands::~CheckCommands() {
    delete m_window;
}

CheckWindow* CheckCommands::window() const {
    return m_window;
}

void CheckCommands::openWindow() {
    if (!m_window) {
        m_window = new CheckWindow(m_controls.isCommandKey, m_controls.owner);
        connect(m_window, &CheckWindow::keyPressed, this, [this](QKeyEvent* event) {
            if (m_controls.forwardKey)
                m_controls.forwardKey(event);
        });
        connect(m_window, &CheckWindow::rulesChosen, this,
                [this](const CheckRules& rules) { runGuarded([this, rules] { chooseRules(rules); }); });
        connect(m_window, &CheckWindow::recheckAsked, this, guarded([this] { check(); }));
        connect(m_window, &CheckWindow::fixAsked, this, guarded([this] { fix(); }));
        connect(m_window, &CheckWindow::findingChosen, this,
                [this](qsizetype row) { runGuarded([this, row] { jumpTo(row); }); });
        // A flag and nothing more on the typing path: the check runs only when asked.
        connect(m_controls.textArea->document(), &QTextDocument::contentsChanged, this,
                [this] { m_textChanged = true; });
        if (m_controls.placeFirst)
            m_controls.placeFirst(m_window);
    }
    m_rules = m_controls.readSettings ? m_controls.readSettings().rules : kEveryCheckRule;
    m_window->showRules(m_rules);
    check();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->focusFindings();
}

CheckContext CheckCommands::context() const {
    CheckContext context;
    const ToolSettings tools = m_controls.readTools ? m_controls.readTools() : ToolSettings{};
    context.unclearWord = tools.unclearWord;
    context.tags = tagsOfPhrases(tools.phrases);
    context.stretchMinutes = stretchMinutesFor(tools.periodicMarkMinutes);
    context.recordingSeconds = m_controls.player ? recordingSeconds(*m_controls.player) : 0.0;
    context.glossary = m_controls.player ? glossaryTermsFor(m_controls.player->url()) : QStringList();
    return context;
}

void CheckCommands::check() {
    if (!m_window)
        return;
    QString problem;
    const ConvertScript convert = [this, &problem](const QString& text, ScriptConversion conversion) {
        try {
            return m_controls.convert ? m_controls.convert(text, conversion) : text;
        } catch (const std::exception& failure) {
            // The other rules still look.
            problem = QStringLiteral("繁体字未检查：%1").arg(QString::fromUtf8(failure.what()));
            return text;
        }
    };
    const CheckText text(m_controls.textArea->toPlainText());
    const QList<CheckFinding> findings = formatFindings(text, context(), m_rules, convert);
    m_textChanged = false;
    m_window->showFindings(text, findings, problem);
    m_window->setRemark({});
}

void CheckCommands::jumpTo(qsizetype row) {
    if (!m_window || row < 0 || row >= m_window->findings().size())
        return;
    CheckFinding finding = m_window->findings()[row];
    if (m_textChanged) {
        // The same finding in the text as it is now, nearest the line where it was.
        const qsizetype line = m_window->lineOf(row);
        check();
        const QList<CheckFinding>& now = m_window->findings();
        qsizetype nearest = -1;
        qsizetype distance = 0;
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now[i].rule != finding.rule || now[i].what != finding.what)
                continue;
            const qsizetype away = qAbs(m_window->lineOf(i) - line);
            if (nearest < 0 || away < distance) {
                nearest = i;
                distance = away;
            }
        }
        if (nearest < 0) {
            m_window->setRemark(QStringLiteral("这一处已经改过了，列表已重新检查。"));
            return;
        }
        finding = now[nearest];
        m_window->selectRow(nearest);
    }
    QPlainTextEdit* edit = m_controls.textArea;
    const int size = edit->document()->characterCount() - 1;
    QTextCursor cursor(edit->document());
    cursor.setPosition(int(std::clamp<qsizetype>(finding.start, 0, size)));
    cursor.setPosition(int(std::clamp<qsizetype>(finding.start + finding.length, 0, size)),
                       QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->centerCursor();
    edit->window()->activateWindow();
    edit->setFocus();
}

void CheckCommands::fix() {
    QPlainTextEdit* edit = m_controls.textArea;
    const QList<TextFix> fixes = punctuationFixes(CheckText(edit->toPlainText()));
    if (!fixes.isEmpty()) {
        // From the end, so that every place is where it was found; one undo takes them all back.
        QTextCursor cursor(edit->document());
        cursor.beginEditBlock();
        for (auto fix = fixes.crbegin(); fix != fixes.crend(); ++fix) {
            cursor.setPosition(int(fix->start));
            cursor.setPosition(int(fix->start + fix->length), QTextCursor::KeepAnchor);
            cursor.insertText(fix->replacement);
        }
        cursor.endEditBlock();
    }
    const QString done = fixes.isEmpty() ? QStringLiteral("没有要修正的标点、空格或空行")
                                         : QStringLiteral("已修正 %1 处标点、空格和空行").arg(fixes.size());
    if (m_controls.showNote)
        m_controls.showNote(done);
    check();
    if (m_window)
        m_window->setRemark(done + QStringLiteral("（Ctrl+Z 撤销）"));
}

void CheckCommands::chooseRules(const CheckRules& rules) {
    m_rules = rules;
    check();
    try {
        if (m_controls.writeSettings)
            m_controls.writeSettings(CheckSettings{rules});
    } catch (const std::exception& failure) {
        // The switches still hold for this run.
        if (m_controls.notice)
            m_controls.notice(QString::fromUtf8(failure.what()));
    }
}

void CheckCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { openWindow(); });
}
