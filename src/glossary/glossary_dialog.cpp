#include "glossary/glossary_dialog.h"

#include "glossary/glossary_file.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

GlossaryDialog::GlossaryDialog(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
    , m_terms(new QPlainTextEdit(this))
    , m_problem(new QLabel(this)) {
    setObjectName(QStringLiteral("GlossaryDialog"));
    setWindowTitle(QStringLiteral("术语表"));
    auto* about =
        new QLabel(QStringLiteral("录音文件夹“%1”的术语表（%2）：每行一个人名、地名或专有名词。")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).path()), QFileInfo(path).fileName()),
                   this);
    about->setWordWrap(true);
    m_terms->setObjectName(QStringLiteral("GlossaryTerms"));
    m_terms->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_problem->setObjectName(QStringLiteral("GlossaryProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_terms);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    resize(420, 360);
    connect(buttons, &QDialogButtonBox::accepted, this, &GlossaryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GlossaryDialog::reject);

    try {
        m_terms->setPlainText(readGlossaryText(path).value_or(QString()));
    } catch (const std::exception& failure) {
        // Nothing is written over what could not be read.
        m_problem->setText(QString::fromUtf8(failure.what()));
        m_ok->setEnabled(false);
    }
    m_problem->setVisible(!m_problem->text().isEmpty());
}

void GlossaryDialog::accept() {
    try {
        writeGlossary(m_path, m_terms->toPlainText());
    } catch (const std::exception& failure) {
        m_problem->setText(QString::fromUtf8(failure.what()));
        m_problem->show();
        return;
    }
    QDialog::accept();
}
